#pragma once

#include "shell/InstanceChannel.h"

#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace zenotra {

// The starts of one user meet at a local socket and a lock file in the temporary
// folder, both named after the main window's class and the user
// ("TFKimlikTara3-<user>"). The lock decides which start becomes the running
// copy; the socket, readable and writable by the user only, carries the
// hand-off. A block is checked whole before its path is used; a malformed or
// oversized one is answered Refused and read no further.
class LocalSocketChannel : public InstanceChannel {
public:
    explicit LocalSocketChannel(const QString& windowClass);
    ~LocalSocketChannel() override;

    bool tryBecomeFirst() override;
    bool listen(Receiver receiver) override;
    std::optional<HandOffPayload::Answer> send(const QString& path, int timeoutMs) override;
    void close() override;

    const QString& serverName() const { return m_name; }
    QString lockFilePath() const;

private:
    void accept();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    Receiver m_receiver;
};

} // namespace zenotra
