/*
 * Runs the real Tesseract engine over generated document images and checks the results against
 * JSON truth files kept beside each image. The engine is loaded once in initTestCase and shared by
 * every case. Most cases go through EngineLoader::RecognizeImage, whose entries are in 150-dpi
 * units, ordered and joined. photoOfLargePrint and tinyImagesReadNothing call the engine directly
 * and see its raw OcrPage. Some pages are rendered on the spot by SyntheticPage, or rescaled, and
 * saved into the fixture's temporary home, which also holds the loader's settings store.
 */
#include "FakeInteraction.h"
#include "SyntheticPage.h"
#include "TesseractEngine.h"
#include "ocr/EngineLoader.h"
#include "ocr/Recognition.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace zenotra;

namespace {

const QString kData = QStringLiteral("/usr/share/tesseract-ocr/5/tessdata/");

// Path of a generated test image or truth file in the test data folder.
QString generated(const QString& name) {
    return QStringLiteral(ZENOTRA_TEST_DATA "/generated/") + name;
}

QJsonObject truthOf(const QString& image) {
    QFile f(generated(QFileInfo(image).completeBaseName() + QStringLiteral(".json")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Texts of the entries in order, so that a whole line can be looked up with contains.
QStringList texts(const QList<SWord>& words) {
    QStringList out;
    for (const SWord& w : words)
        out << w.text;
    return out;
}

} // namespace

// Recognition on the real engine with generated documents; kept to a handful of
// pages because each costs the engine a second.
class TestTesseractEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wordListOfKnownPage();
    void scalingAt300And600();
    void zoneKindsAsWholeLines_data();
    void zoneKindsAsWholeLines();
    void zoneRepairOnPage();
    void orientationCodes_data();
    void orientationCodes();
    void photoOfLargePrint_data();
    void photoOfLargePrint();
    void loadFailureAndNoEngine();
    void shortValues_data();
    void shortValues();
    void tinyImagesReadNothing_data();
    void tinyImagesReadNothing();

private:
    // Reads a file through the shared loader at the given resolution, appending the entries to
    // result and returning the orientation found.
    Orientation recognize(const QString& file, int resolution, RecognitionResult& result);

    QTemporaryDir m_home;
    FakeInteraction m_ui;
    std::unique_ptr<SettingsStore> m_store;
    TesseractEngine m_engine;
    // Members are destroyed in reverse order of declaration. m_loader, which points at m_engine
    // and the store, therefore goes before them, and the store goes before the home folder it
    // uses.
    std::unique_ptr<EngineLoader> m_loader;
};

void TestTesseractEngine::initTestCase() {
    // All cases share this one store in the temporary home. A failed load here ends the whole run,
    // since every later case needs the engine.
    m_store = std::make_unique<SettingsStore>(m_home.path(), &m_ui);
    m_loader = std::make_unique<EngineLoader>(&m_engine, *m_store);
    QCOMPARE(m_loader->LoadEngine(), QString());
}

Orientation TestTesseractEngine::recognize(const QString& file, int resolution,
                                           RecognitionResult& result) {
    OcrRequest request;
    request.resolution = resolution;
    return m_loader->RecognizeImage(file, result, request);
}

void TestTesseractEngine::wordListOfKnownPage() {
    const QString file = generated(QStringLiteral("tr-id-front-1.png"));
    const QJsonObject truth = truthOf(file);
    RecognitionResult result;
    QCOMPARE(recognize(file, 300, result), Orientation::Upright);

    // Every value printed on the card is an entry (alone or at the start of a
    // line run), centred where the card puts it, in 150-dpi units of the page.
    const QJsonObject card = truth.value(QStringLiteral("card")).toObject();
    // The card's offset is halved to bring it to the 150-dpi scale of this 300-dpi page; the
    // placed offsets are added as they stand.
    const double cardX = card.value(QStringLiteral("x")).toDouble() / 2;
    const double cardY = card.value(QStringLiteral("y")).toDouble() / 2;
    for (const QJsonValue v : truth.value(QStringLiteral("placed")).toArray()) {
        const QJsonObject placed = v.toObject();
        const QString text = placed.value(QStringLiteral("text")).toString();
        const double x = cardX + placed.value(QStringLiteral("x")).toDouble();
        const double y = cardY + placed.value(QStringLiteral("y")).toDouble();
        bool found = false;
        for (const SWord& w : result.SWords) {
            // Splitting on spaces lets a value match inside a joined run such as AHMET CAN.
            if (!w.text.split(QLatin1Char(' ')).contains(text))
                continue;
            // Vertically centred on the value; a run may extend to either side.
            if (std::abs((w.y1 + w.y2) / 2.0 - y) <= 6 && w.x1 <= x && w.x2 >= x)
                found = true;
        }
        // On failure, the message shows the value sought and the whole listing.
        QVERIFY2(found, qPrintable(text + QStringLiteral(" in\n") + result.debugListing));
    }
    // Reading order: entries run top to bottom.
    for (qsizetype i = 1; i < result.SWords.size(); ++i)
        QVERIFY(result.SWords[i].y1 >= result.SWords[i - 1].y1 - 15);
    // The loop before this allows an entry's top to sit up to 15 above the previous one, the same
    // slack orderWords gives to words on one line. The stored listing must equal what debugListing
    // makes from all the entries, because this result started empty.
    QCOMPARE(result.debugListing, debugListing(result.SWords));
    QVERIFY(result.debugListing.startsWith(QStringLiteral("1. ")));
    // EDIT_TCNO is a key in the truth file's fields; its value must appear somewhere in the plain
    // text.
    QVERIFY(result.plainText.contains(truth.value(QStringLiteral("fields"))
                                          .toObject()
                                          .value(QStringLiteral("EDIT_TCNO"))
                                          .toString()));
}

void TestTesseractEngine::scalingAt300And600() {
    // The same card at twice the resolution gives the same 150-dpi boxes.
    const QString file300 = generated(QStringLiteral("tr-id-front-1.png"));
    const QImage image(file300);
    const QString file600 = m_home.filePath(QStringLiteral("card600.png"));
    // At double the size read at 600 dpi, each box should map to the same 150-dpi units: a
    // coordinate of 200 at 300 dpi is 400 at 600, and both become 100.
    image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(file600);
    RecognitionResult at300, at600;
    recognize(file300, 300, at300);
    recognize(file600, 600, at600);
    int compared = 0;
    for (const SWord& a : at300.SWords) {
        for (const SWord& b : at600.SWords) {
            // Only equal texts of five or more characters are paired; shorter texts are skipped.
            if (a.text != b.text || a.text.size() < 5)
                continue;
            ++compared;
            QVERIFY2(std::abs(a.x1 - b.x1) <= 2 && std::abs(a.y1 - b.y1) <= 2 &&
                         std::abs(a.x2 - b.x2) <= 2 && std::abs(a.y2 - b.y2) <= 2,
                     qPrintable(a.text));
        }
    }
    // At least four pairs are required, so a read that shares almost no words cannot pass without
    // checking anything.
    QVERIFY(compared >= 4);
}

void TestTesseractEngine::zoneKindsAsWholeLines_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("resolution");
    QTest::newRow("passport 2x44") << QStringLiteral("passport-1.png") << 300;
    QTest::newRow("passport degraded") << QStringLiteral("passport-3-degraded.jpg") << 300;
    QTest::newRow("German card 2x36") << QStringLiteral("german-id-1.png") << 300;
    QTest::newRow("Belgian card 3x30 at 600 dpi")
        << QStringLiteral("belgian-id-2-600dpi.jpg") << 600;
}

// Each zone line in the truth file must come back as one whole entry and one whole line of plain
// text, not split into pieces. The size check fails the case when the truth file is missing, since
// an empty array would pass the loop.
void TestTesseractEngine::zoneKindsAsWholeLines() {
    QFETCH(QString, file);
    QFETCH(int, resolution);
    const QJsonObject truth = truthOf(file);
    RecognitionResult result;
    recognize(generated(file), resolution, result);
    const QStringList words = texts(result.SWords);
    const QStringList plainLines = result.plainText.split(QLatin1Char('\n'));
    const QJsonArray zone = truth.value(QStringLiteral("zone")).toArray();
    QVERIFY(zone.size() >= 2);
    for (const QJsonValue line : zone) {
        QVERIFY2(words.contains(line.toString()), qPrintable(result.debugListing));
        QVERIFY(plainLines.contains(line.toString()));
    }
}

void TestTesseractEngine::zoneRepairOnPage() {
    // Printed with a letter O in the birth date or a zero in the name: where
    // only digits or only letters may stand, the look-alike of that class is
    // read. Printed with a 4 for a 2 in the expiry: no look-alike, no certain
    // repair, so the line stays as printed.
    const QStringList& good = SyntheticPage::td3();
    // Copies a line and puts c at index i, leaving the good lines untouched.
    auto with = [](QString s, int i, char c) {
        s[i] = QLatin1Char(c);
        return s;
    };
    // Each case renders a passport with the printed zone lines and lists the lines that must
    // appear whole among the entries.
    const struct {
        QStringList printed;
        QStringList expected;
    } cases[] = {{{good[0], with(good[1], 15, 'O')}, good},
                 {{with(good[0], 11, '0'), good[1]}, good},
                 {{good[0], with(good[1], 24, '4')}, {good[0], with(good[1], 24, '4')}}};
    for (const auto& c : cases) {
        // Every case writes over the same file; each read finishes before the next case saves.
        const QString file = m_home.filePath(QStringLiteral("zone.png"));
        QVERIFY(SyntheticPage::passport(300, c.printed).save(file));
        RecognitionResult result;
        recognize(file, 300, result);
        const QStringList words = texts(result.SWords);
        for (const QString& line : c.expected)
            QVERIFY2(words.contains(line), qPrintable(result.debugListing));
    }
}

void TestTesseractEngine::orientationCodes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("turnCounterClockwise"); // further turn applied here
    QTest::newRow("card turned 90 clockwise") << QStringLiteral("tr-id-front-4-rot90.jpg") << 0;
    QTest::newRow("back upside down") << QStringLiteral("tr-id-back-5-rot180.jpg") << 0;
    QTest::newRow("passport turned 90 counter-clockwise") << QStringLiteral("passport-1.png") << 90;
    QTest::newRow("passport upside down") << QStringLiteral("passport-1.png") << 180;
}

void TestTesseractEngine::orientationCodes() {
    QFETCH(QString, file);
    QFETCH(int, turnCounterClockwise);
    QString path = generated(file);
    int expected = truthOf(file).value(QStringLiteral("orientationCode")).toInt();
    // The turned copy is saved into the home folder and read in place of the generated file.
    if (turnCounterClockwise != 0) {
        path = m_home.filePath(QStringLiteral("turned.png"));
        SyntheticPage::turned(QImage(generated(file)), turnCounterClockwise).save(path);
        expected = turnCounterClockwise == 180 ? 3 : 2; // to be turned back by 180 or -90
    }
    RecognitionResult result;
    // The returned orientation and the one stored in the result must map to the same code.
    QCOMPARE(orientationCode(recognize(path, 300, result)), expected);
    QCOMPARE(orientationCode(result.orientation), expected);
}

// A phone photo of 12 megapixels shows the print at several times the size a
// 300-dpi scan does; it reads as the scan does, with its words' boxes in
// pixels of the photo, whatever resolution the settings give it.
void TestTesseractEngine::photoOfLargePrint_data() {
    QTest::addColumn<int>("resolution");
    QTest::newRow("given 300 dpi") << 300;
    QTest::newRow("given 150 dpi") << 150;
}

void TestTesseractEngine::photoOfLargePrint() {
    QFETCH(int, resolution);
    const QImage scan(generated(QStringLiteral("passport-1.png")));
    const QStringList zone = truthOf(QStringLiteral("passport-1.png"))
                                 .value(QStringLiteral("zone"))
                                 .toVariant()
                                 .toStringList();
    // Scaling each side by 2.3 multiplies the area by 5.29; the check below requires the result to
    // reach 11 million pixels.
    constexpr double enlarge = 2.3;
    const QImage photo =
        scan.scaled(scan.size() * enlarge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(double(photo.width()) * photo.height() >= 11e6);
    OcrRequest request;
    request.resolution = 300;
    // The engine is called directly rather than through the loader, so boxes stay in pixels of
    // each image and can be compared through the enlargement factor.
    const OcrPage read = m_engine.recognize(scan, request);
    // Only the photo's read uses the row's resolution; the scan is always read at 300.
    request.resolution = resolution;
    const OcrPage photoRead = m_engine.recognize(photo, request);
    QCOMPARE(photoRead.orientation, Orientation::Upright);
    int compared = 0;
    for (const QString& line : zone) {
        // Box of the first entry whose text is the whole zone line, or a null rectangle when there
        // is none.
        auto wordOf = [&](const OcrPage& page) {
            for (const OcrWord& w : page.words)
                if (w.text == line)
                    return w.box;
            return QRect();
        };
        const QRect box = wordOf(read), photoBox = wordOf(photoRead);
        QVERIFY2(!photoBox.isNull(), qPrintable(photoRead.plainText));
        QVERIFY(!box.isNull());
        // The scan's box scaled by 2.3 is where the photo's box should lie. Centres may differ by
        // up to 12 pixels and widths by up to 24.
        const QRectF expected(box.left() * enlarge, box.top() * enlarge, box.width() * enlarge,
                              box.height() * enlarge);
        QVERIFY2(std::abs(photoBox.center().x() - expected.center().x()) <= 12 &&
                     std::abs(photoBox.center().y() - expected.center().y()) <= 12 &&
                     std::abs(photoBox.width() - expected.width()) <= 24,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(photoBox.x())
                                .arg(photoBox.y())
                                .arg(photoBox.width())
                                .arg(photoBox.height())));
        ++compared;
    }
    // The truth file gives this passport two zone lines, and both must have been compared.
    QCOMPARE(compared, 2);
    // The printed values come out as on the scan, give or take one.
    auto valuesFound = [](const OcrPage& page) {
        QStringList words;
        for (const OcrWord& w : page.words)
            words << w.text;
        int found = 0;
        // Counts the truth file's cardValues that appear as whole entries of a page. The photo may
        // find at most one fewer than the scan.
        for (const QJsonValue v : truthOf(QStringLiteral("passport-1.png"))
                                      .value(QStringLiteral("cardValues"))
                                      .toArray())
            found += words.contains(v.toString()) ? 1 : 0;
        return found;
    };
    QVERIFY2(valuesFound(photoRead) >= valuesFound(read) - 1, qPrintable(photoRead.plainText));
}

void TestTesseractEngine::loadFailureAndNoEngine() {
    TesseractEngine engine;
    // A folder that does not exist gives a failure text beginning "Can't load", and the engine
    // stays unloaded.
    const QString failure = engine.load(m_home.filePath(QStringLiteral("yok")));
    QVERIFY(failure.startsWith(QStringLiteral("Can't load ")));
    QVERIFY(!engine.isLoaded());
    QVERIFY_THROWS_EXCEPTION(
        EException, engine.recognize(QImage(20, 20, QImage::Format_Grayscale8), OcrRequest()));
    // A loader given the unloaded engine also throws, and the result it was handed gains no
    // entries.
    EngineLoader loader(&engine, *m_store);
    RecognitionResult result;
    QVERIFY_THROWS_EXCEPTION(EException,
                             loader.RecognizeImage(generated(QStringLiteral("tr-id-front-1.png")),
                                                   result, OcrRequest()));
    QVERIFY(result.SWords.isEmpty());
}

// Short values the page read gets wrong and a second look mends: digits that
// the Turkish model takes for look-alike letters (the series "N06" read "NOG",
// the zero blood group "0 RH-" read "O RH-"), a lone letter merged with its
// shadow ("P" read "Pp") and a bold series taken for a word ("V80" read "V8BO").
void TestTesseractEngine::shortValues_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("series of digit look-alikes")
        << QStringLiteral("tr-id-front-3003.png") << QStringLiteral("N06");
    QTest::newRow("zero blood group")
        << QStringLiteral("tr-id-back-3001.png") << QStringLiteral("0 RH-");
    QTest::newRow("lone letter") << QStringLiteral("passport-1004-degraded.jpg")
                                 << QStringLiteral("P");
    QTest::newRow("bold series") << QStringLiteral("tr-id-front-1003.png") << QStringLiteral("V80");
}

// Each value must be a whole space-delimited token of some entry. Padding both sides with spaces
// keeps P from matching inside P<UTO or PASAPORT, while 0 RH- still matches an entry reading 0
// RH-.
void TestTesseractEngine::shortValues() {
    QFETCH(QString, file);
    QFETCH(QString, expected);
    RecognitionResult result;
    QCOMPARE(recognize(generated(file), 300, result), Orientation::Upright);
    bool found = false;
    for (const SWord& w : result.SWords)
        found = found || (QLatin1Char(' ') + w.text + QLatin1Char(' '))
                             .contains(QLatin1Char(' ') + expected + QLatin1Char(' '));
    QVERIFY2(found, qPrintable(expected + QStringLiteral(" in\n") + result.debugListing));
}

// Pages too small to hold a character read as nothing recognised, whatever
// the resolution scales them to; they never stop the program.
void TestTesseractEngine::tinyImagesReadNothing_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<bool>("dark");
    QTest::newRow("1x1") << QSize(1, 1) << 300 << false;
    QTest::newRow("1x1 dark") << QSize(1, 1) << 300 << true;
    QTest::newRow("1 wide") << QSize(1, 400) << 300 << false;
    QTest::newRow("1 high") << QSize(400, 1) << 300 << true;
    QTest::newRow("1 high at 150 dpi") << QSize(400, 1) << 150 << false;
    QTest::newRow("1 wide at 600 dpi") << QSize(1, 400) << 600 << true;
    QTest::newRow("2x2 at 600 dpi") << QSize(2, 2) << 600 << false;
    // At 1200 dpi a width of 1 scales to 1 × 150 / 1200 = 0.125 pixel, so the page keeps no width
    // at all.
    QTest::newRow("1 wide at 1200 dpi, scaled to none") << QSize(1, 900) << 1200 << true;
    QTest::newRow("3 high") << QSize(300, 3) << 300 << true;
    QTest::newRow("6x6, the detector's copy 3x3") << QSize(6, 6) << 300 << false;
    QTest::newRow("5x5 at 75 dpi") << QSize(5, 5) << 75 << false;
}

// A dot of the opposite colour goes in the centre only when the width is over 2, so the 1-wide
// images and the 2x2 image stay one colour. Whatever the size or scale, the engine must return no
// text, no words and an upright page.
void TestTesseractEngine::tinyImagesReadNothing() {
    QFETCH(QSize, size);
    QFETCH(int, resolution);
    QFETCH(bool, dark);
    QImage image(size, QImage::Format_RGB32);
    image.fill(dark ? Qt::black : Qt::white);
    if (size.width() > 2)
        image.setPixel(size.width() / 2, size.height() / 2, dark ? qRgb(255, 255, 255) : 0);
    OcrRequest request;
    request.resolution = resolution;
    const OcrPage page = m_engine.recognize(image, request);
    QCOMPARE(page.plainText, QString());
    QVERIFY(page.words.isEmpty());
    QCOMPARE(page.orientation, Orientation::Upright);
}

QTEST_MAIN(TestTesseractEngine)
#include "tst_tesseractengine.moc"
