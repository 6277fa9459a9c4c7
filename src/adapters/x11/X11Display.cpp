#include "X11Display.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace zenotra {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

QString latin1OrUtf8(const QByteArray& value, bool utf8) {
    QByteArray text = value;
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

} // namespace

X11Display::X11Display() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_screen = it.data;
    m_root = it.data->root;
}

X11Display::~X11Display() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t X11Display::atom(const char* name) {
    const QByteArray key(name);
    const auto found = m_atoms.constFind(key);
    if (found != m_atoms.constEnd())
        return *found;
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(key.size()), key.constData()),
        nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    m_atoms.insert(key, atom);
    return atom;
}

QByteArray X11Display::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1 << 16),
        nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<quint32> X11Display::cardinals(xcb_window_t window, const char* name) {
    const QByteArray raw = property(window, atom(name));
    QList<quint32> values(raw.size() / 4);
    std::memcpy(values.data(), raw.constData(), size_t(values.size()) * 4);
    return values;
}

bool X11Display::windowManagerRuns() {
    const QList<quint32> check = cardinals(m_root, "_NET_SUPPORTING_WM_CHECK");
    if (check.isEmpty())
        return false;
    // A window manager that died leaves the property behind; its window goes.
    const QList<quint32> self = cardinals(check.first(), "_NET_SUPPORTING_WM_CHECK");
    return !self.isEmpty() && self.first() == check.first();
}

bool X11Display::isViewable(xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

QList<xcb_window_t> X11Display::clientWindows() {
    QList<xcb_window_t> windows;
    if (windowManagerRuns()) {
        QList<quint32> list = cardinals(m_root, "_NET_CLIENT_LIST_STACKING");
        if (list.isEmpty())
            list = cardinals(m_root, "_NET_CLIENT_LIST");
        for (quint32 window : list) {
            if (isViewable(window))
                windows.append(window);
        }
        return windows;
    }
    // Without a window manager the clients are the root's mapped children,
    // bottom first; override-redirect windows (menus, tooltips, our own
    // frame) are not clients.
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            !attributes->override_redirect && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            windows.append(children[i]);
    }
    return windows;
}

QRect X11Display::geometryOnScreen(xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!geometry)
        return QRect();
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!origin)
        return QRect();
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

ClientWindow X11Display::describe(xcb_window_t window) {
    ClientWindow client;
    const QRect area = geometryOnScreen(window);
    if (!area.isValid())
        return client;
    client.id = window;
    client.client = area;
    client.frame = area;
    const QList<quint32> extents = cardinals(window, "_NET_FRAME_EXTENTS");
    if (extents.size() == 4)
        client.frame =
            area.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    const QByteArray netName = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
    if (!netName.isEmpty()) {
        client.caption = latin1OrUtf8(netName, true);
    } else {
        Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 4096),
            nullptr));
        if (name && name->type != XCB_ATOM_NONE)
            client.caption = latin1OrUtf8(
                QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                           xcb_get_property_value_length(name.get())),
                name->type == atom("UTF8_STRING"));
    }
    // WM_CLASS holds two NUL-terminated texts: the instance, then the class.
    const QList<QByteArray> parts =
        property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    if (!parts.isEmpty())
        client.instanceName = QString::fromLatin1(parts.value(0));
    client.className = QString::fromLatin1(parts.value(1));
    const QList<quint32> pid = cardinals(window, "_NET_WM_PID");
    client.pid = pid.isEmpty() ? 0 : pid.first();
    return client;
}

xcb_window_t X11Display::topLevelOf(xcb_window_t window) {
    const QList<xcb_window_t> clients = clientWindows();
    while (window && window != m_root) {
        if (clients.contains(window))
            return window;
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return 0;
        // A reparenting window manager puts the client inside its frame:
        // the frame's client is the one of the list inside it.
        if (tree->parent == m_root) {
            for (xcb_window_t client : clients) {
                Reply<xcb_query_tree_reply_t> up(xcb_query_tree_reply(
                    m_connection, xcb_query_tree(m_connection, client), nullptr));
                if (up && up->parent == window)
                    return client;
            }
            return 0;
        }
        window = tree->parent;
    }
    return 0;
}

bool X11Display::activate(xcb_window_t window) {
    if (!isViewable(window))
        return false;
    if (windowManagerRuns()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // the request comes from a pager, not an application
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    }
    xcb_flush(m_connection);
    QDeadlineTimer deadline(2000);
    while (activeWindow() != window) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    // The client learns of its focus by an event; let it handle that first.
    pingClient(window);
    return true;
}

xcb_window_t X11Display::activeWindow() {
    if (windowManagerRuns()) {
        const QList<quint32> active = cardinals(m_root, "_NET_ACTIVE_WINDOW");
        if (!active.isEmpty() && active.first() != 0)
            return isViewable(active.first()) ? active.first() : 0;
    }
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return 0;
    return topLevelOf(focus->focus);
}

void X11Display::roundTrip() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool X11Display::pingClient(xcb_window_t window, int timeoutMs) {
    const QByteArray protocols = property(window, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM);
    QList<quint32> supported(protocols.size() / 4);
    std::memcpy(supported.data(), protocols.constData(), size_t(supported.size()) * 4);
    if (!supported.contains(atom("_NET_WM_PING")))
        return false;
    // The client answers by sending the message back to the root window for
    // the window manager; clients differ in the event mask they send it with.
    const uint32_t listen = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &listen);
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window;
    ping.type = atom("WM_PROTOCOLS");
    ping.data.data32[0] = atom("_NET_WM_PING");
    // The client takes the time field as the server's time; the current
    // time (0) changes nothing there. The answer is told by our serial.
    ping.data.data32[1] = XCB_CURRENT_TIME;
    ping.data.data32[2] = window;
    ping.data.data32[3] = ++m_pingSerial;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&ping));
    xcb_flush(m_connection);
    bool answered = false;
    QDeadlineTimer deadline(timeoutMs);
    while (!answered && !deadline.hasExpired()) {
        Reply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection));
        if (!event) {
            if (xcb_connection_has_error(m_connection))
                break;
            pollfd wait{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&wait, 1, int(std::max<qint64>(1, deadline.remainingTime())));
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        answered = message->type == ping.type && message->data.data32[0] == ping.data.data32[0] &&
                   message->data.data32[3] == ping.data.data32[3];
    }
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &none);
    roundTrip();
    while (Reply<xcb_generic_event_t> rest{xcb_poll_for_event(m_connection)}) {
    }
    return answered;
}

} // namespace zenotra
