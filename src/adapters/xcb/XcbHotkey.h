#pragma once

#include "shell/GlobalHotkey.h"

#include <QAbstractNativeEventFilter>

#include <vector>

namespace zenotra {

// The global hotkey on X11: a passive key grab on the root window, seen through
// a native event filter of the application's own X connection. The grab is made
// for the combination alone and with Caps Lock and Num Lock held as well, since
// X compares the whole modifier state. With detectable auto-repeat a held key
// sends presses without releases between them; a combination without repeats
// ignores every press until its key is released.
// Needs the "xcb" platform; elsewhere grab() fails.
class XcbHotkey : public GlobalHotkey, public QAbstractNativeEventFilter {
public:
    XcbHotkey();
    ~XcbHotkey() override;

    void setHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    bool grab(const HotkeyChoice& choice) override;
    void ungrab() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> m_handler;
    HotkeyChoice m_choice;
    quint8 m_keycode = 0;
    quint16 m_modifiers = 0;
    std::vector<quint16> m_grabbed; // modifier sets held by the grab
    bool m_down = false;
    bool m_filterInstalled = false;
};

} // namespace zenotra
