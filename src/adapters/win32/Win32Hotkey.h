#pragma once

#include "shell/GlobalHotkey.h"

#include <memory>

class QTimer;

namespace zenotra {

// The global hotkey on Windows: RegisterHotKey for a hidden message window of
// our own, under the identifier of the global atom "ZenotraHotkey4"; WM_HOTKEY
// arrives through the thread's message loop. A combination without repeats is
// registered with MOD_NOREPEAT, so that Windows drops the auto-repeats; where
// the flag is not honoured (Wine), a press while the key is still held from
// the last one is dropped here.
class Win32Hotkey : public GlobalHotkey {
public:
    Win32Hotkey();
    ~Win32Hotkey() override;

    void setHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    bool grab(const HotkeyChoice& choice) override;
    void ungrab() override;

    // The identifier the hotkey is registered under (the atom), 0 when none.
    int id() const { return m_id; }
    void pressed(int id);

private:
    std::function<void()> m_handler;
    HotkeyChoice m_choice;
    std::unique_ptr<QTimer> m_release; // watches the held key of a press
    bool m_held = false;
    quintptr m_window = 0;
    int m_id = 0;
    bool m_registered = false;
};

} // namespace zenotra
