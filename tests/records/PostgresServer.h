/*
 * Runs a private PostgreSQL cluster for tests and removes it with the object. `start()` picks a
 * port and, when running as root on Unix, hands the temporary folder to an unprivileged account
 * and sets a `setpriv` prefix. It then initialises the cluster and starts the server, both through
 * `run()`. `stop()` only acts after a successful `start()`, and the destructor calls it. Every
 * `run()` call shares `m_prefix` and `m_dir`, so the prefix must be set before the first command.
 * `port()` and `connectionString()` only mean something after `start()` returned empty text.
 */
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zenotra {

// A throw-away PostgreSQL server for tests: Debian's postgresql 15 binaries,
// a cluster in a temporary folder, listening on loopback with a free port and
// a private socket folder, stopped and removed when the object goes. The
// server refuses to run as root, so under root it runs as the "postgres" user
// (or "nobody" when that user is missing). Elsewhere no server is available.
class PostgresServer {
public:
    static QString binDir() { return QStringLiteral("/usr/lib/postgresql/15/bin"); }
    // True only if all three tools are executable in `binDir()`; off Unix it returns false before
    // looking.
    static bool available() {
#ifndef Q_OS_UNIX
        return false;
#endif
        for (const char* tool : {"initdb", "pg_ctl", "postgres"}) {
            if (!QFileInfo(binDir() + u'/' + QLatin1String(tool)).isExecutable())
                return false;
        }
        return true;
    }

    // Members are destroyed after this body, so the server is stopped before `m_dir` deletes its
    // data folder.
    ~PostgresServer() {
        stop();
    }

    // Returns an empty text on success, else what went wrong.
    QString start() {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // The port is chosen before the cluster exists; `freePort()` closes its socket so the
        // server can bind it.
        m_port = freePort();
        QStringList prefix;
#ifdef Q_OS_UNIX
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw)
                pw = ::getpwnam("nobody");
            if (!pw)
                return QStringLiteral("no unprivileged user to run the server");
            // The unprivileged user must create the data folder and log inside the temporary
            // folder and place its socket there.
            if (::chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0)
                return QStringLiteral("chown failed");
            // `setpriv` switches real and effective user and group ids and drops supplementary
            // groups; `--` ends its options so the command that follows passes untouched.
            prefix = {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(pw->pw_uid),
                      QStringLiteral("--regid=%1").arg(pw->pw_gid),
                      QStringLiteral("--clear-groups"), QStringLiteral("--")};
        }
#endif
        // Kept so that every later `run()`, `stop()` included, runs as the same user.
        m_prefix = prefix;
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QString out;
        // The superuser is named after `user()` and trust authentication lets the connection
        // string go without a password; `--no-sync` skips flushing the new cluster to disk.
        if (!run({binDir() + QStringLiteral("/initdb"), QStringLiteral("-D"), data,
                  QStringLiteral("-U"), user(), QStringLiteral("-A"), QStringLiteral("trust"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                  QStringLiteral("--no-sync")},
                 &out))
            return QStringLiteral("initdb: ") + out;
        // For example, port 54321 and folder /tmp/zenotra-pg-abc123 give "-p 54321 -k
        // /tmp/zenotra-pg-abc123 …", putting the Unix socket in the private folder.
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 "
                                               "-c fsync=off -c full_page_writes=off")
                                    .arg(m_port)
                                    .arg(m_dir.path());
        // `-w` waits until the server accepts connections, for at most 60 seconds; on failure
        // `out` holds `pg_ctl`'s merged output.
        if (!run({binDir() + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data,
                  QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"),
                  QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options,
                  QStringLiteral("start")},
                 &out))
            return QStringLiteral("pg_ctl start: ") + out;
        // Set only on success, so `stop()` never runs against a cluster that did not start.
        m_running = true;
        return QString();
    }

    void stop() {
        if (!m_running)
            return;
        // Fast mode rolls back open transactions and disconnects clients; the result is not
        // checked.
        run({binDir() + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
             m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("fast"),
             QStringLiteral("-w"), QStringLiteral("stop")},
            nullptr);
        m_running = false;
    }

    static QString user() {
        return QStringLiteral("zenotra");
    }
    int port() const {
        return m_port;
    }
    QString connectionString() const {
        return QStringLiteral("Driver=QPSQL;Host=127.0.0.1;Port=%1;Database=postgres;User ID=%2")
            .arg(m_port)
            .arg(user());
    }

private:
    // Binds a loopback socket to port 0 so the kernel picks a free port, reads it back with
    // `getsockname`, and closes the socket. If bind or lookup fails, or off Unix, it falls back to
    // 54329.
    static int freePort() {
#ifndef Q_OS_UNIX
        return 54329;
#else
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        ::close(fd);
        return port > 0 ? port : 54329;
#endif
    }

    // The prefix goes first, so with `setpriv` the program started is `setpriv` and the tool
    // becomes its argument. Output is merged from both channels. The wait lasts at most 120
    // seconds, and success needs a finished process, a normal exit and code 0.
    bool run(QStringList command, QString* output) const {
        command = m_prefix + command;
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(command.takeFirst(), command);
        const bool finished = p.waitForFinished(120000);
        if (output)
            *output = QString::fromLocal8Bit(p.readAll());
        return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Under /tmp whatever TMPDIR says: the server's user must reach the folder.
    QTemporaryDir m_dir{QStringLiteral("/tmp/zenotra-pg-XXXXXX")};
    // Empty unless `start()` ran as root.
    QStringList m_prefix;
    int m_port = 0;
    bool m_running = false;
};

} // namespace zenotra
