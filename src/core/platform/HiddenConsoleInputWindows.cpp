/*
 * Clears ENABLE_ECHO_INPUT in standard input's console mode after saving it; GetConsoleMode fails
 * for a pipe or file, leaving the object inactive and the destructor idle.
 */
#include "platform/HiddenConsoleInput.h"

#include <windows.h>

namespace zenotra {

HiddenConsoleInput::HiddenConsoleInput() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    m_active = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode);
    if (!m_active)
        return;
    m_saved = mode;
    SetConsoleMode(input, mode & ~DWORD(ENABLE_ECHO_INPUT));
}

HiddenConsoleInput::~HiddenConsoleInput() {
    if (m_active)
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), DWORD(m_saved));
}

} // namespace zenotra
