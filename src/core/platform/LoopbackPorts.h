#pragma once

#include <QtGlobal>

namespace zenotra {

// Who holds a TCP port listening on the loopback interface, for the browser
// debugging port that carries guest data: such a port is open to every local
// user, so data goes only where this user's own program (or the very process
// Zenotra started) listens. One implementation per system
// (LoopbackPortsPosix.cpp, LoopbackPortsWindows.cpp).
namespace LoopbackPorts {

enum class Holder {
    None,      // nothing listens on the port
    ThisUser,  // a process of the user running Zenotra listens
    OtherUser, // another user's process listens (or the owner cannot be told)
};

// The holder of a socket listening on 127.0.0.1:port (or on every address).
Holder holder(quint16 port);

// True when that listening socket is open in process `pid` or one of its
// descendants.
bool heldByProcess(quint16 port, qint64 pid);

// True while process `pid` exists and has not ended.
bool processRunning(qint64 pid);

} // namespace LoopbackPorts

} // namespace zenotra
