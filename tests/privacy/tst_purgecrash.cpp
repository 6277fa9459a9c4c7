/*
 * Checks that a purge process killed partway through leaves the record database matching the
 * archive folder, and that a second run completes the job. Each row seeds 300 KIMLIK rows in one
 * transaction, each naming a small image file under Archive. It then starts purge_runner on the
 * folder and counts output lines starting with "batch" until the row's target is reached. After
 * the kill, no row may name a missing file, and only some rows may still name an image. A fresh
 * run must exit 0 and leave no named rows, no archive files and no journal file.
 */
#include "RecordTestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace zenotra;

namespace {

constexpr int kRecords = 300;

// Used both to write each image and to bind its path into ONYUZ, so the stored value and the file
// on disk are the same string.
QString imageOf(const RecordTestEnv& env, int id) {
    return env.folder() + QStringLiteral("Archive/kimlik%1.jpg").arg(id);
}

// Every record that names an image names a file that exists.
QStringList danglingPaths(RecordTestEnv& env) {
    // Passing false asks Qt not to open the connection here; the name comes from connect().
    QSqlQuery q(QSqlDatabase::database(env.recordDatabase->connect(), false));
    q.exec("SELECT ONYUZ FROM KIMLIK WHERE ONYUZ <> ''");
    QStringList dangling;
    while (q.next()) {
        if (!QFile::exists(q.value(0).toString()))
            dangling << q.value(0).toString();
    }
    return dangling;
}

} // namespace

class TestPurgeCrash : public QObject {
    Q_OBJECT
private slots:
    void killedPurgeLeavesNoDanglingPathAndTheNextRunFinishes_data();
    void killedPurgeLeavesNoDanglingPathAndTheNextRunFinishes();
};

void TestPurgeCrash::killedPurgeLeavesNoDanglingPathAndTheNextRunFinishes_data() {
    QTest::addColumn<int>("batchesSeen");
    QTest::newRow("first batch") << 1;
    QTest::newRow("a few batches") << 7;
    QTest::newRow("many batches") << 60;
}

void TestPurgeCrash::killedPurgeLeavesNoDanglingPathAndTheNextRunFinishes() {
    QFETCH(int, batchesSeen);
    RecordTestEnv env;
    QVERIFY(QDir().mkpath(env.folder() + "Archive"));
    {
        QSqlDatabase db = QSqlDatabase::database(env.recordDatabase->connect(), false);
        // All inserts go into one transaction, and the commit is verified, so the runner starts
        // from a fully committed set of 300 rows.
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO KIMLIK (ADI, BELGETIPI, ONYUZ) VALUES ('AD', 'PASAPORT', ?)");
        for (int id = 1; id <= kRecords; ++id) {
            QFile f(imageOf(env, id));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("jpeg");
            q.addBindValue(imageOf(env, id));
            QVERIFY(q.exec());
        }
        QVERIFY(db.commit());
    }
    // The test's connection is closed before the child process starts working on the same
    // database.
    env.recordDatabase->disconnect();

    QProcess runner;
    runner.start(QStringLiteral(ZENOTRA_BIN_DIR "/purge_runner"), {env.folder()});
    QVERIFY(runner.waitForStarted());
    int seen = 0;
    // The loop also ends when waitForReadyRead returns false, on timeout or exit. The Running
    // check below then catches a runner that finished before reaching the target.
    while (seen < batchesSeen && runner.waitForReadyRead(30000)) {
        while (runner.canReadLine())
            seen += runner.readLine().startsWith("batch") ? 1 : 0;
    }
    QCOMPARE(runner.state(), QProcess::Running);
    runner.kill(); // SIGKILL; TerminateProcess on Windows
    QVERIFY(runner.waitForFinished(30000));
    // CrashExit confirms the run ended because of the kill and not a normal exit.
    QCOMPARE(runner.exitStatus(), QProcess::CrashExit);

    QCOMPARE(danglingPaths(env), QStringList());
    const qint64 named = env.sql("SELECT COUNT(*) FROM KIMLIK WHERE ONYUZ <> ''").toLongLong();
    // A count strictly between 0 and kRecords shows the kill came after some records were cleared
    // and before all of them were.
    QVERIFY(named > 0 && named < kRecords);
    env.recordDatabase->disconnect();

    // The next run deletes what the killed one left and finishes the rest.
    QProcess again;
    again.start(QStringLiteral(ZENOTRA_BIN_DIR "/purge_runner"), {env.folder()});
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitCode(), 0);
    QCOMPARE(env.sql("SELECT COUNT(*) FROM KIMLIK WHERE ONYUZ <> ''").toLongLong(), 0);
    QCOMPARE(QDir(env.folder() + "Archive").entryList(QDir::Files), QStringList());
    QVERIFY(!QFile::exists(env.folder() + "journal"));
}

QTEST_GUILESS_MAIN(TestPurgeCrash)
#include "tst_purgecrash.moc"
