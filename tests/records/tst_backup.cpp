/*
 * Tests the weekly backup of the embedded record database with a real SQLite copier. `BackupEnv`
 * points the backup folder at Yedek/ in the temporary folder and feeds `DatabaseBackup` a clock
 * the test sets, so the weekday and the once-a-day rule are under control. Records go in through
 * the binding, and the confirmation question is answered from `FakeInteraction`'s queued answers.
 * `rowsIn` then checks each copy's integrity and row count read-only. The last test copies the
 * file while the separate `records_writer` program keeps saving.
 */
#include "RecordTestEnv.h"

#include "SqliteOnlineBackup.h"
#include "records/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace zenotra;

// The weekly backup of the embedded record database, with a real SQLite copy.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void weekdayNames();
    void asksOncePerDayAndCopiesIntoWeekdayFolder();
    void noChangesNothing();
    void serverModeAndMissingFileOnlySayWhy_data();
    void serverModeAndMissingFileOnlySayWhy();
    void rootWithoutClosingSlash();
    void failedCopyKeepsThePreviousOne();
    void copyIsConsistentWhileAStationWrites();

private:
    // Returns -1 when the file cannot be opened, fails `integrity_check`, or cannot be counted.
    static qint64 rowsIn(const QString& file);
};

namespace {

struct BackupEnv : RecordTestEnv {
    explicit BackupEnv(const QString& connection = QString()) : RecordTestEnv(connection) {
        // Written with a closing slash; `targetFor` joins the weekday folder onto this path.
        store.write(Keys::BackupFolder.sectionName(), Keys::BackupFolder.keyName(),
                    dir.filePath("Yedek/"));
        // The lambda reads `clock` through `this`, so later changes to `clock` move the backup's
        // day.
        backup = std::make_unique<DatabaseBackup>(store, *recordDatabase, workspace, interaction,
                                                  copier, [this] { return clock; });
    }
    void addRecord(const QString& name) {
        binding->ClearPanel();
        panel().setText("EDIT_ADI", name);
        binding->SaveRecord();
    }
    QString database() const { return folder() + "db/MIRAVKIMLIK.sqlite"; }
    QString targetFor(const QDateTime& when) const {
        // A Sunday clock gives …/Yedek/Pazar/MIRAVKIMLIK.sqlite, since day 7 is "Pazar".
        return dir.filePath("Yedek/") + DatabaseBackup::weekdayFolderName(when.date().dayOfWeek()) +
               "/MIRAVKIMLIK.sqlite";
    }

    SqliteOnlineBackup copier;
    QDateTime clock = QDateTime::currentDateTime();
    std::unique_ptr<DatabaseBackup> backup;
};

const QString kQuestion = QStringLiteral("Bu Gün Yedek Alınması Gerekiyor; Onaylıyor musunuz ?");

} // namespace

qint64 TestBackup::rowsIn(const QString& file) {
    qint64 rows = -1;
    {
        // The inner block ends `db` and `q` before `removeDatabase("copy")`, so no query still
        // uses the connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("PRAGMA integrity_check") && q.next() && q.value(0).toString() == "ok" &&
                q.exec("SELECT COUNT(*) FROM KIMLIK") && q.next())
                rows = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase("copy");
    return rows;
}

void TestBackup::weekdayNames() {
    QStringList names;
    for (int day = 1; day <= 7; ++day)
        names << DatabaseBackup::weekdayFolderName(day);
    // Qt numbers days 1 (Monday) to 7 (Sunday).
    QCOMPARE(names, (QStringList{"Pzt", "Sali", "Cars", "Pers", "Cuma", "Cmts", "Pazar"}));
}

void TestBackup::asksOncePerDayAndCopiesIntoWeekdayFolder() {
    BackupEnv env;
    env.addRecord("BIR");
    const QString target = env.targetFor(env.clock);

    // One queued yes for the one question asked.
    env.interaction.answers = {true};
    env.backup->BackupDatabase();
    QCOMPARE(env.interaction.questions, QStringList{kQuestion});
    QVERIFY(env.interaction.errors.isEmpty());
    QCOMPARE(env.workspace.status(),
             QStringLiteral("Yedeklendi : ") + env.database() + " --> " + target);
    QCOMPARE(rowsIn(target), 1);
    // Only the copy is left in the weekday folder, with no journal or temporary files beside it.
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files),
             QStringList{"MIRAVKIMLIK.sqlite"});

    // The record list reconnects after the backup closed the connection.
    env.addRecord("IKI");
    env.interaction.answers = {true};
    env.backup->BackupDatabase(); // same day: not due
    QCOMPARE(env.interaction.questions.size(), 1);
    // Still one row although a second record exists: no copy was made.
    QCOMPARE(rowsIn(target), 1);

    env.clock = env.clock.addDays(7); // same weekday a week later
    QCOMPARE(env.targetFor(env.clock), target);
    env.interaction.answers = {true};
    env.backup->BackupDatabase();
    QCOMPARE(env.interaction.questions.size(), 2);
    // Two rows: the week-old copy was overwritten.
    QCOMPARE(rowsIn(target), 2);
}

void TestBackup::noChangesNothing() {
    BackupEnv env;
    env.addRecord("BIR");
    const QString status = env.workspace.status();
    // Declining leaves no backup folder and keeps the status line as it was.
    env.interaction.answers = {false};
    env.backup->BackupDatabase();
    QCOMPARE(env.interaction.questions, QStringList{kQuestion});
    QVERIFY(!QFileInfo::exists(env.dir.filePath("Yedek")));
    QCOMPARE(env.workspace.status(), status);
    env.backup->BackupDatabase(); // asked again next time
    // A declined day is not counted as done.
    QCOMPARE(env.interaction.questions.size(), 2);
}

void TestBackup::serverModeAndMissingFileOnlySayWhy_data() {
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("status");
    // For either server string the backup only sets the status; the queued answer stays unused.
    QTest::newRow("postgresql") << "Driver=QPSQL;Host=127.0.0.1;Port=1;Database=k"
                                << "SQL Serverda Otomatk Yedekleme Yapılamaz";
    QTest::newRow("sql server") << "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=k"
                                << "SQL Serverda Otomatk Yedekleme Yapılamaz";
    // The status names the missing file's path.
    QTest::newRow("missing file") << "Driver=QSQLITE;Data Source=/nonexistent/k.sqlite"
                                  << "Yedeklenecek Dosya Bulunamadı : /nonexistent/k.sqlite";
}

void TestBackup::serverModeAndMissingFileOnlySayWhy() {
    QFETCH(QString, connection);
    QFETCH(QString, status);
    BackupEnv env(connection);
    env.interaction.answers = {true};
    env.backup->BackupDatabase();
    QCOMPARE(env.workspace.status(), status);
    QVERIFY(env.interaction.questions.isEmpty());
    QVERIFY(env.interaction.errors.isEmpty());
    QVERIFY(!QFileInfo::exists(env.dir.filePath("Yedek")));
}

void TestBackup::rootWithoutClosingSlash() {
    BackupEnv env;
    env.addRecord("BIR");
    // Without the closing slash the weekday name is appended directly: Yedek + Pazar gives
    // YedekPazar.
    env.store.write(Keys::BackupFolder.sectionName(), Keys::BackupFolder.keyName(),
                    env.dir.filePath("Yedek"));
    env.clock = QDateTime(QDate(2026, 12, 20), QTime(9, 0)); // a Sunday
    env.interaction.answers = {true};
    env.backup->BackupDatabase();
    QCOMPARE(rowsIn(env.dir.filePath("YedekPazar/MIRAVKIMLIK.sqlite")), 1);

    // A relative root is taken from the program folder.
    env.store.write(Keys::BackupFolder.sectionName(), Keys::BackupFolder.keyName(), "Yedek2/");
    env.interaction.answers = {true};
    env.backup->BackupDatabase();
    QCOMPARE(rowsIn(env.dir.filePath("Yedek2/Pazar/MIRAVKIMLIK.sqlite")), 1);
}

void TestBackup::failedCopyKeepsThePreviousOne() {
    BackupEnv env;
    env.addRecord("BIR");
    env.interaction.answers = {true};
    env.backup->BackupDatabase();
    const QString target = env.targetFor(env.clock);
    QCOMPARE(rowsIn(target), 1);

    // The database file turns into something that is not a database.
    env.table->disconnect();
    for (const QString& extra : {QString("-wal"), QString("-shm")})
        QFile::remove(env.database() + extra);
    QFile broken(env.database());
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 8192 'x' bytes, which SQLite cannot open as a database.
    broken.write(QByteArray(8192, 'x'));
    broken.close();

    // The same weekday a week later, so the same target is due again.
    env.clock = env.clock.addDays(7);
    env.interaction.answers = {true};
    env.backup->BackupDatabase();
    QCOMPARE(env.interaction.errors.size(), 1);
    QVERIFY(!env.workspace.status().startsWith("Yedeklendi"));
    // The failed copy left the previous one whole, with its one row and nothing beside it.
    QCOMPARE(rowsIn(target), 1);
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files),
             QStringList{"MIRAVKIMLIK.sqlite"});
}

void TestBackup::copyIsConsistentWhileAStationWrites() {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QProcess writer;
    // `ZENOTRA_BIN_DIR` comes from the build; the arguments are the program folder, with its
    // slash, and the station name.
    writer.start(QStringLiteral(ZENOTRA_BIN_DIR "/records_writer"), {folder, QStringLiteral("A")});
    QVERIFY(writer.waitForStarted());
    int lines = 0;
    // Stops after 30 printed lines, each one a saved record, or after 30 seconds without output.
    while (lines < 30 && writer.waitForReadyRead(30000))
        lines += writer.readAllStandardOutput().count('\n');
    SqliteOnlineBackup copier;
    const QString target = dir.filePath("copy.sqlite");
    // Taken while the writer is still saving.
    copier.copyDatabase(folder + "db/MIRAVKIMLIK.sqlite", target);
    writer.kill(); // SIGKILL; TerminateProcess on Windows
    writer.waitForFinished();
    // At least the 30 records reported before the copy are in it.
    QVERIFY(rowsIn(target) >= 30);
    // No -wal file beside the copy: it stands on its own.
    QVERIFY(!QFileInfo::exists(target + "-wal"));
}

// `QTEST_GUILESS_MAIN` runs the tests under a `QCoreApplication`.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
