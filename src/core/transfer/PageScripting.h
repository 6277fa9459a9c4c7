#pragma once

#include <QString>

namespace zenotra {

// Runs a script in a page of a browser that listens with a debugging port on
// this machine's loopback interface, for browsers that refuse scripts typed
// into their address bar. Callable from any thread; each call connects anew
// and waits for its answer.
class PageScripting {
public:
    virtual ~PageScripting() = default;

    // Which page: the one at `address` when one is given (same scheme, host
    // and port, its path the address's or below it), else the one whose title
    // the window caption `caption` shows (the caption itself, or the title
    // followed by " - " and the browser's name).
    struct Page {
        QString address;
        QString caption;
    };

    // Runs `script` in `page`. Empty on success; else a Turkish sentence
    // saying why not (no browser on the port, no such page). `value`, when
    // given, receives the script's result: a string as it is, anything else
    // as JSON.
    virtual QString runScript(quint16 port, const Page& page, const QString& script,
                              QString* value = nullptr) = 0;

    // True when a browser's debugging port answers on the loopback `port`.
    virtual bool answers(quint16 port) = 0;

    // Starts the browser `commandLine` names (a program and arguments of its
    // own, quoted as on a command line) with a debugging port it chooses
    // itself on the loopback interface (written to "DevToolsActivePort" in
    // `profileFolder`), that profile folder and the page at `address`. The
    // started process's id; 0 when it could not be started.
    virtual qint64 startBrowser(const QString& commandLine, const QString& profileFolder,
                                const QString& address) = 0;
};

} // namespace zenotra
