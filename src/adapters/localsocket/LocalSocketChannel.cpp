#include "LocalSocketChannel.h"

#include "logging/LogCategories.h"
#include "platform/UserAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

namespace zenotra {

namespace {

void writeAnswer(QLocalSocket* socket, HandOffPayload::Answer answer) {
    const char byte = static_cast<char>(answer);
    socket->write(&byte, 1);
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace

LocalSocketChannel::LocalSocketChannel(const QString& windowClass, const QString& folder)
    : m_name(windowClass + u'-' + UserAccount::sessionName()), m_folder(folder),
      m_serverName(QDir(folder).filePath(m_name)) {}

LocalSocketChannel::~LocalSocketChannel() {
    close();
}

QString LocalSocketChannel::lockFilePath() const {
    return QDir(m_folder).filePath(m_name + QStringLiteral(".lock"));
}

namespace {

// An entry that is there and not this user's own (or is a link): someone
// else put it in place.
bool isForeign(const QString& path) {
    const QFileInfo entry(path);
    return (entry.exists() || entry.isSymLink()) && !UserAccount::owns(path);
}

} // namespace

bool LocalSocketChannel::tryBecomeFirst() {
    if (m_lock && m_lock->isLocked())
        return true;
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(lockFilePath());
        // A running copy holds its lock for days: only a dead holder makes it stale.
        m_lock->setStaleLockTime(0);
    }
    if (isForeign(lockFilePath())) {
        // The folder is the user's: what another put there may go.
        qCWarning(lcShell) << "a lock file not of this user's was refused and removed";
        if (!QFile::remove(lockFilePath()))
            return false;
    }
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::PermissionError || m_lock->error() == QLockFile::UnknownError)
        qCWarning(lcShell) << "lock file" << lockFilePath()
                           << "cannot be taken:" << m_lock->error();
    return false;
}

bool LocalSocketChannel::listen(Receiver receiver) {
    m_receiver = std::move(receiver);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket of that name was left by a copy that died
    // (or put there by someone else).
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        qCWarning(lcShell) << "hand-off socket" << m_serverName
                           << "cannot listen:" << m_server->errorString();
        m_server.reset();
        return false;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(),
                     [this] { accept(); });
    qCInfo(lcShell) << "listening for hand-offs at" << m_server->fullServerName();
    return true;
}

void LocalSocketChannel::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that stops half-way must not hold the running copy's socket.
        QTimer::singleShot(m_stallLimitMs, socket, [socket] {
            if (socket->property("handled").toBool())
                return;
            qCWarning(lcShell) << "a hand-off that stalled half-way was dropped";
            socket->abort();
        });
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
            if (socket->property("handled").toBool())
                return; // one block per connection; anything after it is ignored
            received->append(socket->readAll());
            QString path;
            switch (HandOffPayload::decode(*received, &path)) {
            case HandOffPayload::Check::Incomplete:
                return;
            case HandOffPayload::Check::Invalid:
                qCWarning(lcShell)
                    << "malformed hand-off of" << received->size() << "bytes refused";
                socket->setProperty("handled", true);
                writeAnswer(socket, HandOffPayload::Answer::Refused);
                return;
            case HandOffPayload::Check::Complete:
                break;
            }
            socket->setProperty("handled", true);
            received->clear();
            // The answer may come after the sender gave up and the socket is gone.
            QPointer<QLocalSocket> alive(socket);
            m_receiver(path, [alive](HandOffPayload::Answer answer) {
                if (alive && alive->state() == QLocalSocket::ConnectedState)
                    writeAnswer(alive, answer);
            });
        });
    }
}

std::optional<HandOffPayload::Answer> LocalSocketChannel::send(const QString& path, int timeoutMs) {
    if (isForeign(m_serverName)) {
        qCWarning(lcShell) << "a hand-off socket not of this user's was refused";
        return std::nullopt;
    }
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(qMin(timeoutMs, 2000)))
        return std::nullopt;
    const QByteArray block = HandOffPayload::encode(path);
    socket.write(block);
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    if (!socket.waitForReadyRead(timeoutMs))
        return std::nullopt;
    const QByteArray answer = socket.read(1);
    if (answer.size() != 1)
        return std::nullopt;
    return HandOffPayload::answerOf(answer.at(0));
}

void LocalSocketChannel::close() {
    if (m_server) {
        m_server->close(); // removes the socket file
        m_server.reset();
    }
    if (m_lock && m_lock->isLocked())
        m_lock->unlock(); // removes the lock file
}

} // namespace zenotra
