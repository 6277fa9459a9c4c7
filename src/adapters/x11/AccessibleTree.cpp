#include "AccessibleTree.h"

#include <atspi/atspi.h>
// After atspi.h, which declares the D-Bus types it uses.
#include <atspi/atspi-gmain.h>
#include <dbus/dbus.h>

#include <memory>
#include <unistd.h>

namespace zenotra {

namespace {

struct ObjectUnref {
    void operator()(void* object) const {
        if (object)
            g_object_unref(object);
    }
};
using Accessible = std::unique_ptr<AtspiAccessible, ObjectUnref>;

// Frees a GError on leaving scope and tells whether one was set.
class Error {
public:
    ~Error() { g_clear_error(&m_error); }
    GError** out() {
        g_clear_error(&m_error);
        return &m_error;
    }
    explicit operator bool() const { return m_error != nullptr; }

private:
    GError* m_error = nullptr;
};

// What the library keeps of each control: its states only. While it handles
// the controls a program announces on a connection of its own (browsers open
// one), it looks at their states; were they not kept, it would ask the
// program from inside that handling and wait on the same connection for good.
// Everything else goes to the program every time, so a changed layout is seen
// at once; a state is read afresh too (see freshStates).
constexpr AtspiCache keptProperties = ATSPI_CACHE_STATES;

// The control's states as the program says them now.
AtspiStateSet* freshStates(AtspiAccessible* accessible) {
    atspi_accessible_clear_cache(accessible);
    return atspi_accessible_get_state_set(accessible);
}

QString takeText(gchar* text) {
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

QRect extentsOf(AtspiAccessible* accessible) {
    Error error;
    AtspiRect* rect = atspi_component_get_extents(ATSPI_COMPONENT(accessible),
                                                  ATSPI_COORD_TYPE_SCREEN, error.out());
    if (error || !rect)
        return QRect();
    const QRect result(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return result;
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state) {
    AtspiStateSet* states = freshStates(accessible);
    if (!states)
        return false;
    const bool result = atspi_state_set_contains(states, state);
    g_object_unref(states);
    return result;
}

// The name of the control's label, empty when none labels it. A control that
// shows a value (a combo box) is named after its value by some toolkits, so
// that its own name changes with what the clerk chose; its label stays.
QString labelOf(AtspiAccessible* accessible) {
    GArray* relations = atspi_accessible_get_relation_set(accessible, nullptr);
    if (!relations)
        return QString();
    QString label;
    for (guint i = 0; i < relations->len && label.isEmpty(); ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(relation) != ATSPI_RELATION_LABELLED_BY)
            continue;
        // Only a label of its own: the group round a control labels it too.
        for (gint t = 0; t < atspi_relation_get_n_targets(relation) && label.isEmpty(); ++t) {
            const Accessible target(atspi_relation_get_target(relation, t));
            if (target && atspi_accessible_get_role(target.get(), nullptr) == ATSPI_ROLE_LABEL)
                label = takeText(atspi_accessible_get_name(target.get(), nullptr));
        }
    }
    for (guint i = 0; i < relations->len; ++i)
        g_object_unref(g_array_index(relations, AtspiRelation*, i));
    g_array_free(relations, TRUE);
    return label;
}

ControlStep stepOf(AtspiAccessible* accessible) {
    Error error;
    ControlStep step;
    const AtspiRole role = atspi_accessible_get_role(accessible, error.out());
    if (!error)
        step.kind = takeText(atspi_role_get_name(role));
    step.name = labelOf(accessible);
    if (step.name.isEmpty())
        step.name = takeText(atspi_accessible_get_name(accessible, error.out()));
    return step;
}

Accessible childAt(AtspiAccessible* parent, int index) {
    Error error;
    const int count = atspi_accessible_get_child_count(parent, error.out());
    if (error || index < 0 || index >= count)
        return nullptr;
    return Accessible(atspi_accessible_get_child_at_index(parent, index, error.out()));
}

// Follows the path from the frame; the steps met on the way go to *steps.
Accessible follow(AtspiAccessible* frame, const ControlPath& path,
                  QList<ControlStep>* steps = nullptr) {
    Accessible current(static_cast<AtspiAccessible*>(g_object_ref(frame)));
    for (int position : path.steps) {
        current = childAt(current.get(), std::max(position, 1) - 1);
        if (!current)
            return nullptr;
        if (steps)
            steps->append(stepOf(current.get()));
    }
    return current;
}

QString askBusAddress() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* session = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!session) {
        dbus_error_free(&error);
        return QString();
    }
    dbus_connection_set_exit_on_disconnect(session, false);
    DBusMessage* call =
        dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(session, call, 2000, &error);
    dbus_message_unref(call);
    QString address;
    const char* text = nullptr;
    if (reply && dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
        address = QString::fromUtf8(text);
    if (reply)
        dbus_message_unref(reply);
    dbus_error_free(&error);
    dbus_connection_close(session);
    dbus_connection_unref(session);
    return address;
}

bool connects(const QString& address) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.toUtf8().constData(), &error);
    dbus_error_free(&error);
    if (!connection)
        return false;
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return true;
}

} // namespace

AccessibleTree::AccessibleTree(_GMainContext* context) : m_context(context) {}

void AccessibleTree::initialise() {
    if (m_initialised)
        return;
    m_initialised = true;
    atspi_init();
    // The library starts on GLib's default context; its messages are to be
    // handled here, not by the window's event loop.
    atspi_set_main_context(m_context);
    if (DBusConnection* bus = atspi_get_a11y_bus())
        atspi_dbus_connection_setup_with_g_main(bus, m_context);
    // Programs found later take the desktop's mask.
    AtspiAccessible* desktop = atspi_get_desktop(0);
    atspi_accessible_set_cache_mask(desktop, keptProperties);
    g_object_unref(desktop);
}

void AccessibleTree::keepConnectionsHere() {
    if (!m_initialised)
        return;
    // The programs the library knows, read from its own records: asking the
    // bus here would let more messages in.
    AtspiAccessible* desktop = atspi_get_desktop(0);
    for (guint i = 0; desktop && desktop->children && i < desktop->children->len; ++i) {
        auto* program = static_cast<AtspiAccessible*>(g_ptr_array_index(desktop->children, i));
        AtspiApplication* application = program ? program->parent.app : nullptr;
        if (application && application->bus)
            atspi_dbus_connection_setup_with_g_main(application->bus, m_context);
    }
    if (desktop)
        g_object_unref(desktop);
}

AccessibleTree::~AccessibleTree() {
    for (AtspiAccessible* frame : std::as_const(m_frames))
        g_object_unref(frame);
}

bool AccessibleTree::busReachable(const QByteArray& rootBusAddress) {
    // The places the accessibility library itself looks, in its order.
    QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (address.isEmpty())
        address = QString::fromUtf8(rootBusAddress);
    if (address.isEmpty())
        address = askBusAddress();
    return !address.isEmpty() && connects(address);
}

void AccessibleTree::forget(WindowId id) {
    if (AtspiAccessible* frame = m_frames.take(id))
        g_object_unref(frame);
}

AtspiAccessible* AccessibleTree::frameOf(WindowId id, const AccessibleWindow& window) {
    // Our own windows would have to answer while the window's thread waits
    // for the answer; they count as windows without controls.
    if (window.pid != 0 && window.pid == quint32(::getpid()))
        return nullptr;
    initialise();
    if (AtspiAccessible* cached = m_frames.value(id)) {
        // A program that ended leaves a frame that no longer answers.
        Error error;
        const AtspiRole role = atspi_accessible_get_role(cached, error.out());
        if (!error && role != ATSPI_ROLE_INVALID)
            return cached;
        forget(id);
    }
    AtspiAccessible* frame = findFrame(window);
    if (frame)
        m_frames.insert(id, frame);
    return frame;
}

AtspiAccessible* AccessibleTree::findFrame(const AccessibleWindow& window) {
    Accessible desktop(atspi_get_desktop(0));
    Error error;
    const int programs = atspi_accessible_get_child_count(desktop.get(), error.out());
    Accessible best;
    int bestScore = -1;
    for (int i = 0; i < programs; ++i) {
        Accessible program(atspi_accessible_get_child_at_index(desktop.get(), i, error.out()));
        if (!program)
            continue;
        if (window.pid && atspi_accessible_get_process_id(program.get(), error.out()) != window.pid)
            continue;
        atspi_accessible_set_cache_mask(program.get(), keptProperties);
        keepConnectionsHere();
        const int frames = atspi_accessible_get_child_count(program.get(), error.out());
        for (int j = 0; j < frames; ++j) {
            Accessible frame(atspi_accessible_get_child_at_index(program.get(), j, error.out()));
            if (!frame)
                continue;
            // The caption names the frame; where two frames share it, the one
            // lying over the window's client area is it.
            int score = 0;
            if (takeText(atspi_accessible_get_name(frame.get(), error.out())) == window.caption)
                score += 2;
            const QRect extents = extentsOf(frame.get());
            if (extents.isValid() &&
                (extents.topLeft() - window.client.topLeft()).manhattanLength() <= 4 &&
                extents.size() == window.client.size())
                score += 1;
            // Without a process to go by, a frame must at least carry the caption.
            if (!window.pid && score < 2)
                continue;
            if (score > bestScore) {
                bestScore = score;
                best = std::move(frame);
            }
        }
    }
    return best.release();
}

bool AccessibleTree::hasControls(WindowId id, const AccessibleWindow& window) {
    AtspiAccessible* frame = frameOf(id, window);
    if (!frame)
        return false;
    Error error;
    return atspi_accessible_get_child_count(frame, error.out()) > 0 && !error;
}

std::optional<DesktopControl> AccessibleTree::control(WindowId id, const AccessibleWindow& window,
                                                      const ControlPath& path) {
    AtspiAccessible* frame = frameOf(id, window);
    if (!frame)
        return std::nullopt;
    DesktopControl control;
    const Accessible target = follow(frame, path, &control.steps);
    if (!target)
        return std::nullopt;
    control.frame = extentsOf(target.get());
    return control;
}

bool AccessibleTree::setText(WindowId id, const AccessibleWindow& window, const ControlPath& path,
                             const QString& text) {
    AtspiAccessible* frame = frameOf(id, window);
    if (!frame)
        return false;
    const Accessible target = follow(frame, path);
    if (!target)
        return false;
    Error error;
    const QByteArray utf8 = text.toUtf8();
    const bool taken = atspi_editable_text_set_text_contents(ATSPI_EDITABLE_TEXT(target.get()),
                                                             utf8.constData(), error.out());
    if (error || !taken)
        return false;
    const QString back =
        takeText(atspi_text_get_text(ATSPI_TEXT(target.get()), 0, -1, error.out()));
    return !error && back == text;
}

AccessibleTree::FocusResult AccessibleTree::focus(WindowId id, const AccessibleWindow& window,
                                                  const ControlPath& path) {
    AtspiAccessible* frame = frameOf(id, window);
    if (!frame)
        return {Focus::Missing, QRect(), QString()};
    const Accessible target = follow(frame, path);
    if (!target)
        return {Focus::Missing, QRect(), QString()};
    Error error;
    atspi_component_grab_focus(ATSPI_COMPONENT(target.get()), error.out());
    if (!error && hasState(target.get(), ATSPI_STATE_FOCUSED))
        return {Focus::Taken, QRect(), QString()};
    return {Focus::Refused, extentsOf(target.get()), stepOf(target.get()).kind};
}

AccessibleTree::FocusState AccessibleTree::focusState(WindowId id, const AccessibleWindow& window,
                                                      const ControlPath& path) {
    FocusState state;
    AtspiAccessible* frame = frameOf(id, window);
    const Accessible target = frame ? follow(frame, path) : nullptr;
    if (!target)
        return state;
    AtspiStateSet* states = freshStates(target.get());
    if (!states)
        return state;
    state.focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
    state.expanded = atspi_state_set_contains(states, ATSPI_STATE_EXPANDED);
    g_object_unref(states);
    return state;
}

std::optional<std::pair<ControlPath, DesktopControl>>
AccessibleTree::pick(WindowId id, const AccessibleWindow& window, QPoint point) {
    AtspiAccessible* frame = frameOf(id, window);
    if (!frame)
        return std::nullopt;
    ControlPath path;
    DesktopControl control;
    control.frame = extentsOf(frame);
    // The program's own hit test finds the deepest control under the point
    // (it knows which children are shown: a closed combo box keeps its list);
    // the path is then counted back up to the frame.
    Error error;
    Accessible target(atspi_component_get_accessible_at_point(
        ATSPI_COMPONENT(frame), point.x(), point.y(), ATSPI_COORD_TYPE_SCREEN, error.out()));
    if (error || !target || target.get() == frame)
        return std::make_pair(path, control);
    control.frame = extentsOf(target.get());
    // An edit box: its text can be set as a whole and the clerk may change it.
    if (AtspiEditableText* text = atspi_accessible_get_editable_text_iface(target.get())) {
        control.editable = hasState(target.get(), ATSPI_STATE_EDITABLE);
        g_object_unref(text);
    }
    Accessible current(static_cast<AtspiAccessible*>(g_object_ref(target.get())));
    for (int depth = 0; current && current.get() != frame; ++depth) {
        const int index = atspi_accessible_get_index_in_parent(current.get(), error.out());
        if (error || index < 0 || depth > 64)
            return std::make_pair(ControlPath(), DesktopControl{{}, extentsOf(frame), false});
        path.steps.prepend(index + 1);
        control.steps.prepend(stepOf(current.get()));
        current.reset(atspi_accessible_get_parent(current.get(), error.out()));
    }
    if (!current)
        return std::make_pair(ControlPath(), DesktopControl{{}, extentsOf(frame), false});
    return std::make_pair(path, control);
}

} // namespace zenotra
