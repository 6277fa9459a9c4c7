/*
 * Tests the privacy rules of the record program against a throwaway program folder from
 * RecordTestEnv. It covers retention dates, purges of archived ID images and whole records, and
 * the sweep of archive files that no record names. It also covers removal of dead reads' temp
 * folders, tightening of file permissions, the destruction record and log trimming. Helpers in the
 * anonymous namespace seed KIMLIK with five guests whose dates sit at fixed offsets from kToday,
 * each with an image file in Archive/, and age files against the same clock. Most tests build a
 * PrivacyGuard with a fixed clock, ask it for a selection (by retention settings or by chosen
 * types and day), run purge, then check the disk, the KIMLIK columns and the destruction record's
 * text. ImagePurge is driven directly where batch size, journal replay or the archive-folder check
 * matter.
 */
#include "RecordTestEnv.h"

#include "acquire/ImageAcquisition.h"
#include "platform/UserAccount.h"
#include "privacy/DestructionRecord.h"
#include "privacy/ImagePurge.h"
#include "privacy/ImagePurgeForm.h"
#include "privacy/LogRetention.h"
#include "privacy/PrivacyGuard.h"
#include "privacy/PrivateFiles.h"
#include "privacy/RetentionRule.h"
#include "records/RecordBinding.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>
#endif

using namespace zenotra;

namespace {

// Fixed day that every guest date and file time below is measured from, so results do not depend
// on the real clock; the guards' clock lambdas return a time on this day.
const QDate kToday(2026, 12, 16);

// Lets the other users of the machine read `path`, as a file made by an older
// version or copied in by hand could.
bool openToOthers(const QString& path) {
#ifdef Q_OS_WIN
    // CreateWellKnownSid writes the built-in Users group's SID into the buffer and updates size;
    // SECURITY_MAX_SID_SIZE is large enough for any SID.
    DWORD size = SECURITY_MAX_SID_SIZE;
    QByteArray users(int(size), Qt::Uninitialized);
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users.data(), &size))
        return false;
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    PACL old = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // Reads the current DACL; old points into sd, so sd is freed only after the merged list has
    // been built and applied.
    if (GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &old, nullptr, &sd) != ERROR_SUCCESS)
        return false;
    // One entry granting read to the Users SID; NO_INHERITANCE keeps it on this object, so files
    // later made inside a folder do not get read access from this grant.
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_READ;
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(users.data());
    PACL opened = nullptr;
    // SetEntriesInAclW builds a new list that merges the grant into old, and the && applies it
    // only if that merge succeeded.
    bool ok = SetEntriesInAclW(1, &access, old, &opened) == ERROR_SUCCESS &&
              SetNamedSecurityInfoW(const_cast<wchar_t*>(native.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION, nullptr, nullptr, opened,
                                    nullptr) == ERROR_SUCCESS;
    LocalFree(opened);
    LocalFree(sd);
    return ok;
#else
    // POSIX: keeps the existing permission bits (07777 masks off the file-type bits of st_mode)
    // and adds read for group and others, plus search for directories, e.g. 0700 on a folder
    // becomes 0755 and 0600 on a file becomes 0644.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           ::chmod(QFile::encodeName(path).constData(),
                   (st.st_mode & 07777) | (S_ISDIR(st.st_mode) ? 055 : 044)) == 0;
#endif
}

// One seeded KIMLIK row: id, the document type stored in BELGETIPI, and the departure (COUTTARIHI)
// and entry (TARIH) days; an invalid date is stored as NULL.
struct Guest {
    qint64 id;
    const char* type;
    QDate departure;
    QDate entered;
};

// Five records, each with one archived image (the first with two):
// 1 a paper card that left 45 days ago, 2 a passport still staying,
// 3 a passport without departure entered exactly 30 days ago, 4 a passport
// with no date at all, 5 a chip card that left 6 days ago.
const QList<Guest> kGuests = {
    {1, "NÜFUS CUZDANI", QDate(2026, 11, 1), QDate(2026, 10, 31)},
    {2, "PASAPORT", QDate(2026, 12, 20), QDate(2026, 12, 15)},
    {3, "PASAPORT", QDate(), QDate(2026, 11, 16)},
    {4, "PASAPORT", QDate(), QDate()},
    {5, "KİMLİK KARTI (T.C.)", QDate(2026, 12, 10), QDate(2026, 12, 9)},
};

// Formats a day as the timestamp text the KIMLIK date columns hold, at midnight with milliseconds;
// an invalid date becomes a null QString variant, which binds as SQL NULL.
QVariant sqlDay(const QDate& d) {
    return d.isValid() ? QVariant(d.startOfDay().toString("yyyy-MM-dd HH:mm:ss.zzz"))
                       : QVariant(QMetaType::fromType<QString>());
}

// Absolute path of a guest's archive image, e.g. id 1 with side "arka" gives the folder followed
// by Archive/kimlik1arka.jpg; addGuests stores these full paths in ONYUZ and ARKAYUZ.
QString imageOf(RecordTestEnv& env, qint64 id, const char* side) {
    return env.folder() + QStringLiteral("Archive/kimlik%1%2.jpg").arg(id).arg(side);
}

// Inserts the five kGuests rows and writes a small file for each image a row names; only guest 1
// gets a back image, and the others store an empty ARKAYUZ.
void addGuests(RecordTestEnv& env) {
    QDir().mkpath(env.folder() + "Archive");
    QSqlQuery q(QSqlDatabase::database(env.recordDatabase->connect(), false));
    q.prepare("INSERT INTO KIMLIK (KIMLIKID, ADI, SOYADI, BELGETIPI, COUTTARIHI, TARIH, ONYUZ, "
              "ARKAYUZ, KANGRUBU, DINI) VALUES (?, 'GİZLİ', 'MİSAFİR', ?, ?, ?, ?, ?, '0 RH+', "
              "'İSLAM')");
    for (const Guest& g : kGuests) {
        const QString front = imageOf(env, g.id, "on");
        const QString back = g.id == 1 ? imageOf(env, g.id, "arka") : QString();
        // An empty back path is skipped, so no file is written for guests without one.
        for (const QString& path : {front, back}) {
            if (!path.isEmpty()) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("jpeg");
            }
        }
        // Binds in placeholder order: id, type, departure, entry, front, back.
        q.addBindValue(g.id);
        q.addBindValue(QString::fromUtf8(g.type));
        q.addBindValue(sqlDay(g.departure));
        q.addBindValue(sqlDay(g.entered));
        q.addBindValue(front);
        q.addBindValue(back);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

// A file in the archive last changed `age` before the clock of the tests.
QString archiveFile(RecordTestEnv& env, const QString& name, qint64 ageSeconds) {
    // The file is created only when absent, so re-aging an image already written by addGuests
    // keeps its content and its record.
    const QString path = env.folder() + "Archive/" + name;
    QFile f(path);
    if (!f.exists()) {
        f.open(QIODevice::WriteOnly);
        f.write("jpeg");
        f.close();
    }
    // setFileTime needs an open file, so the file is reopened; the time is 09:00 on kToday minus
    // ageSeconds, e.g. 40 days gives 09:00 forty days earlier.
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime(kToday, QTime(9, 0)).addSecs(-ageSeconds),
                  QFileDevice::FileModificationTime);
    return path;
}

// addGuests' images, all of them archived long ago, and beside them files no
// record names: two old ones, one just written by a read that has not saved
// its record yet, and a file that is not an archive image at all.
struct Archive {
    // Unnamed image 40 days old: past a 30-day image rule and older than a day 20 days back.
    QString old40;
    // Unnamed image 10 days old: taken only by a choice with no day.
    QString old10;
    // Unnamed image 30 minutes old, which every sweep here leaves in place.
    QString fresh;
    // 40 days old but not named like an archive image, and it survives every sweep here.
    QString foreign;
};

// Seeds the guests and ages every named image to 100 days, so no named file is spared for being
// recent, then adds the four unnamed files.
Archive archiveWithUnnamedFiles(RecordTestEnv& env) {
    addGuests(env);
    const qint64 day = 24 * 60 * 60;
    for (const Guest& g : kGuests)
        archiveFile(env, QFileInfo(imageOf(env, g.id, "on")).fileName(), 100 * day);
    archiveFile(env, "kimlik1arka.jpg", 100 * day);
    return {archiveFile(env, "kimlik-900.jpg", 40 * day),
            archiveFile(env, "kimlik-901.jpg", 10 * day),
            archiveFile(env, "kimlik-902.jpg", 30 * 60), archiveFile(env, "notlar.jpg", 40 * day)};
}

// Returns the KIMLIKID values matching a raw SQL condition in ascending order, so they compare
// directly with the sorted id lists of the data rows.
QList<qint64> ids(const QString& where, RecordTestEnv& env) {
    QSqlQuery q(QSqlDatabase::database(env.recordDatabase->connect(), false));
    q.exec("SELECT KIMLIKID FROM KIMLIK WHERE " + where + " ORDER BY KIMLIKID");
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

} // namespace

// Each slot with a _data partner runs once per row added there, and most slots build their own
// RecordTestEnv, so no state is carried from one test to the next.
class TestPrivacy : public QObject {
    Q_OBJECT
private slots:
    void retentionRule_data();
    void retentionRule();
    void purgeSelects_data();
    void purgeSelects();
    void interruptedPurgeDeletesOnlyCommittedFiles();
    void purgeDeletesOnlyArchivedFiles_data();
    void purgeDeletesOnlyArchivedFiles();
    void copiedProgramFolderPurgesOnlyItsOwnImages();
    void unnamedArchiveImagesAreSwept_data();
    void unnamedArchiveImagesAreSwept();
    void startUpSweepsUnnamedImages();
    void deadReadsFolderGoesAtTheNextStart_data();
    void deadReadsFolderGoesAtTheNextStart();
    void purgeFormCountsWithoutChangingAnything();
    void purgeFormDestroysTheChosenTypes();
    void specialCategoryStoredOnlyWhenKept_data();
    void specialCategoryStoredOnlyWhenKept();
    void backupsArePurgedByTheSameRules();
    void openFilesAreTightenedOnce();
    void newFilesArePrivateFromTheStart();
    void destructionRecordPdfHoldsNoGuestData();
    void destructionRecordNamesTheSystemAccount();
    void logLinesPastRetentionAreDropped();
};

// Rows around a 30-day limit: a start day exactly 30 days back counts as expired and 29 days does
// not; a limit of 0 and a missing start day never expire.
void TestPrivacy::retentionRule_data() {
    QTest::addColumn<QDate>("departure");
    QTest::addColumn<QDate>("entered");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("expired");
    const QDate d = kToday;
    QTest::newRow("day before the boundary") << d.addDays(-29) << d.addDays(-40) << 30 << false;
    QTest::newRow("boundary day") << d.addDays(-30) << d.addDays(-40) << 30 << true;
    QTest::newRow("departure counts, not entry") << d.addDays(-5) << d.addDays(-400) << 30 << false;
    QTest::newRow("no departure: entry counts") << QDate() << d.addDays(-30) << 30 << true;
    QTest::newRow("departure in the future") << d.addDays(3) << d.addDays(-400) << 1 << false;
    QTest::newRow("limit 0 keeps") << d.addDays(-4000) << d.addDays(-4000) << 0 << false;
    QTest::newRow("no date at all") << QDate() << QDate() << 1 << false;
}

// startDay takes the departure when it is valid and the entry otherwise, as the "departure counts"
// and "no departure" rows require; expired then judges that day against kToday.
void TestPrivacy::retentionRule() {
    QFETCH(QDate, departure);
    QFETCH(QDate, entered);
    QFETCH(int, days);
    QFETCH(bool, expired);
    QCOMPARE(RetentionRule{days}.expired(RetentionRule::startDay(departure, entered), kToday),
             expired);
}

// Traced on kGuests: with a 30-day image rule, guest 1 (45 days) and guest 3 (30 days, the
// boundary) lose their images; at 31 days only guest 1 does. With both rules, guest 1 passes the
// 40-day record rule and is removed whole, so it is not also listed as image-only, while guests 3
// (30 days) and 5 (6 days) pass the 5-day image rule. Guest 2 departs in the future and guest 4
// has no date.
void TestPrivacy::purgeSelects_data() {
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QDate>("before");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("imageDays");
    QTest::addColumn<int>("recordDays");
    QTest::addColumn<QList<qint64>>("imagesGone");  // records kept without images
    QTest::addColumn<QList<qint64>>("recordsGone"); // records deleted with their images
    QTest::newRow("image retention, boundary day included")
        << QStringList() << QDate() << false << 30 << 0 << QList<qint64>{1, 3} << QList<qint64>{};
    QTest::newRow("image retention a day longer")
        << QStringList() << QDate() << false << 31 << 0 << QList<qint64>{1} << QList<qint64>{};
    QTest::newRow("record retention takes the images too")
        << QStringList() << QDate() << false << 0 << 30 << QList<qint64>{} << QList<qint64>{1, 3};
    QTest::newRow("both rules") << QStringList() << QDate() << false << 5 << 40
                                << QList<qint64>{3, 5} << QList<qint64>{1};
    QTest::newRow("chosen types") << QStringList{"NÜFUS CUZDANI", "KİMLİK KARTI (T.C.)"} << QDate()
                                  << true << 0 << 0 << QList<qint64>{1, 5} << QList<qint64>{};
    // Before a day 15 days back, only guest 3 qualifies among the passports: guest 2 started
    // later, and guest 4 has no day to compare.
    QTest::newRow("chosen type before a day")
        << QStringList{"PASAPORT"} << QDate(2026, 12, 1) << true << 0 << 0 << QList<qint64>{3}
        << QList<qint64>{};
    QTest::newRow("nothing chosen, limits 0")
        << QStringList() << QDate() << false << 0 << 0 << QList<qint64>{} << QList<qint64>{};
}

// Runs one purge through ImagePurge directly, then checks the outcome lists, the files, the
// emptied image columns, the version stamp, the row count and that a clean finish leaves no
// journal.
void TestPrivacy::purgeSelects() {
    QFETCH(QStringList, types);
    QFETCH(QDate, before);
    QFETCH(bool, chosen);
    QFETCH(int, imageDays);
    QFETCH(int, recordDays);
    QFETCH(QList<qint64>, imagesGone);
    QFETCH(QList<qint64>, recordsGone);
    RecordTestEnv env;
    addGuests(env);
    ImagePurge purge(env.recordDatabase->connect(), env.folder() + "journal");
    purge.setArchiveFolders({env.folder() + "Archive/"});
    purge.setBatchSize(2); // several batches over five records
    ImagePurge::Selection s;
    s.types = types;
    s.before = before;
    s.chosen = chosen;
    s.images.days = imageDays;
    s.records.days = recordDays;
    s.today = kToday;
    const ImagePurge::Outcome outcome = purge.run(s);

    QCOMPARE(outcome.imageRecords, imagesGone);
    QCOMPARE(outcome.removedRecords, recordsGone);
    for (const Guest& g : kGuests) {
        // A removed record loses its files too, so a file must exist exactly when its id is in
        // neither list.
        const bool gone = imagesGone.contains(g.id) || recordsGone.contains(g.id);
        QCOMPARE(QFile::exists(imageOf(env, g.id, "on")), !gone);
        if (g.id == 1)
            QCOMPARE(QFile::exists(imageOf(env, g.id, "arka")), !gone);
    }
    // Removed rows no longer exist, so only the image-only clears can match the empty columns.
    QCOMPARE(ids("ONYUZ = '' AND ARKAYUZ = ''", env), imagesGone);
    // A new stamp, so a desk still showing the images cannot save them back
    // unasked, and the other desks' lists see the change.
    QCOMPARE(ids("COALESCE(SURUM, 0) > 0", env), imagesGone);
    // Compared with the seeded count minus the records removed, e.g. 5 - 1 = 4 in the both-rules
    // row.
    QCOMPARE(env.count(), kGuests.size() - recordsGone.size());
    QVERIFY(!QFile::exists(env.folder() + "journal"));
}

void TestPrivacy::interruptedPurgeDeletesOnlyCommittedFiles() {
    RecordTestEnv env;
    addGuests(env);
    // A purge killed after committing record 3's batch and before deleting
    // its file; record 2's batch never committed.
    env.sql("UPDATE KIMLIK SET ONYUZ = '' WHERE KIMLIKID = 3");
    QFile journal(env.folder() + "journal");
    QVERIFY(journal.open(QIODevice::WriteOnly));
    // Journal lines are "id<TAB>path", one per image, in the order the batches were written.
    journal.write(
        ("3\t" + imageOf(env, 3, "on") + "\n2\t" + imageOf(env, 2, "on") + "\n").toUtf8());
    journal.close();

    ImagePurge purge(env.recordDatabase->connect(), journal.fileName());
    purge.setArchiveFolders({env.folder() + "Archive/"});
    // Replay deletes a journaled file only when its record no longer names it: record 3's ONYUZ is
    // already empty and record 2 still names its image, so one file goes and the count is 1.
    QCOMPARE(purge.finishInterrupted(), qint64(1));
    QVERIFY(!QFile::exists(imageOf(env, 3, "on")));
    QVERIFY(QFile::exists(imageOf(env, 2, "on")));
    // The journal is removed once replay has finished.
    QVERIFY(!journal.exists());
}

void TestPrivacy::purgeDeletesOnlyArchivedFiles_data() {
    // What one edited record names (on a shared server anyone who may write
    // KIMLIK could), as the record keeps it; "@" stands for the program
    // folder. `target` is the file that must survive, or go.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("relative to the archive") << "kimlik7.jpg"
                                             << "@Archive/kimlik7.jpg" << true;
    QTest::newRow("an old record's full path") << "@Archive/kimlik7.jpg"
                                               << "@Archive/kimlik7.jpg" << true;
    QTest::newRow("a file outside the archive") << "@Config/Zenotra.keep"
                                                << "@Config/Zenotra.keep" << false;
    QTest::newRow("climbing out of the archive") << "../Config/Zenotra.keep"
                                                 << "@Config/Zenotra.keep" << false;
    QTest::newRow("climbing out of a full path") << "@Archive/../Config/Zenotra.keep"
                                                 << "@Config/Zenotra.keep" << false;
    QTest::newRow("a link in the archive to a file outside") << "kimlik-link.jpg"
                                                             << "@Config/Zenotra.keep" << false;
    QTest::newRow("through a linked folder in the archive") << "disari/Zenotra.keep"
                                                            << "@Config/Zenotra.keep" << false;
    // The archive root lies on the archive path, yet it is the folder itself and must be refused
    // as well.
    QTest::newRow("the archive folder itself") << "@Archive"
                                               << "@Archive" << false;
}

// Builds a program folder with one archive image and one file in Config, stores the row's path in
// ONYUZ, and purges every passport through PrivacyGuard; the target on disk and the refused and
// deleted counts are then checked.
void TestPrivacy::purgeDeletesOnlyArchivedFiles() {
    QFETCH(QString, stored);
    QFETCH(QString, target);
    QFETCH(bool, deleted);
    RecordTestEnv env;
    const QString home = env.folder();
    // "@" is replaced in both strings, so rows that ask for a full path get an absolute one.
    stored.replace("@", home);
    target.replace("@", home);
    QVERIFY(QDir().mkpath(home + "Archive"));
    QVERIFY(QDir().mkpath(home + "Config"));
    for (const char* name : {"Archive/kimlik7.jpg", "Config/Zenotra.keep"}) {
        QFile f(home + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
    }
    // Only the link rows need the symlinks: kimlik-link.jpg points at the Config file and disari
    // at the Config folder.
    if (stored.contains("link") || stored.contains("disari")) {
#ifdef Q_OS_WIN
        QSKIP("links need privileges on Windows");
#else
        QVERIFY(QFile::link(home + "Config/Zenotra.keep", home + "Archive/kimlik-link.jpg"));
        QVERIFY(QFile::link(home + "Config", home + "Archive/disari"));
#endif
    }
    // The stored path is spliced into the SQL text; none of the row values contain a quote.
    env.sql("INSERT INTO KIMLIK (KIMLIKID, BELGETIPI, TARIH, ONYUZ) VALUES (1, 'PASAPORT', "
            "'2026-01-01 00:00:00.000', '" +
            stored + "')");
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace,
                       [] { return QDateTime(kToday, QTime(9, 0)); });

    // commandSelection with an invalid day chooses every passport whatever its dates.
    const PrivacyGuard::Result result = guard.purge(guard.commandSelection({"PASAPORT"}, {}));
    QCOMPARE(QFileInfo::exists(target), !deleted);
    // The row names exactly one path, so one of refused and images is 1 and the other is 0.
    QCOMPARE(result.outcome.refused, qint64(deleted ? 0 : 1));
    QCOMPARE(result.outcome.images, qint64(deleted ? 1 : 0));
    // The record no longer names it either way.
    QCOMPARE(env.sql("SELECT ONYUZ FROM KIMLIK").toString(), QString());
    // recordFile is the destruction record's text file; it has a refused-count line only when
    // something was refused.
    QFile record(result.recordFile);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(record.readAll())
                 .contains(QStringLiteral("Arşiv klasörü dışını gösterdiği için silinmeyen "
                                          "dosya sayısı: 1")),
             !deleted);

    // The journal of an interrupted purge names files as the records did: its
    // replay refuses the same.
    if (!deleted) {
        QFile journal(guard.journalFile());
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(("1\t" + stored + "\n").toUtf8());
        journal.close();
        // Replay uses the guard's own journal path and archive folders, so it checks paths the
        // same way the purge did; 0 means it deleted nothing.
        ImagePurge replay(env.recordDatabase->connect(), guard.journalFile());
        replay.setArchiveFolders(guard.archiveFolders());
        QCOMPARE(replay.finishInterrupted(), qint64(0));
        QVERIFY(QFileInfo::exists(target));
    }
}

void TestPrivacy::copiedProgramFolderPurgesOnlyItsOwnImages() {
    // A program folder copied elsewhere holds the original's records: older
    // ones name the original's images by their full path, newer ones their
    // own archive's by a relative one.
    RecordTestEnv original;
    RecordTestEnv copy;
    for (RecordTestEnv* env : {&original, &copy}) {
        QVERIFY(QDir().mkpath(env->folder() + "Archive"));
        for (const char* name : {"kimlik1.jpg", "kimlik2.jpg"}) {
            QFile f(env->folder() + "Archive/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("jpeg");
        }
    }
    // Row 1 is an absolute path into the original folder, outside the copy's archive; row 2 is
    // relative and resolves inside the copy's archive.
    copy.sql("INSERT INTO KIMLIK (KIMLIKID, BELGETIPI, TARIH, ONYUZ) VALUES "
             "(1, 'PASAPORT', '2026-01-01 00:00:00.000', '" +
             original.folder() +
             "Archive/kimlik1.jpg'), "
             "(2, 'PASAPORT', '2026-01-01 00:00:00.000', 'kimlik2.jpg')");
    PrivacyGuard guard(copy.store, copy.settings, *copy.recordDatabase, copy.workspace,
                       [] { return QDateTime(kToday, QTime(9, 0)); });
    const PrivacyGuard::Result result = guard.purge(guard.commandSelection({"PASAPORT"}, {}));

    // Only row 1 is refused, and row 2's file in the copy is deleted.
    QCOMPARE(result.outcome.refused, qint64(1));
    // Neither of the original folder's files is touched by the copy's purge.
    QVERIFY(QFile::exists(original.folder() + "Archive/kimlik1.jpg"));
    QVERIFY(QFile::exists(original.folder() + "Archive/kimlik2.jpg"));
    QVERIFY(!QFile::exists(copy.folder() + "Archive/kimlik2.jpg"));
    QVERIFY(QFile::exists(copy.folder() + "Archive/kimlik1.jpg"));
}

void TestPrivacy::unnamedArchiveImagesAreSwept_data() {
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QDate>("before");
    QTest::addColumn<int>("imageDays");
    QTest::addColumn<QStringList>("gone"); // of the files no record names
    // A type no record has: only the files without a record go.
    QTest::newRow("clerk's choice, any day")
        << true << QDate() << 0 << QStringList{"old40", "old10"};
    // A day 20 days back spares old10, last changed 10 days ago.
    QTest::newRow("clerk's choice before a day")
        << true << kToday.addDays(-20) << 0 << QStringList{"old40"};
    // With nothing chosen, the 30-day image rule judges unnamed files by their modification day:
    // old40 goes and old10 stays.
    QTest::newRow("image retention counts from the file's day")
        << false << QDate() << 30 << QStringList{"old40"};
    // Neither a choice nor a rule: nothing is swept and no destruction record is written.
    QTest::newRow("no rule, nothing chosen") << false << QDate() << 0 << QStringList{};
}

// The guard purges either by the clerk's choice of a type no guest has or by the retention
// settings; swept unnamed files are counted in outcome.orphans.
void TestPrivacy::unnamedArchiveImagesAreSwept() {
    QFETCH(bool, chosen);
    QFETCH(QDate, before);
    QFETCH(int, imageDays);
    QFETCH(QStringList, gone);
    RecordTestEnv env;
    const Archive files = archiveWithUnnamedFiles(env);
    // Set before retentionSelection reads it below.
    env.settings.imageRetentionDays = imageDays;
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace,
                       [] { return QDateTime(kToday, QTime(9, 0)); });
    const ImagePurge::Selection selection =
        chosen ? guard.commandSelection({"VİZE"}, before) : guard.retentionSelection();
    const PrivacyGuard::Result result = guard.purge(selection);

    QCOMPARE(result.outcome.orphans, qint64(gone.size()));
    QCOMPARE(QFile::exists(files.old40), !gone.contains("old40"));
    QCOMPARE(QFile::exists(files.old10), !gone.contains("old10"));
    QVERIFY(QFile::exists(files.fresh));
    QVERIFY(QFile::exists(files.foreign));
    // Named files go only by their record's rule.
    QVERIFY(QFile::exists(imageOf(env, 2, "on")));
    QVERIFY(QFile::exists(imageOf(env, 4, "on")));
    // In the retention row guests 1 and 3 also lose their images, so the rows still naming a front
    // image number five minus imageRecords.
    QCOMPARE(ids("ONYUZ <> ''", env).size(), kGuests.size() - result.outcome.imageRecords.size());
    // When nothing is removed no destruction record is written, shown by an empty recordFile.
    if (gone.isEmpty()) {
        QVERIFY(result.recordFile.isEmpty());
        return;
    }
    QFile record(result.recordFile);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(record.readAll())
                .contains(QStringLiteral("Hiçbir kayda ait olmayan, arşivden silinen resim "
                                         "sayısı: %1")
                              .arg(gone.size())));
}

void TestPrivacy::startUpSweepsUnnamedImages() {
    // No retention rule is set: without the start-up sweep the files no record
    // names would stay forever.
    RecordTestEnv env;
    const Archive files = archiveWithUnnamedFiles(env);
    // Guest 1's type is put on the no-archive list.
    env.settings.noArchiveTypes = QStringList{"NÜFUS CUZDANI"};
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace,
                       [] { return QDateTime(kToday, QTime(9, 0)); });
    // databaseSteps runs the start-up work and returns its notes as text; two are expected here.
    const QStringList notes = guard.databaseSteps();
    QCOMPARE(notes.size(), 2);
    // The two swept images are old40 and old10; no record is removed.
    QVERIFY2(notes.first().startsWith(QStringLiteral("Saklama süresi dolan 2 resim ve 0 kayıt")),
             qPrintable(notes.first()));
    QVERIFY2(notes.last().contains(QStringLiteral("(1 kayıt)")), qPrintable(notes.last()));
    QVERIFY(!QFile::exists(files.old40));
    QVERIFY(!QFile::exists(files.old10));
    // A read may not have saved the record naming a fresh file yet.
    QVERIFY(QFile::exists(files.fresh));
    QVERIFY(QFile::exists(files.foreign));
    // Every named front image is still there after start-up, guest 1's included.
    for (const Guest& g : kGuests)
        QVERIFY(QFile::exists(imageOf(env, g.id, "on")));
    // After the sweep, orphanedImages finds nothing left to report, as fresh and foreign are not
    // counted.
    QVERIFY(guard.orphanedImages().isEmpty());
}

void TestPrivacy::deadReadsFolderGoesAtTheNextStart_data() {
    QTest::addColumn<QString>("reader"); // who holds the folder's lock
    QTest::addColumn<bool>("removed");
    // The folder is seconds old in every row: its age tells nothing.
    QTest::newRow("a killed read's") << "dead" << true;
    QTest::newRow("a live read's") << "live" << false;
    QTest::newRow("made this moment, its lock not yet") << "none" << false;
}

// Makes a read folder in the guard's temp folder holding a page image, sets up its lock per row,
// then checks whether emptyTemp removes it.
void TestPrivacy::deadReadsFolderGoesAtTheNextStart() {
    QFETCH(QString, reader);
    QFETCH(bool, removed);
    RecordTestEnv env;
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace);
    const QString folder = guard.tempFolder() + "okuma-abc123";
    QVERIFY(QDir().mkpath(folder));
    QFile page(folder + "/Sayfa1.jpg");
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("T.C. kimlik kartı");
    page.close();
    // The lock file takes the name ImageAcquisition uses, so emptyTemp finds it.
    const QString lockPath = folder + "/" + ImageAcquisition::readLockName();
    QLockFile live(lockPath);
    if (reader != "none")
        QVERIFY(live.tryLock(0));
    if (reader == "dead") {
        // The lock as a process that was killed left it.
        QFile held(lockPath);
        QVERIFY(held.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = held.readAll().split('\n');
        held.close();
        live.unlock();
        QProcess ended;
        // Given no argument, purge_runner returns 2 before touching any folder; it serves only as
        // a process that has just ended, and its id replaces this process's in the lock.
        ended.start(QStringLiteral(ZENOTRA_BIN_DIR "/purge_runner"), {});
        QVERIFY(ended.waitForStarted(30000));
        // The id is read while the process runs; once it has finished, the id names no running
        // process.
        lines[0] = QByteArray::number(ended.processId());
        QVERIFY(ended.waitForFinished(30000));
        // Writing the saved lines back recreates the lock with the dead id and the other lines
        // unchanged.
        QVERIFY(held.open(QIODevice::WriteOnly));
        held.write(lines.join('\n'));
        held.close();
    }

    guard.emptyTemp();
    QCOMPARE(QFileInfo::exists(folder), !removed);
}

// Lets the form count in the background, changes its choices and day, and checks the totals
// without ever confirming a purge.
void TestPrivacy::purgeFormCountsWithoutChangingAnything() {
    RecordTestEnv env;
    const Archive files = archiveWithUnnamedFiles(env);
    env.settings.noArchiveTypes = QStringList{"NÜFUS CUZDANI", "KİMLİK KARTI (T.C.)"};
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace,
                       [] { return QDateTime(kToday, QTime(9, 0)); });
    ImagePurgeForm form(guard, env.recordDatabase->connect());
    QSignalSpy counted(&form, &ImagePurgeForm::counted);
    form.recount();
    // recount reports through the counted signal; the wait returns false if no signal comes within
    // ten seconds.
    QVERIFY(counted.wait(10000));
    // The no-archive types chosen, the passports listed beside them.
    QStringList listed;
    for (const ImagePurgeForm::Type& type : form.types())
        listed << QStringLiteral("%1 %2/%3 %4")
                      .arg(type.name)
                      .arg(type.tally.records)
                      .arg(type.tally.images)
                      .arg(type.chosen ? "x" : "-");
    // Guest 1 has two images, guest 5 one, and the three passports one each; the two no-archive
    // types start chosen.
    QCOMPARE(listed,
             (QStringList{"NÜFUS CUZDANI 1/2 x", "KİMLİK KARTI (T.C.) 1/1 x", "PASAPORT 3/3 -"}));
    // The unnamed old40 and old10; fresh and notlar.jpg are not counted.
    QCOMPARE(form.orphans(), qint64(2));
    // The chosen types' images plus the unnamed ones: 2 + 1 + 2 = 5; choosing the passports at
    // index 2 adds their 3.
    QCOMPARE(form.imagesToRemove(), qint64(2 + 1 + 2));
    form.setChosen(2, true);
    QCOMPARE(form.imagesToRemove(), qint64(2 + 1 + 3 + 2));

    // A day: records that started before it (3 and 1), files changed before it.
    form.setBefore(kToday.addDays(-20));
    // setBefore starts a new count, so the test waits for counted again.
    QVERIFY(counted.wait(10000));
    QCOMPARE(form.recordsToClear(), qint64(2));
    // Guest 1's two images, guest 3's one and old40 alone, since old10 changed 10 days ago: 2 + 1
    // + 1 = 4; guest 5 left only 6 days ago.
    QCOMPARE(form.imagesToRemove(), qint64(2 + 1 + 1));
    QVERIFY(form.canPurge());

    // The clerk closes without confirming: every file and path is still there.
    QCOMPARE(ids("ONYUZ <> ''", env).size(), kGuests.size());
    for (const QString& path : {files.old40, files.old10, imageOf(env, 1, "arka")})
        QVERIFY(QFile::exists(path));
    // No destruction record file was written in Config.
    QVERIFY(QDir(env.folder() + "Config").entryList({"ImhaTutanagi-*"}).isEmpty());
}

// Purges through the form with only guest 1's type chosen, then checks the outcome, the progress
// and the files.
void TestPrivacy::purgeFormDestroysTheChosenTypes() {
    RecordTestEnv env;
    const Archive files = archiveWithUnnamedFiles(env);
    env.settings.noArchiveTypes = QStringList{"NÜFUS CUZDANI"};
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace,
                       [] { return QDateTime(kToday, QTime(9, 0)); });
    ImagePurgeForm form(guard, env.recordDatabase->connect());
    QSignalSpy counted(&form, &ImagePurgeForm::counted);
    form.recount();
    QVERIFY(counted.wait(10000));
    QSignalSpy progress(&form, &ImagePurgeForm::progress);
    QSignalSpy purged(&form, &ImagePurgeForm::purged);
    form.purge();
    // purge runs in the background and ends with the purged signal.
    QVERIFY(purged.wait(10000));
    QCOMPARE(form.outcome().imageRecords, QList<qint64>{1});
    QCOMPARE(form.outcome().orphans, qint64(2));
    // The last progress signal carries done and total as two qint64 values, 4 and 4 here: guest
    // 1's two images plus the two unnamed files.
    QCOMPARE(progress.last(), (QList<QVariant>{qint64(4), qint64(4)}));
    QVERIFY(!QFile::exists(imageOf(env, 1, "arka")));
    QVERIFY(!QFile::exists(files.old10));
    QVERIFY(QFile::exists(files.fresh));
    // Guest 5's type is not chosen in this test, so its image stays.
    QVERIFY(QFile::exists(imageOf(env, 5, "on")));
    QVERIFY(QFile::exists(form.recordFile()));
    QVERIFY(form.recordFile().startsWith(env.folder() + "Config/ImhaTutanagi-"));
    // canPurge is false once the purge has run.
    QVERIFY(!form.canPurge());
}

void TestPrivacy::specialCategoryStoredOnlyWhenKept_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("off (default)") << false;
    QTest::newRow("on") << true;
}

// Saves one record through the edit panel and checks that the blood group reaches KIMLIK only when
// keepSpecialCategory is on, while the name is stored either way.
void TestPrivacy::specialCategoryStoredOnlyWhenKept() {
    QFETCH(bool, keep);
    RecordTestEnv env;
    env.settings.keepSpecialCategory = keep;
    env.table->openRecords();
    env.panel().setText("EDIT_ADI", "AYŞE");
    env.panel().setText("EDIT_KANGRUBU", "0 RH+");
    env.binding->SaveRecord();
    // The clerk still sees what was read.
    QCOMPARE(env.panel().text("EDIT_KANGRUBU"), QStringLiteral("0 RH+"));
    QCOMPARE(env.sql("SELECT KANGRUBU FROM KIMLIK").toString(),
             keep ? QStringLiteral("0 RH+") : QString());
    QCOMPARE(env.sql("SELECT ADI FROM KIMLIK").toString(), QStringLiteral("AYŞE"));
}

void TestPrivacy::backupsArePurgedByTheSameRules() {
    RecordTestEnv env;
    addGuests(env);
    const QString backup = env.folder() + "Yedek/Pzt/MIRAVKIMLIK.sqlite";
    // A backup folder relative to the program folder.
    env.store.write(Keys::BackupFolder.sectionName(), Keys::BackupFolder.keyName(), "Yedek/");
    QVERIFY(QDir().mkpath(env.folder() + "Yedek/Pzt"));
    // The connection is closed before the database file is copied.
    env.recordDatabase->disconnect();
    QVERIFY(QFile::copy(env.folder() + "db/MIRAVKIMLIK.sqlite", backup));

    // The 40-day record rule removes guest 1 alone (45 days), and the 0-day image rule removes no
    // images.
    env.settings.imageRetentionDays = 0;
    env.settings.recordRetentionDays = 40;
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace,
                       [] { return QDateTime(kToday, QTime(9, 0)); });
    // The backup check below expects no KANGRUBU or DINI value left after this call.
    guard.clearSpecialCategory();
    const PrivacyGuard::Result result = guard.purge(guard.retentionSelection());
    QCOMPARE(result.outcome.removedRecords, QList<qint64>{1});

    {
        // Its own connection name and an inner scope: db and q are destroyed before removeDatabase
        // runs, so the connection is no longer in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "backup-check");
        db.setDatabaseName(backup);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT COUNT(*), SUM(KIMLIKID = 1), COUNT(KANGRUBU), COUNT(DINI) "
                       "FROM KIMLIK"));
        QVERIFY(q.next());
        // Four rows left, none of them id 1.
        QCOMPARE(q.value(0).toInt(), 4);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), 0);
        QCOMPARE(q.value(3).toInt(), 0);
    }
    QSqlDatabase::removeDatabase("backup-check");
    // A backup names the live archive's files: the purge of a copy deletes none.
    QVERIFY(QFile::exists(imageOf(env, 2, "on")));
}

// Opens four paths to other users, checks that tightenFiles closes them and everything else under
// the program folder, and that a second run finds nothing.
void TestPrivacy::openFilesAreTightenedOnce() {
    RecordTestEnv env;
    QVERIFY(QDir().mkpath(env.folder() + "Archive/2026/12"));
    QFile image(env.folder() + "Archive/2026/12/kimlik1.jpg");
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.close();
    env.store.write("Gizlilik", "Resim Saklama Suresi (Gun)", "0");
    env.recordDatabase->connect();
    const QStringList opened{env.folder() + "Archive", env.folder() + "Archive/2026/12",
                             image.fileName(), env.store.settingsFile()};
    // Each path must count as open before the guard runs, so the later check shows a change.
    for (const QString& path : opened) {
        QVERIFY2(openToOthers(path), qPrintable(path));
        QVERIFY2(PrivateFiles::isOpen(path), qPrintable(path));
    }

    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace);
    // tightenFiles returns how many entries it changed, at least the four opened here.
    QVERIFY(guard.tightenFiles() >= opened.size());
    QVERIFY(env.workspace.status().startsWith(QStringLiteral("Gizlilik: ")));
    QDirIterator it(env.folder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith("/keys") || path.contains("/keys/"))
            continue; // the secret store keeps its own folder
        QVERIFY2(!PrivateFiles::isOpen(path), qPrintable(path));
    }
    // A second run finds nothing left to change.
    QCOMPARE(guard.tightenFiles(), 0);
}

// Checks that a file made after tightenFiles and restrictNewFiles is private without another pass.
void TestPrivacy::newFilesArePrivateFromTheStart() {
#ifdef Q_OS_WIN
    // wine_get_version is exported only by Wine's ntdll, so finding it tells Wine from Windows.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        QSKIP("Wine does not give a new file the inheritable entries of its folder's access "
              "list; Windows does");
#endif
    RecordTestEnv env;
    QVERIFY(QDir().mkpath(env.folder() + "Archive"));
    QVERIFY(openToOthers(env.folder() + "Archive"));
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace);
    guard.tightenFiles();
    // As the program does at start (POSIX: the creation mask; Windows: nothing,
    // a file made in a private folder inherits its list).
    PrivateFiles::restrictNewFiles();
    QFile later(env.folder() + "Archive/kimlik2.jpg");
    QVERIFY(later.open(QIODevice::WriteOnly));
    later.close();
    QVERIFY(!PrivateFiles::isOpen(later.fileName()));
}

// Runs a 30-day image purge at 09:05:07 and reads the PDF record with pdftotext; the record must
// hold the summary and none of the guest data.
void TestPrivacy::destructionRecordPdfHoldsNoGuestData() {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed (poppler-utils)");
    RecordTestEnv env;
    addGuests(env);
    env.settings.imageRetentionDays = 30;
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace,
                       [] { return QDateTime(kToday, QTime(9, 5, 7)); });
    const PrivacyGuard::Result result = guard.purge(guard.retentionSelection());
    // The record's file name carries the clock's date and time, so the fixed clock fixes the name.
    QCOMPARE(result.recordFile, env.folder() + "Config/ImhaTutanagi-20261216-090507.txt");
    const QString pdf = env.folder() + "Config/ImhaTutanagi-20261216-090507.pdf";
    QVERIFY(QFile::exists(pdf));
    QProcess p;
    // The "-" argument sends the extracted text to standard output.
    p.start(pdftotext, {"-enc", "UTF-8", pdf, "-"});
    QVERIFY(p.waitForFinished(30000));
    // simplified collapses line breaks and runs of spaces, so phrases split across PDF lines still
    // match.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    // Three images: guest 1's two and guest 3's one, the records past the 30-day rule.
    for (const QString& wanted :
         {QStringLiteral("İmha Tutanağı"), QStringLiteral("Tarih ve saat: 16.12.2026 09:05:07"),
          QStringLiteral("İşlemi yapan: ") + DestructionRecord::systemUser(),
          QStringLiteral("resim saklama süresi 30 gün"),
          QStringLiteral("İmha edilen resim sayısı: 3"),
          QStringLiteral("Resimleri imha edilen kayıtlar: 1, 3")})
        QVERIFY2(text.contains(wanted), qPrintable(wanted + " not in: " + text));
    QFile txt(result.recordFile);
    QVERIFY(txt.open(QIODevice::ReadOnly));
    const QString plain = QString::fromUtf8(txt.readAll());
    // The guest names, an image file name and the blood group text must appear in neither the PDF
    // nor the text file.
    for (const QString& guest : {QStringLiteral("GİZLİ"), QStringLiteral("MİSAFİR"),
                                 QStringLiteral("kimlik1on"), QStringLiteral("RH")}) {
        QVERIFY(!text.contains(guest));
        QVERIFY(!plain.contains(guest));
    }
}

// A purge run where the environment names no user (a service, a cron job, a
// stripped session) still says who did it.
void TestPrivacy::destructionRecordNamesTheSystemAccount() {
    // Each variable is saved only if it is set, then removed; the guard restores the saved ones on
    // exit, and those that were unset stay unset.
    QHash<QByteArray, QByteArray> saved;
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        if (qEnvironmentVariableIsSet(name))
            saved.insert(name, qgetenv(name));
        qunsetenv(name);
    }
    const auto restore = qScopeGuard([&saved] {
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            qputenv(it.key().constData(), it.value());
    });
    RecordTestEnv env;
    addGuests(env);
    env.settings.imageRetentionDays = 30;
    PrivacyGuard guard(env.store, env.settings, *env.recordDatabase, env.workspace,
                       [] { return QDateTime(kToday, QTime(9, 5, 7)); });
    const PrivacyGuard::Result result = guard.purge(guard.retentionSelection());
    QFile txt(result.recordFile);
    QVERIFY(txt.open(QIODevice::ReadOnly));
    const QString plain = QString::fromUtf8(txt.readAll());
    // UserAccount::name must still give a name with these variables gone, and the record must name
    // that account.
    QVERIFY2(plain.contains(QStringLiteral("İşlemi yapan: ") + UserAccount::name() + u'\n'),
             qPrintable(plain));
    QVERIFY(!plain.contains(QStringLiteral("bilinmiyor")));

    // Another destruction in the same second leaves this record as it is.
    DestructionRecord again;
    again.when = QDateTime(kToday, QTime(9, 5, 7));
    const QString second = again.write(env.folder() + "Config/");
    QCOMPARE(second, env.folder() + "Config/ImhaTutanagi-20261216-090507-2.txt");
    // Reopened to read the first record again from its start.
    txt.close();
    QVERIFY(txt.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(txt.readAll()), plain);
}

// Writes a log with multi-line entries, trims the entries older than the cutoff day while a writer
// holds the file open, then appends and checks the result.
void TestPrivacy::logLinesPastRetentionAreDropped() {
    QTemporaryDir dir;
    QFile log(dir.filePath("OCRLog.txt"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("2026-11-01 10:00:00.000 Tanıma: eski\n  zon satırı: P<TUR\n"
              "2026-11-30 23:59:59.000 sınırdan önce\n"
              "2026-12-01 00:00:00.000 ilk kalan\n  devamı\n");
    log.close();
    // A writer keeps appending to the same file.
    QVERIFY(log.open(QIODevice::Append));
    // Entries before the cutoff day go together with their indented continuation lines: the first
    // entry's two lines and the entry a second before midnight, 3 lines in all; the entry at
    // midnight of the cutoff day stays.
    QCOMPARE(LogRetention::trim(log.fileName(), QDate(2026, 12, 1)), 3);
    // At the file's end, as the program's own log writer goes on (Windows keeps no
    // append mode).
    QVERIFY(log.seek(log.size()));
    log.write("2026-12-16 09:00:00.000 yeni\n");
    log.close();
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("2026-12-01 00:00:00.000 ilk kalan\n  devamı\n"
                                       "2026-12-16 09:00:00.000 yeni\n"));
}

// Creates the application object and runs every private slot; the moc include below is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPrivacy)
#include "tst_privacy.moc"
