/*
 * Tests LocalSocketChannel, through which a first running instance receives file paths from later
 * ones. tryBecomeFirst takes a lock file, listen installs the handler that gets each path with a
 * Reply, and close releases them. Each case gives the constructor a fresh temporary folder, so
 * nothing is shared between runs.
 */
#include "LocalSocketChannel.h"

#include "platform/UserAccount.h"
#include "shell/HandOffPayload.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace zenotra;

class TestLocalSocketChannel : public QObject {
    Q_OBJECT
private slots:
    void lockAndSocketLieInTheGivenFolder();
    void foreignLockIsRefused();
    void stalledHandOffIsDropped();
};

void TestLocalSocketChannel::lockAndSocketLieInTheGivenFolder() {
    QTemporaryDir dir;
    LocalSocketChannel first("TFKimlikTara3", dir.path());
    QVERIFY(first.tryBecomeFirst());
    QVERIFY(first.listen(
        [](const QString&, InstanceChannel::Reply reply) { reply(HandOffPayload::Answer::Read); }));
    // The lock file and the socket's server name are both full paths inside the given folder.
    QCOMPARE(QFileInfo(first.lockFilePath()).absolutePath(), dir.path());
    QCOMPARE(QFileInfo(first.serverName()).absolutePath(), dir.path());
    QVERIFY(QFileInfo::exists(first.lockFilePath()));
    // Nothing of the hand-off is left in the shared temporary folder.
    QVERIFY(!QFileInfo::exists(
        QDir::temp().filePath("TFKimlikTara3-" + UserAccount::sessionName() + ".lock")));
    first.close();
}

void TestLocalSocketChannel::foreignLockIsRefused() {
#ifdef Q_OS_UNIX
    // Only root can give a file to another user with chown.
    if (::geteuid() != 0)
        QSKIP("a file of another user's can only be made as root");
    // Another user put a lock in place first (a stale one the user could not
    // delete in the shared folder blocked every start).
    QTemporaryDir dir;
    LocalSocketChannel channel("TFKimlikTara3", dir.path());
    QFile lock(channel.lockFilePath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("1\nbaskasi\nhost\n");
    lock.close();
    // Hands the lock to another uid and gid, so the current user no longer owns it.
    QVERIFY(::chown(QFile::encodeName(lock.fileName()).constData(), 65534, 65534) == 0);
    QVERIFY(!UserAccount::owns(lock.fileName()));
    // The channel takes over the foreign lock, and afterwards the file belongs to this user.
    QVERIFY(channel.tryBecomeFirst());
    QVERIFY(UserAccount::owns(lock.fileName()));
    channel.close();
#else
    QSKIP("the Windows channel is a named pipe of the session");
#endif
}

void TestLocalSocketChannel::stalledHandOffIsDropped() {
    QTemporaryDir dir;
    LocalSocketChannel running("TFKimlikTara3", dir.path());
    // A client that stops sending is dropped after 300 ms of silence instead of holding the
    // channel.
    running.setStallLimitMs(300);
    QVERIFY(running.tryBecomeFirst());
    QStringList read;
    QVERIFY(running.listen([&read](const QString& path, InstanceChannel::Reply reply) {
        read << path;
        reply(HandOffPayload::Answer::Read);
    }));
    // Half a block, then nothing.
    QLocalSocket stalled;
    QSignalSpy gone(&stalled, &QLocalSocket::disconnected);
    stalled.connectToServer(running.serverName());
    QVERIFY(stalled.waitForConnected(5000));
    // Only the first 6 bytes of an encoded path are sent, so the server never has a whole path to
    // decode.
    stalled.write(HandOffPayload::encode("/tmp/kimlik.png").left(6));
    QVERIFY(stalled.waitForBytesWritten(5000));
    // The server closes the connection within ten seconds, and the handler never sees a path.
    QVERIFY(gone.wait(10000));
    QVERIFY(read.isEmpty());
}

QTEST_MAIN(TestLocalSocketChannel)
#include "tst_localsocketchannel.moc"
