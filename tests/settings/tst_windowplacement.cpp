/*
 * Checks WindowPlacement. fitted() shifts and shrinks a wanted window so that the window and its
 * frame lie in the free screen area. read() and write() carry the geometry, the maximised flag and
 * the list height through the [Pencere] section of the settings file. Reading must not add keys,
 * and writing must keep the other sections.
 */
#include "settings/SettingsStore.h"
#include "settings/WindowPlacement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void fitsWindowAndFrameIntoTheFreeArea_data();
    void fitsWindowAndFrameIntoTheFreeArea();
    void keepsThePlaceBetweenRunsWithoutWritingDefaults();
};

void TestWindowPlacement::fitsWindowAndFrameIntoTheFreeArea_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("expected");
    // The frame is 4 pixels at the sides and bottom and 30 at the top, so a window plus its frame
    // is 8 wider and 34 higher.
    const QMargins titleBar(4, 30, 4, 4);
    // A 768-high laptop screen with a 32-pixel panel at the bottom.
    const QRect laptop(0, 0, 1366, 736);
    // 768 + 34 exceeds 736, so the height drops to 702 with the top at 30; 171 is (1366 - 1024) /
    // 2, so the window is centred across the width.
    QTest::newRow("first start, 1024x768 on a 768-high screen")
        << QRect(0, 0, 1024, 768) << false << laptop << titleBar << QRect(171, 30, 1024, 702);
    QTest::newRow("fits as it is")
        << QRect(100, 100, 800, 500) << true << laptop << titleBar << QRect(100, 100, 800, 500);
    // 900 + 800 + 4 overshoots 1366, so x becomes 1366 - 4 - 800 = 562; in the same way y becomes
    // 736 - 4 - 500 = 232.
    QTest::newRow("moved back from the right and bottom edges")
        << QRect(900, 400, 800, 500) << true << laptop << titleBar << QRect(562, 232, 800, 500);
    QTest::newRow("left of the screen, title bar above it")
        << QRect(-300, 5, 800, 500) << true << laptop << titleBar << QRect(4, 30, 800, 500);
    // Both sides shrink to the area less the frame: 1366 - 8 = 1358 and 736 - 34 = 702, placed at
    // the frame's left and top widths.
    QTest::newRow("larger than the screen")
        << QRect(0, 0, 1920, 1080) << true << laptop << titleBar << QRect(4, 30, 1358, 702);
    // With its frame the window spans 1496 to 2704 across and 20 to 954 down, inside the second
    // screen's 1366 to 3286 and 0 to 1050, so it stays where it is.
    QTest::newRow("second screen to the right")
        << QRect(1500, 50, 1200, 900) << true << QRect(1366, 0, 1920, 1050) << titleBar
        << QRect(1500, 50, 1200, 900);
    QTest::newRow("no frame known") << QRect(0, 0, 1024, 768) << false << QRect(0, 0, 1024, 768)
                                    << QMargins() << QRect(0, 0, 1024, 768);
}

void TestWindowPlacement::fitsWindowAndFrameIntoTheFreeArea() {
    QFETCH(QRect, wanted);
    QFETCH(bool, placed);
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QRect, expected);
    const QRect fitted = WindowPlacement::fitted(wanted, placed, available, frame);
    QCOMPARE(fitted, expected);
    // Whatever the row, the window with its frame must lie inside the available area.
    QVERIFY(available.contains(fitted.marginsAdded(frame)));
}

void TestWindowPlacement::keepsThePlaceBetweenRunsWithoutWritingDefaults() {
    QTemporaryDir dir;
    const SettingsStore store(dir.path() + u'/', nullptr);
    QFile file(store.settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The clerk's own section, in the file's Windows-1254 text.
    file.write("[Gorunum]\r\nTema=Caramel\r\n[Pencere]\r\nSol=abc\r\nUst=10\r\n");
    file.close();

    const WindowPlacement none = WindowPlacement::read(store);
    QVERIFY(none.geometry.isNull());
    QVERIFY(!none.maximised);
    QCOMPARE(none.listHeight, 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("Genislik")); // reading wrote nothing back
    file.close();

    WindowPlacement placement;
    placement.geometry = QRect(-20, 40, 1300, 690);
    placement.maximised = true;
    placement.listHeight = 260;
    // The write must replace the broken [Pencere] section and keep the [Gorunum] one.
    placement.write(store);
    const WindowPlacement again = WindowPlacement::read(store);
    QCOMPARE(again.geometry, placement.geometry);
    QVERIFY(again.maximised);
    QCOMPARE(again.listHeight, 260);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("Tema=Caramel\r\n"));
    // The keys come back in this order, each line ending in CR LF, with the maximised flag written
    // as 1.
    QVERIFY(text.contains("[Pencere]\r\nSol=-20\r\nUst=40\r\nGenislik=1300\r\nYukseklik=690\r\n"
                          "Ekrani Kapla=1\r\nListe Yuksekligi=260\r\n"));
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
