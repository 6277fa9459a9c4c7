/*
 * Tests the chip card reader on both sides of one card. For the front, generated field values are
 * laid out as recogniser words and read; for the back, generated zone lines are read by the zone
 * reader. Each test then checks the workspace's field panel, its box colours and its read note.
 * init gives every test slot a new temporary settings store, settings and workspace. services()
 * bundles these into a ReaderContext whose clear callback counts how often a new record starts and
 * whose clock returns a fixed date. readFront and readBack each act as one driver read, so the
 * order in which they are called decides whether two sides join into one record.
 */
#include "DocgenFonts.h"
#include "DocumentGenerator.h"
#include "FakeInteraction.h"
#include "RecognitionSetters.h"

#include "reading/CardValueSets.h"
#include "reading/ChipCardReader.h"
#include "reading/FieldValidators.h"
#include "reading/ReaderContext.h"
#include "reading/ZoneReader.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <cmath>

using namespace zenotra;

namespace {

// The chip card's front as a recogniser reports it: each label and the value
// below it as one word, laid out as the card prints them (millimetres from
// the card's corner: label 2.9 mm above the value's baseline), then scaled,
// turned and moved as a photo or scan may show it. Words in 1/150 inch.
struct Printed {
    QString label;
    QString value;
    double x;
    double y;
};

// Points pass through the transform in the reverse order of the calls. Millimetres are scaled
// first, by scale × 150/25.4 (about 5.906 units per mm at scale 1), then rotated by -degrees, then
// shifted by (300, 200). A value at x 30 mm with baseline 13 mm and height 2.1 mm therefore starts
// near x 477 and top 264. mapRect returns the bounding box of the turned rectangle, so on a tilted
// card each box grows to cover its slant.
QList<SWord> frontWords(const QList<Printed>& printed, double scale, double degrees) {
    QTransform t;
    t.translate(300, 200);
    t.rotate(-degrees);
    t.scale(scale * 150 / 25.4, scale * 150 / 25.4);
    // Each box runs from the baseline up by heightMm. Its width comes from the text length: 0.75
    // mm per character for labels and 1.5 mm for values.
    auto word = [&](const QString& text, double x, double baseline, double heightMm,
                    double widthMm) {
        const QRect box = t.mapRect(QRectF(x, baseline - heightMm, widthMm, heightMm)).toRect();
        return SWord{text, box.left(), box.top(), box.right(), box.bottom()};
    };
    // The card title goes in first as a word of its own, above all labels, whatever the field
    // values are.
    QList<SWord> words{word(QStringLiteral("TÜRKİYE CUMHURİYETİ KİMLİK KARTI"), 25, 6, 2.4, 56)};
    for (const Printed& p : printed) {
        words << word(p.label, p.x, p.y - 2.9, 1.4, 0.75 * p.label.size());
        words << word(p.value, p.x, p.y, 2.1, 1.5 * p.value.size());
    }
    return words;
}

// Maps generated fields to the labels printed on the card, at millimetre positions in two columns
// (x 30 and x 65). Gender is printed as "E/M" only when the field is exactly "M", and as "K/F"
// otherwise. Nationality is always the same fixed text.
QList<Printed> printedFront(const QMap<QString, QString>& f) {
    const bool male = f.value("EDIT_PASS_CINSIYET") == QStringLiteral("M");
    return {
        {"T.C. Kimlik No / TR Identity No", f.value("EDIT_TCNO"), 30, 13},
        {"Soyadı / Surname", f.value("EDIT_SOYADI"), 30, 20},
        {"Adı / Given Name(s)", f.value("EDIT_ADI"), 30, 27},
        {"Doğum Tarihi / Date of Birth", f.value("EDIT_DOGUMTARIHI"), 30, 34},
        {"Cinsiyeti / Gender", male ? "E/M" : "K/F", 65, 34},
        {"Seri No / Document No", f.value("EDIT_PASS_NO"), 30, 41},
        {"Uyruğu / Nationality", "T.C./TUR", 65, 41},
        {"Son Geçerlilik / Valid Until", f.value("EDIT_PASS_EXPIRE"), 30, 48},
    };
}

// A heading word comes first, then each zone line becomes one word 14 units tall. Lines start at y
// 300 and sit 22 units apart, so a three-line zone uses y 300, 322 and 344.
QList<SWord> zoneWords(const QStringList& lines) {
    QList<SWord> words{SWord{QStringLiteral("KİMLİK KARTI"), 60, 40, 300, 60}};
    int y = 300;
    for (const QString& line : lines) {
        words << SWord{line, 40, y, 520, y + 14};
        y += 22;
    }
    return words;
}

// The 150 dpi here matches the 1/150-inch units in which the test builds its words.
GeneratedDocument generated(DocumentKind kind, int seed) {
    DocumentSpec spec;
    spec.kind = kind;
    spec.seed = std::uint64_t(seed);
    spec.dpi = 150;
    return DocumentGenerator::render(spec);
}

// A printed value misread so that the zone disagrees with it.
QString misread(const QString& box, const QString& value) {
    // The surname gets a fixed different name. Any other value has its last character replaced by
    // the next digit, wrapping round: "…4" becomes "…5" and "…9" becomes "…0". A last character
    // that is not a digit gives digitValue() -1, so it turns into "0".
    if (box == QStringLiteral("EDIT_SOYADI"))
        return QStringLiteral("KARTAL");
    QString wrong = value;
    wrong[wrong.size() - 1] = QChar(u'0' + (wrong.back().digitValue() + 1) % 10);
    return wrong;
}

} // namespace

class TestChipCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void frontAtAnyScale_data();
    void frontAtAnyScale();
    void sidesMakeOneRecord_data();
    void sidesMakeOneRecord();
    void anotherCardStartsNewRecord();
    void namesInTurkishCapitals();
    void settlesIntoClosedSets_data();
    void settlesIntoClosedSets();

private:
    // A new context is built for each read, always over the same workspace, store and settings.
    // The clear callback stands for starting a new record: it empties the panel and returns to the
    // front page, and m_clears lets tests count how many records were started.
    ReaderContext services() {
        return ReaderContext{*m_ws, *m_store, m_settings,
                             [this] {
                                 ++m_clears;
                                 m_ws->panel().clearAll();
                                 m_ws->setActivePage(SidePage::Front);
                             },
                             [] { return QDate(2026, 12, 16); }};
    }
    void readFront(const QList<SWord>& words);
    void readBack(const QStringList& zone);

    // Owns the temporary directory that the store and the definition file live in. It is replaced
    // in init, so each test slot starts without files.
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeInteraction m_ui;
    std::unique_ptr<SettingsStore> m_store;
    Settings m_settings;
    std::unique_ptr<DocumentWorkspace> m_ws;
    // Counts calls of the context's clear callback since the last init.
    int m_clears = 0;
};

void TestChipCard::initTestCase() {
    QString error;
    QVERIFY2(DocgenFonts::load(&error), qPrintable(error));
}

// Runs before each test slot, so no panel text, record id or clear count carries over from the
// previous test.
void TestChipCard::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<SettingsStore>(m_dir->path() + u'/', &m_ui);
    m_settings = Settings();
    m_settings.uyrukDogumYerine = false;
    // The zone definition file points into the temporary directory, so reads never look at a
    // definition file outside the test.
    m_settings.barkodluKimlikTanimFile = m_dir->filePath("BarkodluKimlikTanim.cfg");
    m_ws = std::make_unique<DocumentWorkspace>();
    // Field rules are installed on the new workspace before any read. The warning colours checked
    // in sidesMakeOneRecord come from these rules together with the readers.
    InstallFieldValidators(*m_ws, m_settings);
    m_clears = 0;
}

// As the driver does for each read: the read's own words and note.
void TestChipCard::readFront(const QList<SWord>& words) {
    // The words, the note and the archive path are all reset on each read. The archive path is
    // what later shows up in EDIT_ONYUZ.
    setWords(*m_ws, words);
    m_ws->setReadNote(QString());
    m_ws->setCurrentArchiveFile("/arsiv/on.jpg");
    ReaderContext s = services();
    // The words must first be recognised as a chip card front; only then is the front reader run.
    QVERIFY(IsChipCardFront(words));
    ReadChipCardFront(s);
    // A front read leaves the front page active; readBack checks the same for the back page.
    QCOMPARE(m_ws->activePage(), SidePage::Front);
}

void TestChipCard::readBack(const QStringList& zone) {
    setWords(*m_ws, zoneWords(zone));
    m_ws->setReadNote(QString());
    m_ws->setCurrentArchiveFile("/arsiv/arka.jpg");
    ReaderContext s = services();
    // ReadIcaoZone reports through its return value whether the zone was read.
    QVERIFY(ReadIcaoZone(s));
    QCOMPARE(m_ws->activePage(), SidePage::Back);
}

void TestChipCard::frontAtAnyScale_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("degrees");
    // Three rows cover a flat scan at scale 1, a shrunken photo turned 2 degrees, and an enlarged
    // photo turned the other way.
    QTest::newRow("as scanned") << 1 << 1.0 << 0.0;
    QTest::newRow("small photo, turned") << 2 << 0.55 << 2.0;
    QTest::newRow("large photo, turned back") << 3 << 1.8 << -2.5;
}

void TestChipCard::frontAtAnyScale() {
    QFETCH(int, seed);
    QFETCH(double, scale);
    QFETCH(double, degrees);
    const GeneratedDocument doc = generated(DocumentKind::TurkishChipFront, seed);
    const QList<SWord> words = frontWords(printedFront(doc.fields), scale, degrees);
    readFront(words);
    // Every generated field must come back exactly, however the words were scaled or turned, and
    // the read must leave no note.
    for (auto it = doc.fields.cbegin(); it != doc.fields.cend(); ++it)
        QCOMPARE(m_ws->panel().text(it.key()), it.value());
    QCOMPARE(m_ws->panel().text("EDIT_ONYUZ"), QStringLiteral("/arsiv/on.jpg"));
    QCOMPARE(m_ws->readNote(), QString());
}

void TestChipCard::sidesMakeOneRecord_data() {
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("misreadBox"); // a front value the zone contradicts
    QTest::addColumn<QString>("caption");    // named in the read note
    const QStringList both{"front", "back"};
    const QStringList reversed{"back", "front"};
    // misreadBox names a front value that the misread function alters; an empty string alters
    // nothing. caption is the text expected after the note's prefix; when it is empty, no note is
    // expected at all.
    QTest::newRow("front alone") << QStringList{"front"} << ""
                                 << "";
    QTest::newRow("back alone") << QStringList{"back"} << ""
                                << "";
    QTest::newRow("front then back") << both << ""
                                     << "";
    QTest::newRow("back then front") << reversed << ""
                                     << "";
    // With no back to compare against, no note is written, but the TC number still fails its own
    // rule and is given the warning colour.
    QTest::newRow("front alone, number fails its rule") << QStringList{"front"} << "EDIT_TCNO"
                                                        << "";
    QTest::newRow("front then back, TC number differs") << both << "EDIT_TCNO"
                                                        << "TC No";
    QTest::newRow("back then front, surname differs") << reversed << "EDIT_SOYADI"
                                                      << "Soyadı";
    QTest::newRow("front then back, document number differs") << both << "EDIT_PASS_NO"
                                                              << "Belge No";
}

void TestChipCard::sidesMakeOneRecord() {
    QFETCH(QStringList, order);
    QFETCH(QString, misreadBox);
    QFETCH(QString, caption);
    // Both sides use the same seed, so they describe one card; anotherCardStartsNewRecord uses two
    // different seeds instead.
    const int seed = 4;
    const GeneratedDocument front = generated(DocumentKind::TurkishChipFront, seed);
    const GeneratedDocument back = generated(DocumentKind::TurkishChipBack, seed);
    QMap<QString, QString> printed = front.fields;
    if (!misreadBox.isEmpty())
        printed[misreadBox] = misread(misreadBox, printed.value(misreadBox));

    // The record id is filled only when the panel has none. If the second read cleared the panel,
    // the id would be refilled and only the clear count below would show it.
    for (const QString& side : order) {
        if (side == QStringLiteral("front"))
            readFront(frontWords(printedFront(printed), 1.0, 0.0));
        else
            readBack(back.zoneLines);
        // The record the first read saved.
        if (m_ws->panel().text("EDIT_KIMLIKID").isEmpty())
            m_ws->panel().setText("EDIT_KIMLIKID", "7");
    }

    // One record: only the first read started it.
    const FieldPanel& p = m_ws->panel();
    // Exactly one clear over one or two reads means that the second side joined the record started
    // by the first.
    QCOMPARE(m_clears, 1);
    QCOMPARE(p.text("EDIT_KIMLIKID"), QStringLiteral("7"));
    QCOMPARE(p.text("EDIT_ONYUZ"), order.contains("front") ? "/arsiv/on.jpg" : QString());
    QCOMPARE(p.text("EDIT_ARKAYUZ"), order.contains("back") ? "/arsiv/arka.jpg" : QString());

    // The front's print where only it was read, its Turkish letters where the
    // zone spells the same name, the zone's value where the two disagree.
    QMap<QString, QString> expected = order.contains("front") ? printed : back.fields;
    // The back brings EDIT_PASS_IDNO, which the printed front lacks. For a misread box, the zone's
    // value replaces the printed one.
    if (order.contains("back")) {
        expected.insert("EDIT_PASS_IDNO", back.fields.value("EDIT_PASS_IDNO"));
        if (!misreadBox.isEmpty())
            expected.insert(misreadBox, back.fields.value(misreadBox));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(p.text(it.key()), it.value());

    const bool joined = order.size() == 2;
    for (const char* box : {"EDIT_TCNO", "EDIT_SOYADI", "EDIT_PASS_NO", "EDIT_DOGUMTARIHI"}) {
        // A box is warned only when it is the misread one and both sides were read, or when it is
        // EDIT_TCNO, which fails its rule even alone. For example, in "back then front, surname
        // differs" EDIT_SOYADI is warned; in "front alone, number fails its rule" EDIT_TCNO is
        // warned.
        const bool warned = box == misreadBox && (joined || box == QStringLiteral("EDIT_TCNO"));
        QCOMPARE(p.box(box)->colour,
                 warned ? FieldPanel::warningColour() : FieldPanel::normalColour());
    }
    // The note is a fixed prefix followed by the caption of the box that differs. If no box
    // differs, the note stays empty.
    QCOMPARE(m_ws->readNote(),
             caption.isEmpty() ? QString() : QStringLiteral("Ön ve arka yüz farklı: ") + caption);
}

void TestChipCard::anotherCardStartsNewRecord() {
    // A guest's front, then another guest's back: the back is a record of its own.
    const GeneratedDocument front = generated(DocumentKind::TurkishChipFront, 5);
    // Different seeds give two cards that do not match, so the back must clear the panel again.
    const GeneratedDocument back = generated(DocumentKind::TurkishChipBack, 6);
    readFront(frontWords(printedFront(front.fields), 1.0, 0.0));
    m_ws->panel().setText("EDIT_KIMLIKID", "7");
    readBack(back.zoneLines);
    // Two clears: the back started its own record. That record drops the front's id and front
    // image path and holds only the back's fields.
    QCOMPARE(m_clears, 2);
    QCOMPARE(m_ws->panel().text("EDIT_KIMLIKID"), QString());
    QCOMPARE(m_ws->panel().text("EDIT_ONYUZ"), QString());
    for (auto it = back.fields.cbegin(); it != back.fields.cend(); ++it)
        QCOMPARE(m_ws->panel().text(it.key()), it.value());
    QCOMPARE(m_ws->readNote(), QString());

    // The old card's captions are no chip card's labels.
    QVERIFY(
        !IsChipCardFront({SWord{"T.C. Kimlik No", 0, 0, 90, 12}, SWord{"Soyadı", 0, 40, 40, 52},
                          SWord{"Adı", 0, 80, 20, 92}, SWord{"Doğum Tarihi", 90, 200, 160, 212}}));
}

// The recogniser reports the names in small letters; the reader must raise them with Turkish
// rules, turning ı into I, i into İ, ç into Ç and ğ into Ğ. "Işıkçı" therefore becomes "IŞIKÇI",
// not "ISIKCI".
void TestChipCard::namesInTurkishCapitals() {
    const GeneratedDocument doc = generated(DocumentKind::TurkishChipFront, 4);
    QMap<QString, QString> fields = doc.fields;
    // Small letters as a recogniser may report them.
    fields["EDIT_SOYADI"] = QStringLiteral("Işıkçı");
    fields["EDIT_ADI"] = QStringLiteral("çiğdem İlknur");
    readFront(frontWords(printedFront(fields), 1.0, 0.0));
    QCOMPARE(m_ws->panel().text("EDIT_SOYADI"), QStringLiteral("IŞIKÇI"));
    QCOMPARE(m_ws->panel().text("EDIT_ADI"), QStringLiteral("ÇİĞDEM İLKNUR"));
}

// Each row gives a closed set ("series" or "blood"), a raw reading and the expected settled value.
void TestChipCard::settlesIntoClosedSets_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("settled");
    // Series letters are mapped by shape (W to V, O to M), a valid letter stays, and a missing
    // letter shown as "_" is left alone.
    QTest::newRow("series W is V") << "series"
                                   << "W12"
                                   << "V12";
    QTest::newRow("series O is M") << "series"
                                   << "O07"
                                   << "M07";
    QTest::newRow("series Y stays") << "series"
                                    << "Y34"
                                    << "Y34";
    QTest::newRow("series letter missing") << "series"
                                           << "_12"
                                           << "_12";
    // Blood groups lose an extra letter, read O as 0 and * as +, and gain the blank before RH. A
    // reading that is already a printed form, has no sign, or is far from every group is returned
    // unchanged.
    QTest::newRow("blood group with a letter too many") << "blood"
                                                        << "ARFH-"
                                                        << "A RH-";
    QTest::newRow("blood group O for zero, star for plus") << "blood"
                                                           << "ORH*"
                                                           << "0 RH+";
    QTest::newRow("blood group without blank") << "blood"
                                               << "ABRH+"
                                               << "AB RH+";
    QTest::newRow("printed group kept as read") << "blood"
                                                << "0 Rh+"
                                                << "0 Rh+";
    QTest::newRow("sign lost: no choice") << "blood"
                                          << "A RH"
                                          << "A RH";
    QTest::newRow("far from every group") << "blood"
                                          << "EVLİ"
                                          << "EVLİ";
}

void TestChipCard::settlesIntoClosedSets() {
    QFETCH(QString, kind);
    QFETCH(QString, read);
    QFETCH(QString, settled);
    // The "kind" column selects which settle function the row goes through.
    QCOMPARE(kind == QStringLiteral("series") ? CardValueSets::settleSeries(read)
                                              : CardValueSets::settleBloodGroup(read),
             settled);
}

QTEST_MAIN(TestChipCard)
#include "tst_chipcard.moc"
