#pragma once

#include "transfer/Desktop.h"

#include <memory>

namespace zenotra {

class FrameOverlay;
class X11Display;
class XTestKeyboard;

// The desktop of an X11 session: windows through the X server and the
// window manager, controls through the accessibility bus, keys through
// XTest. Only the controls need the bus: windows and keys work without it. The bus is asked on
// AccessibleThread; a program that does not answer in time counts as showing no controls, so the
// calling thread never hangs on it. A window's class is
// WM_CLASS's class part; its instance part is DesktopWindow::instanceName, and
// DesktopWindow::hasClass accepts either. The connection opens at first use, so building one where
// no X server runs costs nothing and unavailableReason() says why.
class X11Desktop : public Desktop {
public:
    X11Desktop();
    ~X11Desktop() override;

    QString unavailableReason() override;
    QString controlsUnavailableReason() override;
    QList<DesktopWindow> topLevelWindows() override;
    bool windowExists(WindowId window) override;
    bool activate(WindowId window) override;
    WindowId activeWindow() override;
    bool hasControls(WindowId window) override;
    std::optional<DesktopControl> control(WindowId window, const ControlPath& path) override;
    bool setText(WindowId window, const ControlPath& path, const QString& text) override;
    bool focus(WindowId window, const ControlPath& path) override;
    bool pressKeys(const QList<KeyStroke>& keys) override;
    std::optional<PickedControl> pick(QPoint screenPoint) override;
    void highlight(WindowId window) override;

private:
    bool open();
    // The window when it is a mapped top-level client; id 0 otherwise.
    struct Client;
    Client client(WindowId window);
    void click(QPoint point);

    std::unique_ptr<X11Display> m_display;
    std::unique_ptr<XTestKeyboard> m_keyboard;
    std::unique_ptr<FrameOverlay> m_overlay;
    bool m_busFound = false;
};

std::unique_ptr<Desktop> makeX11Desktop();

} // namespace zenotra
