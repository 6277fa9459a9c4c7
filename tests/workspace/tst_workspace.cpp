/*
 * Tests DocumentWorkspace and its FieldPanel. A data-driven table looks boxes up by name,
 * including odd letter case, and checks each box's label, page, visibility and starting colour.
 * Other cases cover per-box change handlers, absent names, clearAll, the status line and default
 * toggles. The last case calls setters from a plain std::thread and checks two things: their
 * change signals are emitted on the workspace's thread, and only when a value actually changes.
 */
#include "workspace/DocumentWorkspace.h"
#include "workspace/FieldBoxNames.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace zenotra;

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void fieldPanelTable_data();
    void fieldPanelTable();
    void changeHandlerRunsOnEveryChange();
    void unknownNameIsReported();
    void readValuesSignalTheirChanges();
    void clearAllKeepsPlaceholder();
    void statusLine();
};

// Each row holds the name used for the lookup, the exact label (a leading blank included), the
// page as an int and whether the box is shown.
void TestWorkspace::fieldPanelTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("visible");
    QTest::newRow("type") << "EDIT_BELGETIPI"
                          << "Türü" << int(FieldPage::Front) << true;
    QTest::newRow("serial, leading blank") << "EDIT_SERINO"
                                           << " Nüfus Seri No" << int(FieldPage::Front) << true;
    QTest::newRow("series hidden") << "EDIT_SERI"
                                   << "Nüfus Seri" << int(FieldPage::Front) << false;
    QTest::newRow("departure") << "EDIT_COUTTARIHI"
                               << "- " << int(FieldPage::Back) << true;
    // The box is found although the name's letter case differs from the other rows.
    QTest::newRow("room, mixed case") << "Edit_ODANO"
                                      << "Oda No" << int(FieldPage::Back) << true;
    QTest::newRow("back path hidden") << "EDIT_ARKAYUZ"
                                      << "" << int(FieldPage::Back) << false;
    QTest::newRow("reference hidden") << "ERef"
                                      << "Ref Alanı" << int(FieldPage::Front) << false;
    // EDIT_NULL is labelled with its own name and sits on the Debug page.
    QTest::newRow("null box") << "EDIT_NULL"
                              << "EDIT_NULL" << int(FieldPage::Debug) << false;
}

void TestWorkspace::fieldPanelTable() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, page);
    QFETCH(bool, visible);
    DocumentWorkspace ws;
    const FieldBox* box = ws.panel().box(name);
    QVERIFY(box);
    QCOMPARE(box->label, label);
    QCOMPARE(int(box->page), page);
    QCOMPARE(box->visible, visible);
    // Every box starts in the normal colour, and a workspace's panel holds 38 boxes.
    QCOMPARE(box->colour, FieldPanel::normalColour());
    QCOMPARE(ws.panel().boxes().size(), 38);
}

void TestWorkspace::changeHandlerRunsOnEveryChange() {
    DocumentWorkspace ws;
    FieldPanel& panel = ws.panel();
    // The handler leaves the box normal only for an empty text or exactly 11 characters. "123" has
    // 3, so it turns the box to the warning colour; "12345678901" has 11, so it turns it back.
    panel.setChangeHandler("EDIT_TCNO", [](FieldPanel& p, const QString& name) {
        p.setColour(name, p.text(name).size() == 11 || p.text(name).isEmpty()
                              ? FieldPanel::normalColour()
                              : FieldPanel::warningColour());
    });
    panel.setText("EDIT_TCNO", "123");
    QCOMPARE(panel.box("EDIT_TCNO")->colour, QColor(0xFF, 0xAA, 0xAA));
    // The lower-case name reaches the same box and runs its handler.
    panel.setText("edit_tcno", "12345678901");
    QCOMPARE(panel.box("EDIT_TCNO")->colour, FieldPanel::normalColour());
    // Only setTextIfPresent may name an absent box without a warning.
    panel.setTextIfPresent("EDIT_YOK", "x"); // names from files may name no box
    QVERIFY(!panel.contains("EDIT_YOK"));
}

void TestWorkspace::unknownNameIsReported() {
#ifndef QT_NO_DEBUG
    QSKIP("debug builds assert on an unknown name");
#endif
    // Strict names are restored before the checks below. A failing QCOMPARE returns early, so
    // restoring after them could leave later tests running without strict names.
    QVERIFY(FieldPanel::strictNames()); // every test runs with strict names
    FieldPanel::setStrictNames(false);
    FieldPanel panel;
    QSignalSpy spy(&panel, &FieldPanel::textChanged);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no field box is named.*EDIT_ADY"));
    panel.setText("EDIT_ADY", "AYŞE");
    FieldPanel::setStrictNames(true);
    QCOMPARE(spy.count(), 0);
    // The misspelt EDIT_ADY reached no box, so EDIT_ADI, read here by its Box id, is still empty.
    QCOMPARE(panel.text(Box::EDIT_ADI), QString());
}

void TestWorkspace::clearAllKeepsPlaceholder() {
    DocumentWorkspace ws;
    QSignalSpy spy(&ws.panel(), &FieldPanel::textChanged);
    ws.panel().setText("EDIT_ADI", "AYŞE");
    ws.panel().clearAll();
    QCOMPARE(ws.panel().text("EDIT_ADI"), QString());
    QCOMPARE(ws.panel().text("EDIT_NULL"), QStringLiteral("Silmeyin!"));
    // Two textChanged signals in all, one for the set and one from the clear, while EDIT_NULL
    // keeps its placeholder.
    QCOMPARE(spy.count(), 2);
}

void TestWorkspace::statusLine() {
    DocumentWorkspace ws;
    // A new workspace shows "Mesaj", and each ShowStatus emits statusChanged once.
    QCOMPARE(ws.status(), QStringLiteral("Mesaj"));
    QSignalSpy spy(&ws, &DocumentWorkspace::statusChanged);
    ws.ShowStatus("Okunuyor...");
    QCOMPARE(ws.status(), QStringLiteral("Okunuyor..."));
    QCOMPARE(spy.count(), 1);
    QVERIFY(ws.toggles().otoTani);
    QVERIFY(ws.toggles().hizli);
    QVERIFY(!ws.toggles().dosyadanSec);
    QCOMPARE(ws.toggles().profile, EngineProfile::Yok);
    QCOMPARE(ws.activePage(), SidePage::Front);
}

QTEST_GUILESS_MAIN(TestWorkspace)
void TestWorkspace::readValuesSignalTheirChanges() {
    DocumentWorkspace ws;
    QSignalSpy type(&ws, &DocumentWorkspace::documentTypeNameChanged);
    QSignalSpy reference(&ws, &DocumentWorkspace::referenceChanged);
    QSignalSpy archive(&ws, &DocumentWorkspace::currentArchiveFileChanged);
    QSignalSpy recognition(&ws, &DocumentWorkspace::recognitionChanged);
    QSignalSpy selection(&ws, &DocumentWorkspace::selectionChanged);
    QSignalSpy resolution(&ws, &DocumentWorkspace::scanResolutionChanged);
    RecognitionResult words;
    words.SWords = {SWord{"P<TUR", 1, 2, 3, 4}};

    // A read's worker sets them; each change arrives in the workspace's thread.
    QThread* seenIn = nullptr;
    // A direct connection runs in whichever thread emits, so seenIn records the emitting thread
    // rather than the receiver's.
    connect(
        &ws, &DocumentWorkspace::recognitionChanged, &ws,
        [&] { seenIn = QThread::currentThread(); }, Qt::DirectConnection);
    // Each setter waits for the workspace's thread to run it: the test's thread
    // keeps serving them until the worker is done, and only then joins it.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        for (int twice = 0; twice < 2; ++twice) { // an equal value emits nothing
            ws.setDocumentTypeName("PASAPORT");
            ws.setReferenceText("P<");
            ws.setReferencePosition(412);
            ws.setCurrentArchiveFile("/arsiv/kimlik1.jpg");
            ws.setFrontSelection(QRect(1, 2, 3, 4));
            ws.setBackSelection(QRect(5, 6, 7, 8));
            ws.setScanResolution(600);
        }
        ws.setRecognition(words);
        ws.clearRecognizedWords();
        ws.clearRecognizedWords();
        done = true;
    });
    QTRY_VERIFY(done);
    worker.join();
    QCOMPARE(recognition.count(), 2);
    QCOMPARE(seenIn, ws.thread());
    QCOMPARE(type.count(), 1);
    QCOMPARE(reference.count(), 2);
    QCOMPARE(archive.count(), 1);
    QCOMPARE(selection.count(), 2);
    QCOMPARE(resolution.count(), 1);
    // The signal's first argument carries the new resolution, read as a double.
    QCOMPARE(resolution.first().first().toDouble(), 600.0);
    QCOMPARE(ws.documentTypeName(), QStringLiteral("PASAPORT"));
    QCOMPARE(ws.referencePosition(), std::optional<int>(412));
    QCOMPARE(ws.backSelection(), QRect(5, 6, 7, 8));
    // The clear removed the words set just before it.
    QVERIFY(ws.recognition().SWords.isEmpty());
}

#include "tst_workspace.moc"
