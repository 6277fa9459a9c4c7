/*
 * Clears ECHO in the local flags of standard input's terminal, keeping the old flags in m_saved;
 * the destructor writes them back only when the constructor found a terminal.
 */
#include "platform/HiddenConsoleInput.h"

#include <termios.h>
#include <unistd.h>

namespace zenotra {

HiddenConsoleInput::HiddenConsoleInput() {
    termios current{};
    m_active = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &current) == 0;
    if (!m_active)
        return;
    m_saved = current.c_lflag;
    current.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &current);
}

HiddenConsoleInput::~HiddenConsoleInput() {
    termios current{};
    if (m_active && ::tcgetattr(STDIN_FILENO, &current) == 0) {
        current.c_lflag = tcflag_t(m_saved);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &current);
    }
}

} // namespace zenotra
