#pragma once

#include "transfer/Desktop.h"

#include <memory>

namespace zenotra {

// The Windows desktop through the Win32 API. Windows are the visible top-level
// windows with their class and caption; controls are child windows, a path
// counts siblings in the system's order (GW_CHILD, then GW_HWNDNEXT) and a
// control's kind is its window class. Texts go with WM_SETTEXT and are read back
// with WM_GETTEXT; keys go with SendInput, characters as Unicode input so that
// Turkish letters arrive whatever keyboard layout is loaded. After every key
// the program with the focus is made to handle its queue before the next one.
// The highlight inverts a frame on the window's own device context, so that
// drawing it twice restores the window and no window of ours is ever picked.
class Win32Desktop : public Desktop {
public:
    Win32Desktop();
    ~Win32Desktop() override;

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
    WindowId m_highlighted = 0;
};

std::unique_ptr<Desktop> makeWin32Desktop();

} // namespace zenotra
