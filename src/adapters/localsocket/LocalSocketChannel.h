#pragma once

#include "shell/InstanceChannel.h"

#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace zenotra {

// The starts of one user meet at a local socket and a lock file in a folder
// only that user can reach (UserAccount::privateFolder), both named after the
// main window's class and the user's session ("TFKimlikTara3-<user>"): no
// other user can put either in place first. A lock or socket there that is not
// the user's own is refused. The lock decides which start becomes the running
// copy; the socket, readable and writable by the user only, carries the
// hand-off. A block is checked whole before its path is used; a malformed or
// oversized one is answered Refused and read no further, one that stalls
// half-way is dropped after stallLimitMs.
class LocalSocketChannel : public InstanceChannel {
public:
    static constexpr int defaultStallLimitMs = 5000;

    // `folder`: the user's private folder.
    LocalSocketChannel(const QString& windowClass, const QString& folder);
    ~LocalSocketChannel() override;

    bool tryBecomeFirst() override;
    bool listen(Receiver receiver) override;
    std::optional<HandOffPayload::Answer> send(const QString& path, int timeoutMs) override;
    void close() override;

    // The socket's full name (its path where sockets are files).
    const QString& serverName() const { return m_serverName; }
    QString lockFilePath() const;
    void setStallLimitMs(int ms) { m_stallLimitMs = ms; }

private:
    void accept();

    QString m_name;
    QString m_folder;
    QString m_serverName;
    int m_stallLimitMs = defaultStallLimitMs;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    Receiver m_receiver;
};

} // namespace zenotra
