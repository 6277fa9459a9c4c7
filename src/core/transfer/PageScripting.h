#pragma once

#include <QString>

namespace zenotra {

// Runs a script in a page of a browser that was started with a debugging port
// on this machine's loopback interface, for browsers that refuse scripts typed
// into their address bar. Callable from the transfer's thread; each call
// connects anew and waits for its answer.
class PageScripting {
public:
    virtual ~PageScripting() = default;

    // Runs `script` in the page whose title the window caption `caption`
    // shows (the caption itself, or the title followed by " - " and the
    // browser's name). Empty on success; else a Turkish sentence saying why
    // not (no browser on the port, no such page). `value`, when given,
    // receives the script's result: a string as it is, anything else as JSON.
    virtual QString runScript(quint16 port, const QString& caption, const QString& script,
                              QString* value = nullptr) = 0;

    // Starts `program` with its debugging port on the loopback interface,
    // its own profile folder and the page at `address`; false when it did
    // not start.
    virtual bool startBrowser(const QString& program, quint16 port, const QString& profileFolder,
                              const QString& address) = 0;
};

} // namespace zenotra
