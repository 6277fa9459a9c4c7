/*
 * Tests RunningCopy, which takes paths handed off by a second start and hotkey presses, drives its
 * window through hook lambdas and answers each hand-off. FakeWindow logs every hook call as text,
 * so the order of restore, front, read, transfer and minimise can be compared. Desk puts a
 * FieldPanel, Settings and that window into one RunningCopy and collects the answers. A read ends
 * only when the test calls finishRead, which puts the type into the panel before readFinished.
 * Settings and that type decide what follows a read.
 */
#include "settings/Settings.h"
#include "shell/RunningCopy.h"
#include "workspace/FieldPanel.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <QTest>

using namespace zenotra;

namespace {

using HandOffPayload::Answer;

// Any file that exists stands for an image here: the reads are the window's.
const QString kImage = QStringLiteral(ZENOTRA_TEST_DATA "/generated/passport-1.png");

// The window around the running copy, recording what was asked of it in order.
struct FakeWindow {
    QStringList calls;
    bool refuseReads = false;
    // What the read puts into the type box when it ends.
    QString typeRead;

    RunningCopy::Window hooks() {
        RunningCopy::Window w;
        // A refused read is logged as "refused" and returns false, which stands for a read already
        // in progress.
        w.startRead = [this](const QString& path) {
            calls << (refuseReads ? QStringLiteral("refused ") : QStringLiteral("read ")) + path;
            return !refuseReads;
        };
        w.restore = [this] { calls << QStringLiteral("restore"); };
        w.bringToFront = [this] { calls << QStringLiteral("front"); };
        w.minimise = [this] { calls << QStringLiteral("minimise"); };
        w.transfer = [this] { calls << QStringLiteral("transfer"); };
        return w;
    }
};

struct Desk {
    FieldPanel panel;
    Settings settings;
    FakeWindow window;
    // Declared after the panel, settings and window, because members are built in declaration
    // order and the copy takes them as references.
    RunningCopy copy{panel, settings, window.hooks()};
    QList<Answer> answers;

    auto answerSink() {
        return [this](Answer a) { answers << a; };
    }
    void finishRead(bool ok, const QString& type) {
        // The type goes in before readFinished, since what follows the read depends on it.
        panel.setText(QStringLiteral("EDIT_BELGETIPI"), type);
        copy.readFinished(ok);
    }
};

} // namespace

class TestRunningCopy : public QObject {
    Q_OBJECT
private slots:
    void handOffAnswersOnlyWhenTheReadEnded_data();
    void handOffAnswersOnlyWhenTheReadEnded();
    void duringAReadNothingNewStarts();
    void missingFileIsAnsweredWithoutARead();
    void relativePathIsRefused();
    void hotkeyTransfersListedTypesOnce_data();
    void hotkeyTransfersListedTypesOnce();
};

void TestRunningCopy::handOffAnswersOnlyWhenTheReadEnded_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("image") << kImage;
    QTest::newRow("no path: a scan") << QString();
}

void TestRunningCopy::handOffAnswersOnlyWhenTheReadEnded() {
    QFETCH(QString, path);
    Desk desk;
    desk.copy.handOffReceived(path, desk.answerSink());
    // A hand-off restores the window and starts reading the path, but it answers only when that
    // read ends.
    const QStringList started{"restore", "read " + path};
    QCOMPARE(desk.window.calls, started);
    QVERIFY(desk.answers.isEmpty());
    desk.finishRead(true, QStringLiteral("PASAPORT"));
    QCOMPARE(desk.answers, QList<Answer>{Answer::Read});
    // A hand-off is never transferred, whatever its type.
    QCOMPARE(desk.window.calls, started + QStringList{"front"});
    // The next read (F2) is none of the hand-off's business.
    desk.finishRead(true, QStringLiteral("PASAPORT"));
    // The second read neither answers again nor touches the window, so the count stays at three.
    QCOMPARE(desk.answers.size(), 1);
    QCOMPARE(desk.window.calls.size(), 3);
}

void TestRunningCopy::duringAReadNothingNewStarts() {
    Desk desk;
    desk.copy.handOffReceived(kImage, desk.answerSink());
    // From here every startRead fails, as if the first read still runs.
    desk.window.refuseReads = true; // a.png is being read
    QList<Answer> second;
    desk.copy.handOffReceived(kImage, [&second](Answer a) { second << a; });
    // The second hand-off is answered Busy at once instead of waiting for the read.
    QCOMPARE(second, QList<Answer>{Answer::Busy});
    desk.copy.hotkeyPressed();
    QVERIFY(desk.answers.isEmpty());
    // The running read ends: it answers the hand-off that started it, and the
    // refused hotkey does not carry on with a transfer.
    desk.finishRead(true, QStringLiteral("PASAPORT"));
    QCOMPARE(desk.answers, QList<Answer>{Answer::Read});
    QCOMPARE(second.size(), 1);
    // Trace: the first hand-off restores and reads; the second restores and is refused; the hotkey
    // restores, fronts and tries an empty-path read that is refused; the finished read then brings
    // the window to the front.
    QCOMPARE(desk.window.calls,
             QStringList({"restore", "read " + kImage, "restore", "refused " + kImage, "restore",
                          "front", "refused ", "front"}));
}

void TestRunningCopy::missingFileIsAnsweredWithoutARead() {
    Desk desk;
    // A path that does not exist is answered Read without starting a read, after only restore and
    // front.
    desk.copy.handOffReceived(QStringLiteral("/yok/kimlik.png"), desk.answerSink());
    QCOMPARE(desk.answers, QList<Answer>{Answer::Read});
    QCOMPARE(desk.window.calls, QStringList({"restore", "front"}));
}

void TestRunningCopy::relativePathIsRefused() {
    // A file of that name in the running copy's working folder, that the
    // sender never meant.
    QTemporaryFile here(QStringLiteral("kimlik-XXXXXX.png"));
    QVERIFY(here.open());
    const QString relative = QFileInfo(here.fileName()).fileName();
    // Both the bare name and the "./" form are refused before any hook is called.
    for (const QString& path : {relative, QStringLiteral("./") + relative}) {
        Desk desk;
        desk.copy.handOffReceived(path, desk.answerSink());
        QCOMPARE(desk.answers, QList<Answer>{Answer::Refused});
        QCOMPARE(desk.window.calls, QStringList());
    }
}

void TestRunningCopy::hotkeyTransfersListedTypesOnce_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("driverTransfers"); // [Tarama Sonrası] "Otomatik Forma Gonder"
    QTest::addColumn<bool>("readOk");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("after"); // what follows the read
    // Transfer always comes before minimise.
    const QStringList both{"transfer", "minimise"};
    QTest::newRow("passport, default list") << "PASAPORT" << false << true << "PASAPORT" << both;
    // This type is not on the list, so nothing follows the read.
    QTest::newRow("Turkish card, default list")
        << "PASAPORT" << false << true << "T.C. KİMLİK KARTI" << QStringList();
    QTest::newRow("type as a part of the list")
        << "PASAPORT;ALMAN KIMLIK" << false << true << "ALMAN KIMLIK" << both;
    // With the setting on, the copy only minimises, so the form is not filled twice.
    QTest::newRow("driver already transferred: minimised only")
        << "PASAPORT" << true << true << "PASAPORT" << QStringList{"minimise"};
    // A failed read does nothing, even when the type left in the panel is on the list.
    QTest::newRow("nothing read: the old type counts not")
        << "PASAPORT" << false << false << "PASAPORT" << QStringList();
    QTest::newRow("no type") << "PASAPORT" << false << true << "" << QStringList();
}

void TestRunningCopy::hotkeyTransfersListedTypesOnce() {
    QFETCH(QString, list);
    QFETCH(bool, driverTransfers);
    QFETCH(bool, readOk);
    QFETCH(QString, type);
    QFETCH(QStringList, after);
    Desk desk;
    desk.settings.otomatikAktarilacak = list;
    desk.settings.otomatikFormaGonder = driverTransfers;
    desk.copy.hotkeyPressed();
    // Unlike a hand-off, the hotkey brings the window to the front before reading, with an empty
    // path meaning a scan.
    const QStringList started{"restore", "front", "read "};
    QCOMPARE(desk.window.calls, started);
    desk.finishRead(readOk, type);
    QCOMPARE(desk.window.calls, started + after);
}

QTEST_GUILESS_MAIN(TestRunningCopy)
#include "tst_runningcopy.moc"
