#include "platform/LoopbackPorts.h"

#include <windows.h>

namespace zenotra {

namespace LoopbackPorts {

// The Windows build has no transfer through a browser's debugging port (it is
// built without Qt Network), so no owner is ever vouched for.
Holder holder(quint16 port) {
    Q_UNUSED(port);
    return Holder::OtherUser;
}

bool heldByProcess(quint16 port, qint64 pid) {
    Q_UNUSED(port);
    Q_UNUSED(pid);
    return false;
}

bool processRunning(qint64 pid) {
    if (pid <= 0)
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

} // namespace LoopbackPorts

} // namespace zenotra
