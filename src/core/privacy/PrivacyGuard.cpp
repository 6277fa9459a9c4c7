/*
 * Carries out the privacy duties for the settings, the settings store, the record database and the
 * workspace's status line. At start-up it tightens file permissions, empties temp/ and trims logs.
 * When asked and connected, it also runs the database steps: special-category clearing, the
 * retention purge with its sweep of unnamed archive images, and the no-archive notice. A purge
 * holds m_purging and runs ImagePurge on the live connection. It then sweeps unnamed images
 * changed before a cutoff and repeats the rule on each weekly backup through a temporary SQLite
 * connection, and it writes a destruction record only when something went.
 */
#include "privacy/PrivacyGuard.h"

#include "acquire/ArchivePath.h"
#include "acquire/ImageAcquisition.h"
#include "logging/LogCategories.h"
#include "privacy/ArchiveSweep.h"
#include "privacy/DestructionRecord.h"
#include "privacy/LogRetention.h"
#include "privacy/PrivateFiles.h"
#include "records/DatabaseBackup.h"
#include "records/RecordConnection.h"
#include "records/RecordDatabase.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace zenotra {

namespace {

// A connection of its own to one backup copy, closed when it goes.
class BackupConnection {
public:
    // Registers the fixed connection name; since that name never changes, only one
    // BackupConnection may live at a time, which the loops below keep by scoping each to one
    // iteration.
    explicit BackupConnection(const QString& file) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(file);
        m_open = db.open();
    }
    // Closing first and then removing leaves no open handle behind; it runs whether or not open()
    // succeeded.
    ~BackupConnection() {
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    BackupConnection(const BackupConnection&) = delete;
    BackupConnection& operator=(const BackupConnection&) = delete;
    bool isOpen() const { return m_open; }
    static QString name() { return QStringLiteral("zenotra_backup_purge"); }

private:
    bool m_open = false;
};

} // namespace

// With no clock given, now is the wall clock; every date in this class comes from m_now except
// emptyTemp's one-minute window.
PrivacyGuard::PrivacyGuard(const SettingsStore& store, const Settings& settings,
                           RecordDatabase& records, DocumentWorkspace& workspace, Clock now)
    : m_store(store), m_settings(settings), m_records(records), m_workspace(workspace),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })) {}

// An empty setting falls back to temp/ under the program folder.
QString PrivacyGuard::tempFolder() const {
    return m_settings.tempFolder.isEmpty() ? m_store.programFolder() + QStringLiteral("temp/")
                                           : m_settings.tempFolder;
}

QString PrivacyGuard::journalFile() const {
    return m_store.programFolder() + QStringLiteral("Config/ImhaGunlugu.txt");
}

// Finds the backups as the backup root, the weekday folder for days 1 to 7, then the database's
// file name, keeping only those that exist. A server database, or no database in force, gives
// none, and a relative root is taken below the program folder.
QStringList PrivacyGuard::backupFiles() const {
    QStringList files;
    RecordConnection connection;
    try {
        connection = m_records.connectionInForce();
    } catch (const std::exception&) {
        return files;
    }
    if (connection.serverMode())
        return files;
    QString root = m_store.text(Keys::BackupFolder.sectionName(), Keys::BackupFolder.keyName(),
                                defaultBackupFolder());
    if (QDir::isRelativePath(root))
        root = m_store.programFolder() + root;
    const QString name = QFileInfo(connection.databaseName).fileName();
    for (int day = 1; day <= 7; ++day) {
        const QString file = root + DatabaseBackup::weekdayFolderName(day) + u'/' + name;
        if (QFileInfo(file).isFile())
            files << file;
    }
    return files;
}

// Collects the program's own folders, the settings file, a separately set archive folder, the
// embedded database with its journal files and each backup's folder, then tightens them; the count
// reaches the status line only when above zero.
int PrivacyGuard::tightenFiles() {
    const QString home = m_store.programFolder();
    QStringList paths{home + QStringLiteral("Archive"), home + QStringLiteral("db"),
                      home + QStringLiteral("temp"), home + QStringLiteral("Config"),
                      m_store.settingsFile()};
    if (!m_settings.archiveFolder.isEmpty())
        paths << m_settings.archiveFolder;
    try {
        const RecordConnection connection = m_records.connectionInForce();
        // The file and its journals only: the folder may be anyone's.
        if (!connection.serverMode()) {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                paths << connection.databaseName + QString::fromLatin1(suffix);
        }
    } catch (const std::exception&) {
        // No database in force: nothing of it to tighten.
    }
    for (const QString& backup : backupFiles())
        paths << QFileInfo(backup).absolutePath();
    // Removing duplicates means no entry is handled twice.
    paths.removeDuplicates();
    // The program folder itself, not what else it holds (the program, forms).
    int count = PrivateFiles::tightenEntry(home) ? 1 : 0;
    count += PrivateFiles::tighten(paths);
    if (count > 0) {
        qCInfo(lcPrivacy) << count << "files and folders of the program were open to others";
        m_workspace.ShowStatus(tightenedText(count));
    }
    return count;
}

QString PrivacyGuard::tightenedText(int count) {
    return QStringLiteral("Gizlilik: %1 dosya ve klasör başka kullanıcılara açıktı; artık yalnız "
                          "bu kullanıcı erişebilir.")
        .arg(count);
}

// Deletes every entry of the temp folder, files and folders alike; only the okuma- folders are
// checked for a read still using them.
void PrivacyGuard::emptyTemp() {
    const QDir temp(tempFolder());
    if (!temp.exists())
        return;
    // A read's own folder may belong to another program working on this
    // folder (a command-line read beside the window): its lock tells. What a
    // killed read left (its page images, T.C. cards among them) goes now,
    // whatever its age.
    const QDateTime justMade = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo& entry : temp.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink() &&
            entry.fileName().startsWith(QStringLiteral("okuma-"))) {
            const QString lockPath =
                QDir(entry.filePath()).filePath(ImageAcquisition::readLockName());
            // Between the folder and its lock a read is a moment old.
            if (!QFileInfo::exists(lockPath) && entry.lastModified() > justMade)
                continue;
            // tryLock(0) makes a single attempt without waiting; only a lock nobody holds is
            // taken, and it is let go at once so the folder can be deleted.
            QLockFile lock(lockPath);
            lock.setStaleLockTime(0);
            if (!lock.tryLock(0))
                continue; // a live read's
            lock.unlock();
        }
        // Folders go with their content, while symbolic links, even to folders, are only unlinked,
        // so nothing outside temp/ is followed.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// Returns at once when the settings keep special-category data. Otherwise it clears that data on
// the live connection, logging how many records changed, then in each backup that opens, with file
// deletion off and no journal path.
void PrivacyGuard::clearSpecialCategory(const QString& connectionName) {
    if (m_settings.keepSpecialCategory)
        return;
    const qint64 live =
        ImagePurge(connectionName.isEmpty() ? m_records.connect() : connectionName, journalFile())
            .clearSpecialCategory();
    if (live > 0)
        qCInfo(lcPrivacy) << "special-category data removed from" << live << "records";
    for (const QString& backup : backupFiles()) {
        BackupConnection connection(backup);
        if (!connection.isOpen())
            continue;
        ImagePurge copy(BackupConnection::name(), QString());
        copy.setDeleteFiles(false);
        copy.clearSpecialCategory();
    }
}

// Today comes from m_now, so the retention limits count from the injected clock.
ImagePurge::Selection PrivacyGuard::retentionSelection() const {
    ImagePurge::Selection s;
    s.images.days = m_settings.imageRetentionDays;
    s.records.days = m_settings.recordRetentionDays;
    s.today = m_now().date();
    return s;
}

// Marks the selection as the clerk's own; an empty type list falls back to the configured
// no-archive types, so describe() names those types unless that list is empty too.
ImagePurge::Selection PrivacyGuard::commandSelection(const QStringList& types,
                                                     const QDate& before) const {
    ImagePurge::Selection s;
    s.chosen = true;
    s.types = types.isEmpty() ? m_settings.noArchiveTypes : types;
    s.before = before;
    s.today = m_now().date();
    return s;
}

// Joins the rule's parts with "; ". For example, 30 image days and no record limit give the image
// clause followed by the note that periods count from departure, else from the record day.
QString PrivacyGuard::describe(const ImagePurge::Selection& s) {
    QStringList parts;
    if (s.chosen) {
        parts << (s.types.isEmpty()
                      ? QStringLiteral("tüm belge türlerinin resimleri")
                      : QStringLiteral("belge türleri ") + s.types.join(QStringLiteral(", ")) +
                            QStringLiteral(" olan kayıtların resimleri"));
        if (s.before.isValid())
            parts << QStringLiteral("çıkış tarihi (yoksa kayıt tarihi) ") +
                         s.before.toString(QStringLiteral("dd.MM.yyyy")) +
                         QStringLiteral(" tarihinden önce olanlar");
    }
    if (s.images.days > 0)
        parts << QStringLiteral("resim saklama süresi %1 gün").arg(s.images.days);
    if (s.records.days > 0)
        parts << QStringLiteral("kayıt saklama süresi %1 gün").arg(s.records.days);
    if (!s.chosen && !parts.isEmpty())
        parts << QStringLiteral("süreler çıkış tarihinden (yoksa kayıt tarihinden) sayılır");
    return parts.join(QStringLiteral("; "));
}

// Holds m_purging for the whole run, so the live purge, the sweep, the backups and the record of
// two callers never interleave.
PrivacyGuard::Result PrivacyGuard::purge(const ImagePurge::Selection& selection,
                                         const QString& connectionName,
                                         const std::function<void(qint64)>& progress,
                                         bool sweepUnnamed) {
    const QMutexLocker lock(&m_purging);
    Result result;
    const QString connection = connectionName.isEmpty() ? m_records.connect() : connectionName;
    ImagePurge live(connection, journalFile());
    live.setArchiveFolders(archiveFolders());
    live.setProgress(progress);
    result.outcome = live.run(selection);
    // The unnamed-image sweep runs when the rule gives a cutoff, or with the one-hour cutoff when
    // sweepUnnamed is set; its count replaces outcome.orphans.
    QDateTime cutoff = orphanCutoff(selection);
    if (!cutoff.isValid() && sweepUnnamed)
        cutoff = orphanCutoff();
    if (cutoff.isValid())
        result.outcome.orphans = ArchiveSweep::remove(orphanedImages(connection, cutoff));
    // Runs before the emptiness check, so the backups are purged even when the live database gave
    // up nothing.
    purgeBackups(selection);
    // Nothing destroyed means no destruction record and an empty recordFile, which databaseSteps
    // tests for.
    if (result.outcome.isEmpty())
        return result;
    // The record copies every count of the outcome, names the system user as operator, describes
    // the rule and is written under Config/.
    DestructionRecord record;
    record.when = m_now();
    record.operatorName = DestructionRecord::systemUser();
    record.rule = describe(selection);
    record.images = result.outcome.images;
    record.imageRecords = result.outcome.imageRecords;
    record.removedRecords = result.outcome.removedRecords;
    record.leftovers = result.outcome.leftovers;
    record.orphans = result.outcome.orphans;
    record.refused = result.outcome.refused;
    result.recordFile = record.write(m_store.programFolder() + QStringLiteral("Config/"));
    qCInfo(lcPrivacy) << "destroyed" << record.images << "images and"
                      << record.removedRecords.size() << "records";
    return result;
}

// Example: with now at 10:00, a clerk's before-day of tomorrow yields tomorrow 00:00, later than
// 09:00, so 09:00 is used, while a before-day last week keeps its own midnight. A clerk's choice
// with no day also gives 09:00. A retention rule with no image days gives invalid, taking no
// unnamed images.
QDateTime PrivacyGuard::orphanCutoff(const ImagePurge::Selection& selection) const {
    // A file no record names has no type and no departure; its own date
    // (the day it was archived) stands for both.
    QDateTime cutoff;
    if (selection.chosen)
        cutoff = selection.before.isValid() ? selection.before.startOfDay() : QDateTime();
    else if (selection.images.days > 0)
        cutoff = selection.images.firstKept(selection.today).startOfDay();
    else
        return QDateTime();
    return cutoff.isValid() && cutoff < orphanCutoff() ? cutoff : orphanCutoff();
}

// The configured archive root and the program's own Archive/ folder, listed once when they
// coincide.
QStringList PrivacyGuard::archiveFolders() const {
    QStringList folders{ArchivePath::of(m_settings).root(),
                        m_store.programFolder() + QStringLiteral("Archive/")};
    folders.removeDuplicates();
    return folders;
}

// One hour before now by the injected clock.
QDateTime PrivacyGuard::orphanCutoff() const {
    return m_now().addSecs(-qint64(60) * 60);
}

// An invalid limit stands for the one-hour cutoff.
QStringList PrivacyGuard::orphanedImages(const QString& connectionName,
                                         const QDateTime& changedBefore) {
    return ArchiveSweep(connectionName.isEmpty() ? m_records.connect() : connectionName,
                        archiveFolders())
        .find(changedBefore.isValid() ? changedBefore : orphanCutoff());
}

// Refuses an empty path, a missing file, a file outside the archive folders, and any file a record
// still names as front or back side.
bool PrivacyGuard::removeUnnamedImage(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path) ||
        !ArchivePath::isArchivedFile(path, archiveFolders()))
        return false;
    // A record may name it by its full path (older records) or relative to
    // the archive folder.
    const QString stored = ArchivePath::of(m_settings).stored(path);
    QSqlQuery q(QSqlDatabase::database(m_records.connect(), false));
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM KIMLIK WHERE ONYUZ IN (?, ?) OR "
                             "ARKAYUZ IN (?, ?)"));
    // Binds in placeholder order: ONYUZ gets the full and the stored path, then ARKAYUZ the same
    // two.
    for (int i = 0; i < 2; ++i) {
        q.addBindValue(path);
        q.addBindValue(stored);
    }
    // A failed check raises instead of deleting, so a file is never removed on an unknown answer.
    if (!q.exec() || !q.next())
        RaiseUserError(QStringLiteral("Arşiv dosyasının kaydı denetlenemedi: ") +
                       QDir::toNativeSeparators(path));
    if (q.value(0).toLongLong() > 0)
        return false;
    // A failed delete is logged and reported as false, not raised.
    if (!QFile::remove(path)) {
        qCWarning(lcPrivacy) << "a replaced archive image could not be deleted";
        return false;
    }
    return true;
}

const QStringList& PrivacyGuard::noArchiveTypes() const {
    return m_settings.noArchiveTypes;
}

// An empty selection touches no backup. Each backup that opens is purged in batches of 5000 with
// file deletion off, and one that does not open is logged and skipped.
void PrivacyGuard::purgeBackups(const ImagePurge::Selection& selection) {
    if (selection.isEmpty())
        return;
    for (const QString& backup : backupFiles()) {
        BackupConnection connection(backup);
        if (!connection.isOpen()) {
            qCWarning(lcPrivacy) << "a weekly backup could not be opened for the purge";
            continue;
        }
        ImagePurge copy(BackupConnection::name(), QString());
        copy.setDeleteFiles(false);
        copy.setBatchSize(5000);
        copy.run(selection);
    }
}

// The image count adds the swept unnamed images to those of records.
QString PrivacyGuard::purgedText(const Result& result) {
    return QStringLiteral("Saklama süresi dolan %1 resim ve %2 kayıt imha edildi; tutanak: %3")
        .arg(result.outcome.images + result.outcome.orphans)
        .arg(result.outcome.removedRecords.size())
        .arg(QDir::toNativeSeparators(result.recordFile));
}

// Builds one placeholder per no-archive type, so three types give IN (?,?,?), and counts records
// of those types with a front or back image; no types, or a failed query, give zero.
qint64 PrivacyGuard::noArchiveImages(const QString& connectionName) {
    if (m_settings.noArchiveTypes.isEmpty())
        return 0;
    QSqlQuery q(QSqlDatabase::database(
        connectionName.isEmpty() ? m_records.connect() : connectionName, false));
    QStringList marks;
    for (qsizetype i = 0; i < m_settings.noArchiveTypes.size(); ++i)
        marks << QStringLiteral("?");
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM KIMLIK WHERE (ONYUZ <> '' OR ARKAYUZ <> '') "
                             "AND BELGETIPI IN (") +
              marks.join(u',') + u')');
    for (const QString& type : m_settings.noArchiveTypes)
        q.addBindValue(type);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

// Empty when both counts are zero or below, so callers can drop it; otherwise lists only the
// non-zero parts.
QString PrivacyGuard::noArchiveNotice(qint64 records, qint64 orphans) {
    if (records <= 0 && orphans <= 0)
        return QString();
    QStringList found;
    if (records > 0)
        found << QStringLiteral("%1 kayıt").arg(records);
    if (orphans > 0)
        found << QStringLiteral("hiçbir kayda ait olmayan %1 resim").arg(orphans);
    return QStringLiteral("Arşivde saklanmaması gereken belge resimleri var (%1); imha etmek için "
                          "\"Tanımlamalar > Resim İmhası\" komutunu ya da \"zenotra "
                          "purge-images\" komutunu kullanın.")
        .arg(found.join(QStringLiteral(", ")));
}

// Examples: image days 30 and record days 0 trim at 30 days; 30 and 10 trim at 10; 0 and 90 trim
// at 90; 0 and 0 trim nothing.
void PrivacyGuard::trimLogs() {
    // The shorter of the two rules: a log line may name an image or a record.
    int days = m_settings.imageRetentionDays;
    if (m_settings.recordRetentionDays > 0 && (days == 0 || m_settings.recordRetentionDays < days))
        days = m_settings.recordRetentionDays;
    if (days == 0)
        return;
    const QDate firstKept = RetentionRule{days}.firstKept(m_now().date());
    const QString config = m_store.programFolder() + QStringLiteral("Config/");
    for (const char* name : {"OCRLog.txt", "ZenotraLog.txt", "ZenotraLog.txt.old"})
        LogRetention::trim(config + QString::fromLatin1(name), firstKept);
}

// Runs special-category clearing first, then the retention purge with sweepUnnamed set, then the
// counts for the no-archive notice, all on the same connection.
QStringList PrivacyGuard::databaseSteps(const QString& connectionName) {
    QStringList notes;
    clearSpecialCategory(connectionName);
    // Images no record names belong to no guest the clerk could find: with no
    // rule set they would stay forever.
    const Result result = purge(retentionSelection(), connectionName, {}, true);
    if (!result.recordFile.isEmpty())
        notes << purgedText(result);
    const QString notice =
        noArchiveNotice(noArchiveImages(connectionName), orphanedImages(connectionName).size());
    if (!notice.isEmpty())
        notes << notice;
    return notes;
}

// The file steps, which need no database, run first; the database steps are skipped when purgeToo
// is false or the records are not connected.
QStringList PrivacyGuard::startUp(bool purgeToo) {
    QStringList notes;
    // tightenFiles has already put its text on the status line; that text is taken back as a note.
    if (tightenFiles() > 0)
        notes << m_workspace.status();
    emptyTemp();
    trimLogs();
    // A database that did not open has been reported by the start-up.
    if (purgeToo && m_records.isConnected()) {
        // Any std::exception from the database steps is logged, and the notes gathered so far are
        // still shown and returned.
        try {
            notes << databaseSteps();
        } catch (const std::exception& e) {
            // The records stay as they are; the program still starts.
            qCWarning(lcPrivacy) << "privacy steps at start-up failed:" << e.what();
        }
    }
    for (const QString& note : std::as_const(notes))
        m_workspace.ShowStatus(note);
    return notes;
}

} // namespace zenotra
