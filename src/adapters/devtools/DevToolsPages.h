#pragma once

#include "transfer/PageScripting.h"

namespace zenotra {

// PageScripting through a Chromium-family browser's debugging port: the page
// list is asked of http://127.0.0.1:port/json/list, the page is reached at
// ws://127.0.0.1:port/devtools/page/<id> and the script runs as
// Runtime.evaluate. Nothing but the loopback address is ever contacted,
// whatever the browser's answers name.
class DevToolsPages : public PageScripting {
public:
    // How long one answer of the browser is waited for.
    explicit DevToolsPages(int timeoutMs = 10000) : m_timeoutMs(timeoutMs) {}

    QString runScript(quint16 port, const Page& page, const QString& script,
                      QString* value = nullptr) override;
    bool answers(quint16 port) override;
    qint64 startBrowser(const QString& commandLine, const QString& profileFolder,
                        const QString& address) override;

    // The arguments startBrowser gives the browser after the command line's
    // own: port 0 lets the browser take a free port, so no port is known
    // in advance for another program to take first.
    static QStringList browserArguments(const QString& profileFolder, const QString& address);

private:
    int m_timeoutMs;
};

} // namespace zenotra
