#pragma once

namespace zenotra {

// Turns the console's echo of standard input off for its lifetime when standard
// input is a console (a terminal on Linux); does nothing otherwise.
class HiddenConsoleInput {
public:
    HiddenConsoleInput();
    ~HiddenConsoleInput();
    HiddenConsoleInput(const HiddenConsoleInput&) = delete;
    HiddenConsoleInput& operator=(const HiddenConsoleInput&) = delete;
    bool active() const { return m_active; }

private:
    unsigned long m_saved = 0; // the console mode, or the terminal's local flags
    bool m_active = false;
};

} // namespace zenotra
