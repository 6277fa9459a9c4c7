/*
 * Drives the recognition helpers and EngineLoader with table-driven cases and a fake engine, so no
 * real OCR runs. The free functions are checked one at a time: scaleTo150 brings pixel values to
 * 150-dpi units, orderWords sorts words into reading order, joinLines merges close neighbours on a
 * line, and debugListing prints the numbered list. The loader tests then feed a fixed OcrPage
 * through RecognizeImage, where the expected entries show the engine's boxes scaled, ordered and
 * joined before they are appended to the result. The start-up cases check the messages the loader
 * raises through FakeInteraction for a bad data path, a failing engine and a successful load.
 */
#include "FakeInteraction.h"
#include "ocr/EngineLoader.h"
#include "ocr/Recognition.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zenotra;

namespace {

// Builds an SWord from its text and box corners, in the same field order the expected lists use.
SWord w(const QString& text, int x1, int y1, int x2, int y2) {
    return SWord{text, x1, y1, x2, y2};
}

// An engine that hands back a fixed page, to drive the loader without Tesseract.
class FakeOcrEngine : public OcrEngine {
public:
    // Text that load returns: empty means success, and any other text is the failure message and
    // leaves the engine unloaded.
    QString failure;
    bool loadedNow = false;
    OcrPage page;
    QString log;
    // The loader puts this name into its messages, so startUpMessages expects it inside its texts.
    QString name() const override { return QStringLiteral("Sahte Motor"); }
    // Ignores the data path; the outcome depends only on failure, which the test sets before each
    // start-up.
    QString load(const QString&) override {
        loadedNow = failure.isEmpty();
        return failure;
    }
    void unload() override { loadedNow = false; }
    bool isLoaded() const override { return loadedNow; }
    void setLogFile(const QString& file) override { log = file; }
    QString describe(const OcrRequest&) const override { return {}; }
    // Returns the same page whatever image comes in, so a result depends only on what the test put
    // in page.
    OcrPage recognize(const QImage&, const OcrRequest&) override { return page; }
};

} // namespace

class TestRecognition : public QObject {
    Q_OBJECT
private slots:
    void scaling_data();
    void scaling();
    void ordering_data();
    void ordering();
    void joining_data();
    void joining();
    void listing();
    void loaderDeliversResult();
    void startUpMessages();
    void recognitionWithoutEngineFails();
};

// Each row gives pixels at a resolution and the value expected at 150 dpi, pixels × 150 /
// resolution with halves rounded to even: 25 at 300 dpi is 12.5 and gives 12, while 27 is 13.5 and
// gives 14.
void TestRecognition::scaling_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<int>("expected");
    QTest::newRow("300 dpi halves") << 200 << 300.0 << 100;
    QTest::newRow("12.5 rounds to even 12") << 25 << 300.0 << 12;
    QTest::newRow("13.5 rounds to even 14") << 27 << 300.0 << 14;
    QTest::newRow("600 dpi quarters") << 1000 << 600.0 << 250;
    QTest::newRow("600 dpi 12.5 to 12") << 50 << 600.0 << 12;
    QTest::newRow("600 dpi 12.75 to 13") << 51 << 600.0 << 13;
    // A resolution of zero or below is taken as 150, so the value passes through unchanged.
    QTest::newRow("resolution 0 counts as 150") << 77 << 0.0 << 77;
    QTest::newRow("negative counts as 150") << 77 << -300.0 << 77;
    QTest::newRow("200 dpi 0.75") << 3 << 200.0 << 2;
    QTest::newRow("fractional dpi") << 250 << 187.5 << 200;
    // At 300/7 dpi, 20 × 150 / (300/7) = 20 × 3.5 = 70, a resolution that is not a whole number
    // giving an exact result.
    QTest::newRow("shrunk by 7: 300/7 dpi") << 20 << 300.0 / 7 << 70;
}

void TestRecognition::scaling() {
    QFETCH(int, pixels);
    QFETCH(double, resolution);
    QFETCH(int, expected);
    QCOMPARE(scaleTo150(pixels, resolution), expected);
}

// Words come as (text, x1, y1, x2, y2). Words whose tops differ by less than 15 share a line and
// run left to right, and the lines run top to bottom.
void TestRecognition::ordering_data() {
    QTest::addColumn<QList<SWord>>("input");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("tops within 15: smaller left first")
        << QList<SWord>{w("b", 100, 43, 120, 60), w("a", 50, 40, 70, 57)} << QStringList{"a", "b"};
    QTest::newRow("same line already in order stays")
        << QList<SWord>{w("a", 50, 40, 70, 57), w("b", 100, 43, 120, 60)} << QStringList{"a", "b"};
    QTest::newRow("higher word first whatever the lefts")
        << QList<SWord>{w("low", 10, 40, 30, 50), w("high", 500, 20, 520, 30)}
        << QStringList{"high", "low"};
    // Tops 20 and 35 differ by exactly 15, so second starts a new line even though its left is
    // smaller.
    QTest::newRow("tops 15 apart are different lines")
        << QList<SWord>{w("first", 300, 20, 320, 30), w("second", 10, 35, 30, 45)}
        << QStringList{"first", "second"};
    QTest::newRow("lefts within 5 exchange")
        << QList<SWord>{w("x", 100, 20, 110, 30), w("y", 104, 22, 114, 32)}
        << QStringList{"y", "x"};
    // Two zone lines 14 units apart, the lower one starting a little further left.
    QTest::newRow("close lines keep their vertical order")
        << QList<SWord>{w("line1", 42, 100, 702, 112), w("line2", 40, 114, 700, 126)}
        << QStringList{"line1", "line2"};
    // The same two words listed in the other order give the same result, so the outcome for close
    // lines does not depend on input order.
    QTest::newRow("close lines listed lower first")
        << QList<SWord>{w("line2", 40, 114, 700, 126), w("line1", 42, 100, 702, 112)}
        << QStringList{"line1", "line2"};
    // b1 and b2 have tops 100 and 101 and so share a line; a, that line and c then stack by their
    // tops.
    QTest::newRow("three lines") << QList<SWord>{w("c", 10, 200, 20, 210),
                                                 w("b2", 90, 101, 99, 110), w("a", 10, 0, 20, 10),
                                                 w("b1", 10, 100, 20, 110)}
                                 << QStringList{"a", "b1", "b2", "c"};
}

void TestRecognition::ordering() {
    QFETCH(QList<SWord>, input);
    QFETCH(QStringList, expected);
    orderWords(input);
    QStringList got;
    for (const SWord& x : input)
        got << x.text;
    QCOMPARE(got, expected);
}

// Neighbours merge when the gap between one word's right and the next word's left is under 30, and
// their tops and their bottoms each differ by under 10. The merged box is the union of the two,
// and the texts are joined by one space.
void TestRecognition::joining_data() {
    QTest::addColumn<QList<SWord>>("input");
    QTest::addColumn<QList<SWord>>("expected");
    // The gap is 129 − 100 = 29; tops 50/59 and bottoms 70/79 each differ by 9. The pair therefore
    // joins into 10,50,180,79.
    QTest::newRow("gap 29 joins") << QList<SWord>{w("AHMET", 10, 50, 100, 70),
                                                  w("CAN", 129, 59, 180, 79)}
                                  << QList<SWord>{w("AHMET CAN", 10, 50, 180, 79)};
    QTest::newRow("gap 30 stays apart")
        << QList<SWord>{w("AHMET", 10, 50, 100, 70), w("CAN", 130, 50, 180, 70)}
        << QList<SWord>{w("AHMET", 10, 50, 100, 70), w("CAN", 130, 50, 180, 70)};
    QTest::newRow("top 10 apart stays apart")
        << QList<SWord>{w("A", 10, 50, 100, 70), w("B", 105, 60, 180, 70)}
        << QList<SWord>{w("A", 10, 50, 100, 70), w("B", 105, 60, 180, 70)};
    QTest::newRow("bottom 10 apart stays apart")
        << QList<SWord>{w("A", 10, 50, 100, 70), w("B", 105, 50, 180, 80)}
        << QList<SWord>{w("A", 10, 50, 100, 70), w("B", 105, 50, 180, 80)};
    // B starts 20 before A ends, so the gap counts as |80 − 100| = 20, below 30, and they merge
    // into the union 10,48,180,70.
    QTest::newRow("overlap counts by absolute gap")
        << QList<SWord>{w("A", 10, 50, 100, 70), w("B", 80, 48, 180, 69)}
        << QList<SWord>{w("A B", 10, 48, 180, 70)};
    // Merging chains along the line: KARTI, with top 2 and bottom 22, also joins the run started
    // by the first two words.
    QTest::newRow("runs of three")
        << QList<SWord>{w("T.C.", 0, 0, 40, 20), w("KİMLİK", 50, 0, 120, 20),
                        w("KARTI", 130, 2, 190, 22)}
        << QList<SWord>{w("T.C. KİMLİK KARTI", 0, 0, 190, 22)};
    QTest::newRow("empty") << QList<SWord>{} << QList<SWord>{};
}

void TestRecognition::joining() {
    QFETCH(QList<SWord>, input);
    QFETCH(QList<SWord>, expected);
    QCOMPARE(joinLines(input), expected);
}

// Each entry prints as its 1-based number and text, then its four corners in brackets, then a
// blank line. The line of hashes closes the listing and is all that an empty list prints. Negative
// coordinates are printed as they are.
void TestRecognition::listing() {
    const QList<SWord> words{w("P<UTO", 1, 2, 3, 4), w("AHMET CAN", -5, 10, 200, 30)};
    QCOMPARE(debugListing(words), QStringLiteral("1. P<UTO\n[1 2 3 4]\n\n"
                                                 "2. AHMET CAN\n[-5 10 200 30]\n\n"
                                                 "###############\n"));
    QCOMPARE(debugListing({}), QStringLiteral("###############\n"));
}

void TestRecognition::loaderDeliversResult() {
    QTemporaryDir dir;
    FakeInteraction ui;
    SettingsStore store(dir.path(), &ui);
    FakeOcrEngine engine;
    engine.page.plainText = QStringLiteral("ADI\nAHMET CAN\n");
    // Out of order, one line in two words, at 300 dpi.
    engine.page.words = {
        OcrWord{QStringLiteral("CAN"), QRect(QPoint(260, 200), QPoint(320, 240))},
        OcrWord{QStringLiteral("ADI"), QRect(QPoint(20, 100), QPoint(80, 130))},
        OcrWord{QStringLiteral("AHMET"), QRect(QPoint(20, 201), QPoint(225, 241))}};
    engine.page.orientation = Orientation::TurnAround;
    EngineLoader loader(&engine, store);
    // LoadEngine returns an empty string on success, the same convention as the engine's load.
    QCOMPARE(loader.LoadEngine(), QString());
    const QString file = dir.filePath(QStringLiteral("LastOCRImage"));
    // A real image file is written because the loader is handed a path, not an image; the fake
    // engine ignores its content.
    QImage(10, 10, QImage::Format_Grayscale8).save(file, "JPG");

    RecognitionResult result;
    // A word already in the result shows that new entries are appended after it rather than
    // replacing it.
    result.SWords << w("önceki", 0, 0, 0, 0);
    // At 300 dpi each coordinate halves, so ADI's 20,100,80,130 becomes 10,50,40,65. AHMET's
    // 20,201,225,241 becomes 10,100,112,120, with 100.5 and 120.5 rounding to even, and CAN's
    // 260,200,320,240 becomes 130,100,160,120. Equal tops put AHMET before CAN, and the gap of 130
    // − 112 = 18 joins them into AHMET CAN at 10,100,160,120.
    OcrRequest request;
    request.resolution = 300;
    QCOMPARE(loader.RecognizeImage(file, result, request), Orientation::TurnAround);
    QCOMPARE(result.orientation, Orientation::TurnAround);
    QCOMPARE(result.plainText, engine.page.plainText);
    // Appended after what the list held; the two words of a line joined.
    QCOMPARE(result.SWords, (QList<SWord>{w("önceki", 0, 0, 0, 0), w("ADI", 10, 50, 40, 65),
                                          w("AHMET CAN", 10, 100, 160, 120)}));
    // The listing numbers only the words of this read, starting from ADI; the earlier önceki entry
    // is not part of it.
    QCOMPARE(result.debugListing, QStringLiteral("1. ADI\n[10 50 40 65]\n\n2. AHMET CAN\n[10 100 "
                                                 "160 120]\n\n###############\n"));

    // The read's entry point takes profile and fast mode from the ribbon.
    DocumentWorkspace ws;
    ws.toggles().profile = EngineProfile::Hassas;
    ws.toggles().hizli = false;
    // requestFor copies the ribbon's profile and hizli flag into a request at the given
    // resolution. The Hassas profile also brings the profile name checked below.
    const OcrRequest fromRibbon = loader.requestFor(ws.toggles(), 600);
    QCOMPARE(fromRibbon.profile, EngineProfile::Hassas);
    QCOMPARE(fromRibbon.fastMode, false);
    QCOMPARE(fromRibbon.resolution, 600);
    QCOMPARE(fromRibbon.hassasProfileName, QStringLiteral("DocumentArchiving_Accuracy"));
    // This overload writes into the workspace's own recognition result, which starts empty, so
    // afterwards it holds just the two entries of this page.
    QCOMPARE(loader.RecognizeImage(file, ws, ws.toggles(), 300), Orientation::TurnAround);
    QCOMPARE(ws.recognition().SWords.size(), 2);
}

// startUp reads the data path and the log flag from the settings store and reports through the
// interaction it is given. Each step here changes one setting and runs startUp again.
void TestRecognition::startUpMessages() {
    QTemporaryDir dir;
    FakeInteraction ui;
    SettingsStore store(dir.path(), &ui);
    FakeOcrEngine engine;
    EngineLoader loader(&engine, store);

    // A data folder that does not exist: named in the message, no engine.
    const QString missing = dir.filePath(QStringLiteral("yok/tessdata"));
    // A path that does not exist gives exactly one message, naming the path and the engine, and
    // nothing is loaded.
    store.write(Keys::EngineDataPath.sectionName(), Keys::EngineDataPath.keyName(), missing);
    loader.startUp(ui);
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages.first(),
             missing + QStringLiteral(" Geçersiz Yol\nLütfen Sahte Motor Kurunuz veya Dosya "
                                      "Yolunu Düzeltiniz."));
    QVERIFY(!loader.loaded());

    // The folder exists but the engine fails: its failure text is shown.
    store.write(Keys::EngineDataPath.sectionName(), Keys::EngineDataPath.keyName(), dir.path());
    // The fake returns this text from load; the loader shows it after the engine's name and keeps
    // it for summary().
    engine.failure = QStringLiteral("Can't load ") + dir.path();
    loader.startUp(ui);
    QCOMPARE(ui.messages.last(), QStringLiteral("Sahte Motor Hatası !\nCan't load ") + dir.path());
    QVERIFY(!loader.loaded());
    QVERIFY(loader.summary().contains(QStringLiteral("Can't load")));

    // Success with the log on: the engine writes to Config/OCRLog.txt.
    engine.failure.clear();
    // With EngineLog set to 1, the engine gets a log file under Config in the home folder, given
    // in cleaned-path form.
    store.write(Keys::EngineLog.sectionName(), Keys::EngineLog.keyName(), QStringLiteral("1"));
    ui.messages.clear();
    loader.startUp(ui);
    QVERIFY(ui.messages.isEmpty());
    QVERIFY(loader.loaded());
    QCOMPARE(engine.log, QDir::cleanPath(dir.path() + QStringLiteral("/Config/OCRLog.txt")));
}

// A null engine and an engine that was never loaded must both make RecognizeImage throw EException
// rather than return a result.
void TestRecognition::recognitionWithoutEngineFails() {
    QTemporaryDir dir;
    FakeInteraction ui;
    SettingsStore store(dir.path(), &ui);
    RecognitionResult result;
    for (OcrEngine* engine :
         {static_cast<OcrEngine*>(nullptr), static_cast<OcrEngine*>(new FakeOcrEngine)}) {
        // Owns the fake for this pass, so it is deleted when the loop body ends; holding null is
        // allowed.
        std::unique_ptr<OcrEngine> owner(engine);
        EngineLoader loader(engine, store);
        try {
            loader.RecognizeImage(dir.filePath(QStringLiteral("x.jpg")), result, OcrRequest());
            QFAIL("recognition without an engine must fail");
        } catch (const EException& e) {
            QVERIFY(e.message().contains(QStringLiteral("yüklü değil")));
        }
    }
}

QTEST_GUILESS_MAIN(TestRecognition)
#include "tst_recognition.moc"
