#include "X11Desktop.h"

#include "AccessibleThread.h"
#include "AccessibleTree.h"
#include "FrameOverlay.h"
#include "X11Display.h"
#include "XTestKeyboard.h"

#include "logging/LogCategories.h"

#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xtest.h>

namespace zenotra {

struct X11Desktop::Client {
    ClientWindow window;
    AccessibleWindow accessible() const {
        return AccessibleWindow{window.pid, window.caption, window.client};
    }
};

namespace {

DesktopWindow toDesktopWindow(const ClientWindow& client) {
    DesktopWindow window;
    window.id = client.id;
    window.caption = client.caption;
    window.className = client.className;
    window.instanceName = client.instanceName;
    window.frame = client.frame;
    return window;
}

// Asks the accessibility thread; `otherwise` when it gives no answer in time.
template <typename Result>
Result ask(std::function<Result(AccessibleTree&)> question, Result otherwise) {
    return AccessibleThread::instance().ask(std::move(question)).value_or(std::move(otherwise));
}

} // namespace

X11Desktop::X11Desktop() = default;

X11Desktop::~X11Desktop() {
    // The frame goes before the connection it was drawn through.
    m_overlay.reset();
    m_keyboard.reset();
}

bool X11Desktop::open() {
    if (m_display && m_display->isOpen())
        return true;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    m_overlay.reset();
    m_keyboard.reset();
    m_display = std::make_unique<X11Display>();
    if (!m_display->isOpen())
        return false;
    m_keyboard = std::make_unique<XTestKeyboard>(*m_display);
    m_overlay = std::make_unique<FrameOverlay>(*m_display);
    return true;
}

QString X11Desktop::unavailableReason() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qEnvironmentVariable("XDG_SESSION_TYPE")
                .compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Wayland oturumunda başka programların pencerelerine aktarım "
                              "yapılamaz; bilgisayara X11 oturumuyla giriş yapınız.");
    QString noDesktop =
        QStringLiteral("Masaüstüne bağlanılamadı; aktarım yapılamaz. Programı ön büro "
                       "programıyla aynı masaüstü oturumunda açınız.");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qCWarning(lcTransfer) << "DISPLAY is not set: no X server to reach";
        return noDesktop;
    }
    if (!open()) {
        qCWarning(lcTransfer) << "No X server answers on DISPLAY"
                              << qEnvironmentVariable("DISPLAY");
        return noDesktop;
    }
    if (!m_keyboard->available()) {
        qCWarning(lcTransfer) << "The X server has no XTEST extension: no keys can be sent";
        return QStringLiteral("Bu masaüstünde tuş gönderilemiyor; aktarım yapılamaz. Sistem "
                              "yöneticinize başvurunuz.");
    }
    return QString();
}

QString X11Desktop::controlsUnavailableReason() {
    QString reason = unavailableReason();
    if (!reason.isEmpty())
        return reason;
    if (!m_busFound) {
        m_busFound = AccessibleTree::busReachable(
            m_display->property(m_display->root(), m_display->atom("AT_SPI_BUS"), XCB_ATOM_STRING));
        if (!m_busFound) {
            qCWarning(lcTransfer) << "No accessibility bus (AT-SPI) answers: controls of other "
                                     "programs cannot be reached";
            return QStringLiteral("Ön büro programının alanlarına ulaşılamıyor; masaüstünün "
                                  "erişilebilirlik desteğini açınız ya da aktarımı tuş dizini "
                                  "ile yapınız.");
        }
    }
    return QString();
}

QList<DesktopWindow> X11Desktop::topLevelWindows() {
    QList<DesktopWindow> windows;
    if (!open())
        return windows;
    for (xcb_window_t id : m_display->clientWindows()) {
        if (id == m_overlay->window())
            continue;
        const ClientWindow client = m_display->describe(id);
        if (client.id)
            windows.append(toDesktopWindow(client));
    }
    return windows;
}

X11Desktop::Client X11Desktop::client(WindowId window) {
    Client found;
    if (!open() || window == 0 || window > 0xffffffffu || window == m_overlay->window())
        return found;
    if (!m_display->clientWindows().contains(xcb_window_t(window))) {
        AccessibleThread::instance().post([window](AccessibleTree& tree) { tree.forget(window); });
        return found;
    }
    found.window = m_display->describe(xcb_window_t(window));
    return found;
}

bool X11Desktop::windowExists(WindowId window) {
    return client(window).window.id != 0;
}

bool X11Desktop::activate(WindowId window) {
    return client(window).window.id != 0 && m_display->activate(xcb_window_t(window));
}

WindowId X11Desktop::activeWindow() {
    return open() ? m_display->activeWindow() : 0;
}

bool X11Desktop::hasControls(WindowId window) {
    const Client found = client(window);
    if (!found.window.id)
        return false;
    const AccessibleWindow accessible = found.accessible();
    return ask<bool>([=](AccessibleTree& tree) { return tree.hasControls(window, accessible); },
                     false);
}

std::optional<DesktopControl> X11Desktop::control(WindowId window, const ControlPath& path) {
    const Client found = client(window);
    if (!found.window.id)
        return std::nullopt;
    const AccessibleWindow accessible = found.accessible();
    return ask<std::optional<DesktopControl>>(
        [=](AccessibleTree& tree) { return tree.control(window, accessible, path); }, std::nullopt);
}

bool X11Desktop::setText(WindowId window, const ControlPath& path, const QString& text) {
    const Client found = client(window);
    if (!found.window.id)
        return false;
    const AccessibleWindow accessible = found.accessible();
    return ask<bool>(
        [=](AccessibleTree& tree) { return tree.setText(window, accessible, path, text); }, false);
}

bool X11Desktop::focus(WindowId window, const ControlPath& path) {
    const Client found = client(window);
    if (!found.window.id)
        return false;
    const AccessibleWindow accessible = found.accessible();
    const AccessibleTree::FocusResult focus = ask<AccessibleTree::FocusResult>(
        [=](AccessibleTree& tree) { return tree.focus(window, accessible, path); },
        {AccessibleTree::Focus::Missing, QRect(), QString()});
    if (focus.result == AccessibleTree::Focus::Taken)
        return true;
    if (focus.result == AccessibleTree::Focus::Missing || !focus.frame.isValid())
        return false;
    // A control that refuses the request (Qt's combo boxes do) takes the
    // focus as a clerk gives it: by a click. A click may open a combo box's
    // list; Escape closes it again and leaves the focus on the box.
    click(focus.frame.center());
    const auto focusState = [&] {
        return ask<AccessibleTree::FocusState>(
            [=](AccessibleTree& tree) { return tree.focusState(window, accessible, path); }, {});
    };
    const auto settled = [&](auto condition) {
        QDeadlineTimer deadline(3000); // a loaded machine settles slowly
        while (!deadline.hasExpired()) {
            const AccessibleTree::FocusState state = focusState();
            if (condition(state))
                return state;
            QThread::msleep(5);
        }
        return focusState();
    };
    AccessibleTree::FocusState state =
        settled([](AccessibleTree::FocusState s) { return s.focused || s.expanded; });
    if (state.expanded) {
        KeyStroke escape;
        escape.key = NamedKey::Escape;
        pressKeys({escape});
        state = settled([](AccessibleTree::FocusState s) { return s.focused && !s.expanded; });
    }
    return state.focused;
}

void X11Desktop::click(QPoint point) {
    xcb_connection_t* c = m_display->connection();
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_display->root(),
                        int16_t(point.x()), int16_t(point.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    m_display->roundTrip();
}

bool X11Desktop::pressKeys(const QList<KeyStroke>& keys) {
    if (!open())
        return false;
    // Each key waits for the program with the focus to have handled it; a
    // program that does not answer pings gets a round trip to the server.
    const xcb_window_t target = m_display->activeWindow();
    bool pings = target != 0;
    const auto settle = [&] {
        if (pings && m_display->pingClient(target, 1000))
            return;
        pings = false;
        m_display->roundTrip();
    };
    const bool typed = m_keyboard->type(keys, settle);
    // The answer to a ping says the program has read the key; a toolkit may
    // hand it to the control a turn of its event loop later. A second ping
    // waits for that turn.
    settle();
    return typed;
}

std::optional<PickedControl> X11Desktop::pick(QPoint screenPoint) {
    const QList<DesktopWindow> windows = topLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!it->frame.contains(screenPoint))
            continue;
        PickedControl picked;
        picked.window = *it;
        picked.control.frame = it->frame;
        const Client found = client(it->id);
        if (found.window.id && found.window.client.contains(screenPoint)) {
            // No answer in time: the window alone, as for a program that
            // shows no controls.
            const WindowId window = it->id;
            const AccessibleWindow accessible = found.accessible();
            using Inside = std::optional<std::pair<ControlPath, DesktopControl>>;
            if (auto inside = ask<Inside>(
                    [=](AccessibleTree& tree) {
                        return tree.pick(window, accessible, screenPoint);
                    },
                    std::nullopt)) {
                picked.path = inside->first;
                picked.control = inside->second;
            }
        }
        return picked;
    }
    return std::nullopt;
}

void X11Desktop::highlight(WindowId window) {
    if (!open())
        return;
    const Client found = client(window);
    if (found.window.id)
        m_overlay->show(found.window.frame);
    else
        m_overlay->hide();
}

std::unique_ptr<Desktop> makeX11Desktop() {
    return std::make_unique<X11Desktop>();
}

} // namespace zenotra
