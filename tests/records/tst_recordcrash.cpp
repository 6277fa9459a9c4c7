#include "FakeInteraction.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

// Two stations write into one embedded database file at once; both are killed
// in the middle of their saves. Every record a station reported as saved must
// be there afterwards, and the file must be sound.
class TestRecordCrash : public QObject {
    Q_OBJECT
private slots:
    void killedStationsLoseNoSavedRecord();
};

void TestRecordCrash::killedStationsLoseNoSavedRecord() {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString writer = QStringLiteral(ZENOTRA_BIN_DIR "/records_writer");
    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->setProcessChannelMode(QProcess::SeparateChannels);
    a.start(writer, {folder, QStringLiteral("A")});
    QVERIFY(a.waitForStarted());
    // The second station starts once the first has created the file.
    QVERIFY(a.waitForReadyRead(30000));
    b.start(writer, {folder, QStringLiteral("B")});
    QVERIFY(b.waitForStarted());

    QSet<qint64> saved;
    QByteArray pendingA, pendingB;
    auto collect = [&saved](QProcess& p, QByteArray& pending) {
        pending += p.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            saved.insert(pending.left(nl).toLongLong());
            pending.remove(0, nl + 1);
        }
    };
    QElapsedTimer timer;
    timer.start();
    while (saved.size() < 150 && timer.elapsed() < 60000) {
        a.waitForReadyRead(100);
        collect(a, pendingA);
        collect(b, pendingB);
    }
    a.kill();                      // SIGKILL; TerminateProcess on Windows
    for (int i = 0; i < 20; ++i) { // B goes on alone for a moment
        b.waitForReadyRead(100);
        collect(b, pendingB);
    }
    b.kill(); // SIGKILL; TerminateProcess on Windows
    a.waitForFinished();
    b.waitForFinished();
    collect(a, pendingA);
    collect(b, pendingB);
    QVERIFY2(a.readAllStandardError().isEmpty() && b.readAllStandardError().isEmpty(),
             "a station failed while the other wrote");
    QVERIFY(saved.size() >= 150);

    QSet<qint64> stored;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(folder + "db/MIRAVKIMLIK.sqlite");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        QVERIFY(q.exec("SELECT KIMLIKID, ADI FROM KIMLIK"));
        QSet<QString> stations;
        while (q.next()) {
            stored.insert(q.value(0).toLongLong());
            stations.insert(q.value(1).toString());
        }
        QCOMPARE(stations, (QSet<QString>{"A", "B"}));
    }
    QSqlDatabase::removeDatabase("check");
    for (qint64 id : saved)
        QVERIFY2(stored.contains(id), qPrintable(QString::number(id)));
}

QTEST_GUILESS_MAIN(TestRecordCrash)
#include "tst_recordcrash.moc"
