/*
 * Tells who listens on a loopback port by reading Linux's /proc. The IPv4 table /proc/net/tcp
 * gives the listening socket's owner uid and inode, and each process's fd links name the sockets
 * it holds. holder compares that uid with getuid; heldByProcess gathers the process tree under a
 * pid from each /proc/<pid>/stat and looks for a descriptor linked to that inode. processRunning
 * probes with signal 0, then counts a zombie as ended.
 */
#include "platform/LoopbackPorts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <optional>
#include <unistd.h>

namespace zenotra {

namespace LoopbackPorts {

namespace {

struct Listener {
    qint64 uid = -1;
    QString inode;
};

// The listening IPv4 socket on the port, from the kernel's table: columns
// "sl local_address rem_address st ... uid timeout inode", addresses as
// hexadecimal "address:port", state 0A for LISTEN.
std::optional<Listener> listener(quint16 port) {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Port 9222 becomes ":2406", four upper-case hexadecimal digits as the table writes them.
    const QString wanted = QStringLiteral(":%1").arg(port, 4, 16, QChar(u'0')).toUpper();
    table.readLine(); // the header
    while (!table.atEnd()) {
        const QStringList columns =
            QString::fromLatin1(table.readLine()).split(u' ', Qt::SkipEmptyParts);
        // Rows with fewer than ten columns or not in state 0A are skipped; column 7 is the uid and
        // column 9 the inode.
        if (columns.size() < 10 || columns.at(3) != QLatin1String("0A"))
            continue;
        const QString& local = columns.at(1);
        if (!local.endsWith(wanted))
            continue;
        const QString address = local.left(local.size() - wanted.size());
        if (address != QLatin1String("0100007F") && address != QLatin1String("00000000"))
            continue;
        // The first matching row wins.
        return Listener{columns.at(7).toLongLong(), columns.at(9)};
    }
    return std::nullopt;
}

// Socket links point at no real file, so QDir lists them only with System; readlink does not end
// the text with a null, so the link is built from the returned size.
bool holdsSocket(const QString& pid, const QByteArray& target) {
    QDir fds(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
    const QStringList entries = fds.entryList(QDir::System | QDir::NoDotAndDotDot);
    char link[64];
    for (const QString& fd : entries) {
        const ssize_t size =
            ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link);
        if (size > 0 && QByteArray(link, int(size)) == target)
            return true;
    }
    return false;
}

// Every process whose parent chain leads to `root`, itself included.
QSet<QString> family(qint64 root) {
    QHash<QString, QString> parents;
    const QStringList processes =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : processes) {
        bool number = false;
        pid.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        // The last ')' ends the name, so a name like "a) b" does not shift the fields; after it
        // and a blank come the state and then the parent pid, which is rest.at(1).
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1)
            parents.insert(pid, QString::fromLatin1(rest.at(1)));
    }
    // Sweeps repeat until one adds nothing: for 10 -> 11 -> 12, a sweep that meets 12 before 11
    // adds only 11, and the next sweep adds 12.
    QSet<QString> members{QString::number(root)};
    bool grew = true;
    while (grew) {
        grew = false;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (!members.contains(it.key()) && members.contains(it.value())) {
                members.insert(it.key());
                grew = true;
            }
        }
    }
    return members;
}

} // namespace

Holder holder(quint16 port) {
    const std::optional<Listener> found = listener(port);
    if (!found)
        return Holder::None;
    return found->uid == qint64(::getuid()) ? Holder::ThisUser : Holder::OtherUser;
}

bool heldByProcess(quint16 port, qint64 pid) {
    if (pid <= 0)
        return false;
    const std::optional<Listener> found = listener(port);
    // A listener owned by another user never counts as this process's, whatever its descriptors
    // hold.
    if (!found || found->uid != qint64(::getuid()))
        return false;
    // A socket's fd link reads "socket:[inode]", so the table's inode names the exact link target.
    const QByteArray target = "socket:[" + found->inode.toLatin1() + ']';
    for (const QString& member : family(pid)) {
        if (holdsSocket(member, target))
            return true;
    }
    return false;
}

bool processRunning(qint64 pid) {
    if (pid <= 0)
        return false;
    // Signal 0 only checks that the pid exists; EPERM means it exists under another user, so it
    // still counts.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // An ended child not yet collected is no longer running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // When the stat file cannot be read, the answer from kill stands and the process counts as
    // running.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The byte after ") " is the state, and "Z" marks an ended child not yet collected; with no
    // ')' at all the process counts as running.
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

} // namespace LoopbackPorts

} // namespace zenotra
