/*
 * Tests the template-based identity card reader. It checks that CardTemplates builds once, that
 * ReadCardFront and ReadCardBack fill panel fields from recognized words, how misread values are
 * repaired, what happens with no words, and the sex table of InferSexFromName. init gives each
 * test a fresh temporary settings store, default Settings, a new workspace with field validators
 * installed, and built templates. Pages come from page(), which turns template-centred placements
 * into word boxes moved by one shift. A test can thus check that reading does not depend on where
 * the card lies in the image.
 */
#include "FakeInteraction.h"
#include "RecognitionSetters.h"

#include "reading/CardReader.h"
#include "reading/FieldValidators.h"
#include "reading/ReaderContext.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

// A word as placed on the card: its text, its centre and half its width. Its height is fixed by
// page().
struct Placed {
    QString text;
    int x; // centre, template coordinates
    int y;
    int halfWidth;
};

// Words centred on their template positions, all moved by one common shift, with
// a few printed captions around them.
QList<SWord> page(const QList<Placed>& placed, QPoint shift) {
    QList<SWord> words;
    for (const Placed& p : placed) {
        const int cx = p.x + shift.x(), cy = p.y + shift.y();
        // Every box is 18 high, centre plus or minus 9. For example, "A12" at (-33,-39) with shift
        // (400,300) becomes the box from 352,252 to 382,270.
        words << SWord{p.text, cx - p.halfWidth, cy - 9, cx + p.halfWidth, cy + 9};
    }
    return words;
}

// Captions such as the title and the "T.C. Kimlik No" label sit among the values. The date is
// written with a letter O in its month, and the tests expect "03" in the panel.
const QList<Placed> kFront = {
    {"TÜRKİYE CUMHURİYETİ", 40, -90, 110},
    {"A12", -33, -39, 15},
    {"12345", 130, -39, 30},
    {"T.C. Kimlik No", -140, 0, 60},
    {"12345678950", 0, 0, 55},
    {"Soyadı", -140, 42, 30},
    {"YILMAZ", 6, 42, 35},
    {"Adı", -140, 82, 20},
    {"MEHMET ALİ", 6, 82, 55},
    {"HASAN", 6, 122, 30},
    {"AYŞE", 6, 164, 25},
    {"ANKARA", -90, 203, 35},
    {"12.O3.1985", 102, 203, 50},
};

// "OO45" holds letters O where the panel expects "0045". "İZMİR" sits 45 right and 30 above
// "EVLİ", yet the panel expects EVLİ, so it acts as a nearby distractor.
const QList<Placed> kBack = {
    {"İZMİR", -142 + 45, -146 - 30, 30},
    {"EVLİ", -142, -146, 25},
    {"İSLAM", -11, -148, 30},
    {"0 Rh+", 120, -147, 30},
    {"İSTANBUL", -97, -96, 45},
    {"ÜSKÜDAR", 86, -94, 40},
    {"KIZILAY", -3, -48, 40},
    {"OO45", -129, 1, 22},
    {"00123", -5, 5, 28},
    {"0067", 120, 0, 22},
    {"ANKARA", -96, 45, 35},
    {"MERKEZ", 87, 49, 35},
    {"123456", -97, 96, 35},
};

} // namespace

class TestCardReader : public QObject {
    Q_OBJECT
private slots:
    void init();
    void templatesBuiltOnce();
    void frontFillsEveryBox_data();
    void frontFillsEveryBox();
    void backFillsEveryBox();
    void repairs_data();
    void repairs();
    void noWords();
    void sexTable_data();
    void sexTable();

private:
    // Built on each call so it refers to the current test's workspace, store and settings, all of
    // which init replaces.
    ReaderContext services() { return ReaderContext{*m_ws, *m_store, m_settings}; }

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeInteraction m_ui;
    std::unique_ptr<SettingsStore> m_store;
    Settings m_settings;
    std::unique_ptr<DocumentWorkspace> m_ws;
    // Built again in init for every test; templatesBuiltOnce uses its own instance instead.
    CardTemplates m_templates;
};

void TestCardReader::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<SettingsStore>(m_dir->path() + u'/', &m_ui);
    m_settings = Settings();
    m_ws = std::make_unique<DocumentWorkspace>();
    InstallFieldValidators(*m_ws, m_settings);
    m_templates.build();
}

void TestCardReader::templatesBuiltOnce() {
    CardTemplates t;
    // A second build must not add entries: the counts stay 9 for the front and 12 for the back.
    t.build();
    t.build();
    QVERIFY(t.isBuilt());
    QCOMPARE(t.front().size(), 9);
    QCOMPARE(t.back().size(), 12);
    QCOMPARE(t.front().first().target, QStringLiteral("EDIT_TCNO"));
    QCOMPARE(t.front().last().ptrn, &FiveDigitPattern);
    QCOMPARE(t.back().at(8).ptrn, &BloodGroupPattern);
    // Back entry 8 has the same centre as "0 Rh+" in kBack, so the blood group template lines up
    // with the test page.
    QCOMPARE(QPoint(t.back().at(8).x, t.back().at(8).y), QPoint(120, -147));
}

void TestCardReader::frontFillsEveryBox_data() {
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<QString>("separator");
    // Different shifts show the result does not depend on the card's position. The slash row
    // checks that the date is joined with the configured separator.
    QTest::newRow("origin at 400,300") << QPoint(400, 300) << ".";
    QTest::newRow("another place") << QPoint(913, 1207) << ".";
    QTest::newRow("slash separator") << QPoint(250, 260) << "/";
}

void TestCardReader::frontFillsEveryBox() {
    QFETCH(QPoint, shift);
    QFETCH(QString, separator);
    m_settings.dateSeparator = separator;
    setWords(*m_ws, page(kFront, shift));
    // Starting on the back page with a stale back field shows that a front read switches to the
    // front page and clears the panel.
    m_ws->setActivePage(SidePage::Back);
    // The current archive file becomes the front image path EDIT_ONYUZ.
    m_ws->setCurrentArchiveFile("/arsiv/on.jpg");
    m_ws->panel().setText("EDIT_NKO_IL", "önceki okuma");
    ReaderContext s = services();
    ReadCardFront(s, m_templates);

    const FieldPanel& p = m_ws->panel();
    QCOMPARE(m_ws->activePage(), SidePage::Front);
    QCOMPARE(p.text("EDIT_NKO_IL"), QString()); // a front read starts a new panel
    QCOMPARE(p.text("EDIT_ONYUZ"), QStringLiteral("/arsiv/on.jpg"));
    QCOMPARE(p.text("EDIT_TCNO"), QStringLiteral("12345678950"));
    QCOMPARE(p.text("EDIT_SOYADI"), QStringLiteral("YILMAZ"));
    QCOMPARE(p.text("EDIT_ADI"), QStringLiteral("MEHMET ALİ"));
    QCOMPARE(p.text("EDIT_BABAADI"), QStringLiteral("HASAN"));
    QCOMPARE(p.text("EDIT_ANAADI"), QStringLiteral("AYŞE"));
    QCOMPARE(p.text("EDIT_DOGUMYERI"), QStringLiteral("ANKARA"));
    // The parts 12, 03 and 1985 are joined with the row's separator, so the misread letter O must
    // come out as a zero.
    QCOMPARE(p.text("EDIT_DOGUMTARIHI"), QStringList({"12", "03", "1985"}).join(separator));
    QCOMPARE(p.text("EDIT_SERI"), QStringLiteral("A12"));
    QCOMPARE(p.text("EDIT_SERINO"), QStringLiteral("12345"));
    QCOMPARE(p.text("EDIT_PASS_UYRUK"), QStringLiteral("TC"));
    QCOMPARE(p.text("EDIT_PASS_CINSIYET"), QStringLiteral("M"));
    QCOMPARE(p.text("EDIT_BELGETIPI"), QStringLiteral("NÜFUS CUZDANI"));
    QCOMPARE(p.box("EDIT_DOGUMTARIHI")->colour, FieldPanel::normalColour());
}

void TestCardReader::backFillsEveryBox() {
    // Set before reading, then checked after, to show the back read does not clear the panel.
    m_ws->panel().setText("EDIT_ADI", "AYŞE"); // a back read keeps the front's fields
    setWords(*m_ws, page(kBack, QPoint(620, 480)));
    m_ws->setCurrentArchiveFile("/arsiv/arka.jpg");
    ReaderContext s = services();
    ReadCardBack(s, m_templates);

    const FieldPanel& p = m_ws->panel();
    QCOMPARE(m_ws->activePage(), SidePage::Back);
    QCOMPARE(p.text("EDIT_ADI"), QStringLiteral("AYŞE"));
    QCOMPARE(p.text("EDIT_ARKAYUZ"), QStringLiteral("/arsiv/arka.jpg"));
    QCOMPARE(p.text("EDIT_NKO_AILESIRANO"), QStringLiteral("00123"));
    QCOMPARE(p.text("EDIT_NKO_IL"), QStringLiteral("İSTANBUL"));
    QCOMPARE(p.text("EDIT_NKO_ILCE"), QStringLiteral("ÜSKÜDAR"));
    QCOMPARE(p.text("EDIT_NKO_MAHALLEKOY"), QStringLiteral("KIZILAY"));
    // "OO45" on the page comes back as "0045": the letters O are replaced by zeros.
    QCOMPARE(p.text("EDIT_NKO_CILTNO"), QStringLiteral("0045"));
    QCOMPARE(p.text("EDIT_NKO_SIRANO"), QStringLiteral("0067"));
    QCOMPARE(p.text("EDIT_MEDENIHALI"), QStringLiteral("EVLİ"));
    QCOMPARE(p.text("EDIT_KANGRUBU"), QStringLiteral("0 Rh+"));
    QCOMPARE(p.text("EDIT_NULL"), QStringLiteral("123456")); // the last of its entries
    QCOMPARE(p.text("EDIT_BELGETIPI"), QStringLiteral("NÜFUS CUZDANI"));
    QCOMPARE(p.text("EDIT_PASS_UYRUK"), QString()); // set by the front reader only
    QCOMPARE(p.box("EDIT_NKO_CILTNO")->colour, FieldPanel::normalColour());
}

// In row one, the series "A1" is padded to "A_1", the serial's trailing S becomes 5, and the
// spaces in the date become the dots of default Settings. In row two, a date with one-digit parts
// is kept as read but coloured as a warning, and "S 4321" becomes "54321".
void TestCardReader::repairs_data() {
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expectedSeries");
    QTest::addColumn<QString>("expectedSerial");
    QTest::addColumn<QString>("expectedDate");
    QTest::addColumn<bool>("dateWarning");
    QTest::addColumn<bool>("numberWarning");
    QTest::newRow("series A1") << "A1"
                               << "1234S"
                               << "12 03 1985"
                               << "12345678950"
                               << "A_1"
                               << "12345"
                               << "12.03.1985" << false << false;
    QTest::newRow("short date, bad number") << "B07"
                                            << "S 4321"
                                            << "1.3.1985"
                                            << "12345"
                                            << "B07"
                                            << "54321"
                                            << "1.3.1985" << true << false;
}

void TestCardReader::repairs() {
    QFETCH(QString, series);
    QFETCH(QString, serial);
    QFETCH(QString, date);
    QFETCH(QString, number);
    QFETCH(QString, expectedSeries);
    QFETCH(QString, expectedSerial);
    QFETCH(QString, expectedDate);
    QFETCH(bool, dateWarning);
    QFETCH(bool, numberWarning);
    QList<Placed> front = kFront;
    // Swaps in the four row values by matching their kFront text, leaving every position
    // unchanged.
    for (Placed& p : front) {
        if (p.text == QStringLiteral("A12"))
            p.text = series;
        else if (p.text == QStringLiteral("12345"))
            p.text = serial;
        else if (p.text == QStringLiteral("12.O3.1985"))
            p.text = date;
        else if (p.text == QStringLiteral("12345678950"))
            p.text = number;
    }
    setWords(*m_ws, page(front, QPoint(300, 300)));
    ReaderContext s = services();
    ReadCardFront(s, m_templates);
    const FieldPanel& p = m_ws->panel();
    QCOMPARE(p.text("EDIT_SERI"), expectedSeries);
    QCOMPARE(p.text("EDIT_SERINO"), expectedSerial);
    QCOMPARE(p.text("EDIT_DOGUMTARIHI"), expectedDate);
    QCOMPARE(p.box("EDIT_DOGUMTARIHI")->colour,
             dateWarning ? FieldPanel::warningColour() : FieldPanel::normalColour());
    // The type is set last, so the number was written before its test applied.
    QCOMPARE(p.box("EDIT_TCNO")->colour,
             numberWarning ? FieldPanel::warningColour() : FieldPanel::normalColour());
}

void TestCardReader::noWords() {
    // With no words, the back read keeps earlier fields, yet still turns "OO7" into "007" and sets
    // the document type.
    m_ws->setActivePage(SidePage::Back);
    m_ws->panel().setText("EDIT_NKO_IL", "ANKARA");
    m_ws->panel().setText("EDIT_NKO_SIRANO", "OO7");
    ReaderContext s = services();
    ReadCardBack(s, m_templates);
    QCOMPARE(m_ws->panel().text("EDIT_NKO_IL"), QStringLiteral("ANKARA"));
    QCOMPARE(m_ws->panel().text("EDIT_NKO_SIRANO"), QStringLiteral("007"));
    QCOMPARE(m_ws->panel().text("EDIT_BELGETIPI"), QStringLiteral("NÜFUS CUZDANI"));

    // The front read after it starts a new panel, giving the series placeholder "___" and
    // nationality TC even without words.
    ReadCardFront(s, m_templates);
    QCOMPARE(m_ws->panel().text("EDIT_SERI"), QStringLiteral("___"));
    QCOMPARE(m_ws->panel().text("EDIT_PASS_UYRUK"), QStringLiteral("TC"));
}

void TestCardReader::sexTable_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("sex"); // "-": left unchanged
    // The name is matched against a table by substring, as the row names note. SERAP, BERNA and
    // BARIŞ come out male, while dotless ALI, lower-case letters and an empty name leave the field
    // unchanged.
    QTest::newRow("first match ALİ") << "MEHMET ALİ"
                                     << "M";
    QTest::newRow("female") << "AYŞE NUR"
                            << "F";
    QTest::newRow("SERAP holds ER") << "SERAP"
                                    << "M";
    QTest::newRow("BERNA holds ER") << "BERNA"
                                    << "M";
    QTest::newRow("dotless ALI") << "ALI"
                                 << "-";
    QTest::newRow("substring in a longer name") << "BARIŞ"
                                                << "M";
    QTest::newRow("ŞABAN") << "ŞABAN"
                           << "M";
    QTest::newRow("ZEYNEP") << "ZEYNEP"
                            << "F";
    QTest::newRow("small letters") << "ayşe"
                                   << "-";
    QTest::newRow("empty") << ""
                           << "-";
}

void TestCardReader::sexTable() {
    QFETCH(QString, given);
    QFETCH(QString, sex);
    FieldPanel panel;
    // Prefilled so an unchanged field can be detected: "-" rows expect this value to survive the
    // call.
    panel.setText("EDIT_PASS_CINSIYET", "önceki");
    panel.setText("EDIT_ADI", given);
    InferSexFromName(panel);
    QCOMPARE(panel.text("EDIT_PASS_CINSIYET"),
             sex == QStringLiteral("-") ? QStringLiteral("önceki") : sex);
}

QTEST_GUILESS_MAIN(TestCardReader)
#include "tst_cardreader.moc"
