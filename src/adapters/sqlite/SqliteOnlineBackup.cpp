#include "SqliteOnlineBackup.h"

#include "workspace/EException.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zenotra {

namespace {

// Closes both handles and removes the temporary file on every way out.
struct BackupJob {
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    QByteArray tempPath;
    bool done = false;

    ~BackupJob() {
        sqlite3_close_v2(copy);
        sqlite3_close_v2(source);
        if (!done && !tempPath.isEmpty()) {
            ::unlink(tempPath.constData());
            ::unlink((tempPath + "-journal").constData());
        }
    }
};

[[noreturn]] void fail(const QString& what, sqlite3* db) {
    QString text = QStringLiteral("Veritabanı yedeklenemedi: ") + what;
    if (db)
        text += QStringLiteral(" (") + QString::fromUtf8(sqlite3_errmsg(db)) + u')';
    RaiseUserError(text);
}

bool syncPath(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void SqliteOnlineBackup::copyDatabase(const QString& source, const QString& target) {
    BackupJob job;
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    job.tempPath = to + ".yedek-" + QByteArray::number(qint64(::getpid()));
    ::unlink(job.tempPath.constData());

    // Read-write so that a WAL database whose shared-memory file is gone can be
    // read; the backup itself only reads. A file we may not write is read only.
    if (sqlite3_open_v2(from.constData(), &job.source, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(job.source);
        job.source = nullptr;
        if (sqlite3_open_v2(from.constData(), &job.source, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            fail(QStringLiteral("kaynak açılamadı: ") + source, job.source);
    }
    sqlite3_busy_timeout(job.source, 10000);
    if (sqlite3_open_v2(job.tempPath.constData(), &job.copy,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("hedef oluşturulamadı: ") + target, job.copy);

    sqlite3_backup* backup = sqlite3_backup_init(job.copy, "main", job.source, "main");
    if (!backup)
        fail(source + QStringLiteral(" --> ") + target, job.copy);
    // One step copies every page under one read transaction: a single snapshot.
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        fail(source + QStringLiteral(" --> ") + target + QStringLiteral(": ") +
                 QString::fromUtf8(sqlite3_errstr(rc)),
             nullptr);
    // The copy stands alone: no -wal/-shm files beside it.
    if (sqlite3_exec(job.copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        fail(target, job.copy);
    if (sqlite3_close(job.copy) != SQLITE_OK)
        fail(target, job.copy);
    job.copy = nullptr;

    if (!syncPath(job.tempPath, O_RDONLY))
        fail(QStringLiteral("hedef diske yazılamadı: ") + target, nullptr);
    if (std::rename(job.tempPath.constData(), to.constData()) != 0)
        fail(target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)), nullptr);
    job.done = true;
    syncPath(QFile::encodeName(QFileInfo(target).absolutePath()), O_RDONLY | O_DIRECTORY);
}

} // namespace zenotra
