#include "SqliteOnlineBackup.h"

#include "platform/FileSystem.h"
#include "workspace/EException.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace zenotra {

namespace {

// Closes both handles and removes the temporary file on every way out.
struct BackupJob {
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    QString tempPath;
    bool done = false;

    ~BackupJob() {
        sqlite3_close_v2(copy);
        sqlite3_close_v2(source);
        if (!done && !tempPath.isEmpty()) {
            QFile::remove(tempPath);
            QFile::remove(tempPath + QStringLiteral("-journal"));
        }
    }
};

[[noreturn]] void fail(const QString& what, sqlite3* db) {
    QString text = QStringLiteral("Veritabanı yedeklenemedi: ") + what;
    if (db)
        text += QStringLiteral(" (") + QString::fromUtf8(sqlite3_errmsg(db)) + u')';
    RaiseUserError(text);
}

// SQLite takes file names in UTF-8 on every system.
QByteArray sqlitePath(const QString& path) {
    return path.toUtf8();
}

} // namespace

void SqliteOnlineBackup::copyDatabase(const QString& source, const QString& target) {
    BackupJob job;
    const QByteArray from = sqlitePath(source);
    job.tempPath =
        target + QStringLiteral(".yedek-") + QString::number(QCoreApplication::applicationPid());
    QFile::remove(job.tempPath);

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
    if (sqlite3_open_v2(sqlitePath(job.tempPath).constData(), &job.copy,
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

    if (!FileSystem::syncFile(job.tempPath))
        fail(QStringLiteral("hedef diske yazılamadı: ") + target, nullptr);
    QString error;
    if (!FileSystem::replaceFile(job.tempPath, target, &error))
        fail(target + QStringLiteral(": ") + error, nullptr);
    job.done = true;
    FileSystem::syncFolder(QFileInfo(target).absolutePath());
}

} // namespace zenotra
