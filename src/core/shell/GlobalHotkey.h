#pragma once

#include "shell/HotkeyChoice.h"

#include <functional>

namespace zenotra {

// A key combination that reaches this program while another program has the
// focus. One combination at a time.
class GlobalHotkey {
public:
    virtual ~GlobalHotkey() = default;

    // Called in the window's thread on every press (repeats excluded for a
    // combination that asks for no repeat).
    virtual void setHandler(std::function<void()> handler) = 0;
    // Takes the combination; false, holding nothing, when another program holds
    // it or it cannot be taken at all.
    virtual bool grab(const HotkeyChoice& choice) = 0;
    // Gives the combination back; nothing happens when none is held.
    virtual void ungrab() = 0;
};

} // namespace zenotra
