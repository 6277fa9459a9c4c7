/*
 * Exercises the template reader: character classes, pattern distance and score, and the anchor
 * search that lays a template's entries onto OCR words and fills a FieldPanel. Each template entry
 * has an offset, a pattern and a box name. ReadByTemplate tries words as the anchor for an entry,
 * scores the words that land near the other entries' expected points, and writes the winning words
 * into the panel. The later tests pin down the search's tie-breaking, its strict tolerance box,
 * its indifference to shifting the whole page, and its agreement with FindBestAnchorExhaustive on
 * crowded random pages.
 */
#include "reading/CardReader.h"
#include "reading/Score.h"
#include "workspace/FieldPanel.h"

#include <QRandomGenerator>
#include <QTest>

using namespace zenotra;

namespace {

// Builds a word box centred on (cx, cy): with the default half sizes, word("A12", 100, 50) spans x
// 80..120 and y 42..58, so the placement tests can reason about centres.
SWord word(const QString& text, int cx, int cy, int halfWidth = 20, int halfHeight = 8) {
    return SWord{text, cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
}

} // namespace

class TestScore : public QObject {
    Q_OBJECT
private slots:
    void classes_data();
    void classes();
    void scores_data();
    void scores();
    void oneEntryOneWord();
    void emptyWordList();
    void twoWordsOnOnePoint();
    void strictBoxTest_data();
    void strictBoxTest();
    void tiesKeepEarlierPlacement();
    void translationInvariance();
    void sameResultAsLiteralSearch();
};

// Each mask bit is one class, as the first six rows show. 55 is 1+2+4+16+32, so the blood group
// mask admits digits, both letter cases, blank and filler, but not the dot. Refused letters such
// as Ö, Ş, İ, ç and Ü show that the letter classes hold only ASCII A to Z.
void TestScore::classes_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("admitted");
    QTest::addColumn<QString>("refused");
    QTest::newRow("digit") << 1 << "0459"
                           << "aZ.< Ö";
    QTest::newRow("small") << 2 << "az"
                           << "AZ09ç";
    QTest::newRow("capital") << 4 << "AZ"
                             << "azŞİ0";
    QTest::newRow("dot") << 8 << "."
                         << ",:";
    QTest::newRow("space") << 16 << " "
                           << "\t_";
    QTest::newRow("filler") << 32 << "<"
                            << ">";
    QTest::newRow("blood group") << 55 << "0aZ <"
                                 << ".+-Ü";
}

void TestScore::classes() {
    QFETCH(int, mask);
    QFETCH(QString, admitted);
    QFETCH(QString, refused);
    for (QChar c : admitted)
        QVERIFY2(IsInClass(mask, c), qPrintable(QString(c)));
    for (QChar c : refused)
        QVERIFY2(!IsInClass(mask, c), qPrintable(QString(c)));
}

// The expected scores follow ((length − distance) / length)² of the text: one wrong digit in 11
// gives (10/11)², and "12/03/1985" at distance 2 gives (8/10)² = 0.64. A distance at or beyond the
// text length, as with "12345" against the 11-digit number (distance 6), gives 0.
void TestScore::scores_data() {
    QTest::addColumn<int>("pattern"); // index into the table below
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("distance");
    QTest::addColumn<double>("score");
    // 0 Date, 1 TcNo, 2 Series, 3 FourDigit, 4 FiveDigit, 5 Name, 6 Digits, 7 BloodGroup
    QTest::newRow("perfect number") << 1 << "12345678950" << 0 << 1.0;
    QTest::newRow("one wrong digit") << 1 << "1234567895O" << 1 << (10.0 / 11) * (10.0 / 11);
    QTest::newRow("five digits as number") << 1 << "12345" << 6 << 0.0;
    QTest::newRow("Ahmet") << 5 << "Ahmet" << 4 << (1.0 / 5) * (1.0 / 5);
    QTest::newRow("ŞABAN") << 5 << "ŞABAN" << 1 << (4.0 / 5) * (4.0 / 5);
    QTest::newRow("name with blank") << 5 << "MEHMET ALI" << 0 << 1.0;
    QTest::newRow("date") << 0 << "12.03.1985" << 0 << 1.0;
    QTest::newRow("date with slashes") << 0 << "12/03/1985" << 2 << 0.64;
    QTest::newRow("date missing dot") << 0 << "1203.1985" << 1 << (8.0 / 9) * (8.0 / 9);
    QTest::newRow("series") << 2 << "A12" << 0 << 1.0;
    QTest::newRow("series extra letter") << 2 << "AB12" << 1 << 0.5625;
    QTest::newRow("four digits") << 3 << "0045" << 0 << 1.0;
    QTest::newRow("five digits") << 4 << "00123" << 0 << 1.0;
    QTest::newRow("digits any length") << 6 << "1234567" << 0 << 1.0;
    QTest::newRow("blood group") << 7 << "0 Rh+" << 1 << 0.64;
    // An empty text is distance 0 from the name pattern but the full 11 from the number pattern,
    // and both score 0.
    QTest::newRow("empty dynamic") << 5 << "" << 0 << 0.0;
    QTest::newRow("empty static") << 1 << "" << 11 << 0.0;
}

void TestScore::scores() {
    // The order must match the index list in scores_data, because each row names its pattern by
    // position.
    static const Pattern* patterns[] = {&DatePattern,      &TcNoPattern,      &SeriesPattern,
                                        &FourDigitPattern, &FiveDigitPattern, &NamePattern,
                                        &DigitsPattern,    &BloodGroupPattern};
    QFETCH(int, pattern);
    QFETCH(QString, text);
    QFETCH(int, distance);
    QFETCH(double, score);
    QCOMPARE(PatternDistance(*patterns[pattern], text), distance);
    QCOMPARE(PatternScore(*patterns[pattern], text), score);
}

// With one entry and one word, the only possible anchor is (word 0, entry 0), and the score equals
// ŞABAN's name-pattern score (4/5)² = 0.64.
void TestScore::oneEntryOneWord() {
    SScanInfos t;
    AddScanInfo(t, 50, -20, NamePattern, "EDIT_ADI");
    const QList<SWord> words = {word("ŞABAN", 700, 300)};
    FieldPanel panel;
    const AnchorResult r = ReadByTemplate(t, words, panel);
    QCOMPARE(r.score, 0.64); // its pattern score
    QCOMPARE(r.anchorWord, 0);
    QCOMPARE(r.anchorEntry, 0);
    QCOMPARE(panel.text("EDIT_ADI"), QStringLiteral("ŞABAN"));
}

// With no words there is no anchor: the result is all zero, and the panel keeps its earlier text
// instead of being cleared.
void TestScore::emptyWordList() {
    CardTemplates templates;
    templates.build();
    FieldPanel panel;
    panel.setText("EDIT_TCNO", "önceki");
    QCOMPARE(ReadByTemplate(templates.front(), {}, panel), (AnchorResult{0, 0, 0}));
    QCOMPARE(panel.text("EDIT_TCNO"), QStringLiteral("önceki"));
}

void TestScore::twoWordsOnOnePoint() {
    SScanInfos t;
    // The anchor entry sits on the number. The name entry is expected 50 below it, at (100, 150),
    // where AHMET and ALI both land and EMRE at (400, 400) does not.
    AddScanInfo(t, 0, 0, TcNoPattern, "EDIT_TCNO");
    AddScanInfo(t, 0, 50, NamePattern, "EDIT_ADI");
    // Both names centred within the tolerance of the expected point.
    const QList<SWord> words = {word("12345678950", 100, 100), word("AHMET", 104, 150),
                                word("ALI", 96, 155), word("EMRE", 400, 400)};
    FieldPanel panel;
    const AnchorResult r = ReadByTemplate(t, words, panel);
    // The number (1) and both names (1 each) add up; a word can count for several
    // entries, so the score can exceed 1.
    QCOMPARE(r.anchorWord, 0);
    QCOMPARE(r.anchorEntry, 0);
    // The sum of 3 over the template's two entries gives 3/2.
    QCOMPARE(r.score, 3.0 / 2);
    QCOMPARE(panel.text("EDIT_ADI"), QStringLiteral("ALI")); // the later word stays
}

// The name box runs from 1200 − gap − 60 to 1200 − gap, so its right edge lies gap pixels left of
// the expected point. A gap of exactly 10 leaves the word out, which shows that the tolerance test
// is strict.
void TestScore::strictBoxTest_data() {
    QTest::addColumn<int>("gap"); // expected point minus the word's right edge
    QTest::addColumn<bool>("falls");
    QTest::newRow("exactly the tolerance") << 10 << false;
    QTest::newRow("just inside") << 9 << true;
}

void TestScore::strictBoxTest() {
    QFETCH(int, gap);
    QFETCH(bool, falls);
    SScanInfos t;
    AddScanInfo(t, 0, 0, TcNoPattern, "EDIT_TCNO");
    AddScanInfo(t, 200, 0, NamePattern, "EDIT_ADI");
    // Anchor: the number at (1000, 500); the name's expected point is (1200, 500).
    const int ex = 1200;
    const QList<SWord> words = {word("12345678950", 1000, 500),
                                SWord{"AHMET", ex - gap - 60, 490, ex - gap, 510}};
    FieldPanel panel;
    ReadByTemplate(t, words, panel);
    QCOMPARE(panel.text("EDIT_ADI"), falls ? QStringLiteral("AHMET") : QString());
}

void TestScore::tiesKeepEarlierPlacement() {
    SScanInfos t;
    AddScanInfo(t, 0, 0, NamePattern, "EDIT_SOYADI");
    AddScanInfo(t, 0, 40, NamePattern, "EDIT_ADI");
    // Three names in a column: (word 0, entry 0) and (word 1, entry 0) both place
    // two perfect names; the first stays.
    const QList<SWord> words = {word("YILMAZ", 100, 100), word("AYSE", 100, 140),
                                word("NUR", 100, 180)};
    // Both anchors score (1 + 1) / 2 = 1.0. FindBestAnchor must keep the one found first, word 0
    // with entry 0, and not replace it on an equal score.
    QCOMPARE(FindBestAnchor(t, words), (AnchorResult{1.0, 0, 0}));
}

void TestScore::translationInvariance() {
    CardTemplates templates;
    templates.build();
    const QList<SWord> page = {
        word("12345678950", 300, 200, 55), word("YILMAZ", 306, 242),  word("AYŞE", 306, 282),
        word("HASAN", 306, 322),           word("FATMA", 306, 364),   word("ANKARA", 210, 403),
        word("12.03.1985", 402, 403, 50),  word("A12", 267, 161, 15), word("12345", 430, 161),
        word("Soyadı", 150, 242),          word("Adı", 150, 282),     word("KİMLİK", 250, 120)};
    FieldPanel first;
    const AnchorResult r = ReadByTemplate(templates.front(), page, first);
    // Every word moves by the same vector, including far from the original area, and the
    // AnchorResult and every box text must stay the same, so the search depends only on positions
    // relative to the anchor.
    for (const QPoint shift : {QPoint(37, -91), QPoint(-250, 13), QPoint(1000, 800)}) {
        QList<SWord> moved = page;
        for (SWord& w : moved) {
            w.x1 += shift.x(), w.x2 += shift.x();
            w.y1 += shift.y(), w.y2 += shift.y();
        }
        FieldPanel panel;
        QCOMPARE(ReadByTemplate(templates.front(), moved, panel), r);
        for (const FieldBox& box : first.boxes())
            QCOMPARE(panel.text(box.name), box.text);
    }
    // The five-digit word at (430, 161) ends up in the serial box under the front template.
    QCOMPARE(first.text("EDIT_SERINO"), QStringLiteral("12345"));
}

void TestScore::sameResultAsLiteralSearch() {
    CardTemplates templates;
    templates.build();
    static const char* texts[] = {"12345678950", "AHMET", "Ahmet", "ŞABAN", "12.03.1985",
                                  "A12",         "0045",  "00123", "",      "0 Rh+",
                                  "KIZILAY",     "x",     "1234",  "EVLİ",  "12/03/85"};
    // The fixed seed keeps the 60 rounds reproducible.
    QRandomGenerator rng(20261216);
    for (int round = 0; round < 60; ++round) {
        // Crowded pages on a small area, so that many placements tie or overlap.
        QList<SWord> words;
        const int count = 1 + rng.bounded(40);
        const int area = 60 + rng.bounded(400);
        for (int k = 0; k < count; ++k) {
            const int x = rng.bounded(area) - area / 3;
            const int y = rng.bounded(area) - area / 3;
            // Right and bottom edges are drawn from −5 up, so some boxes are empty or inverted.
            // The text list also includes an empty string and a one-letter word.
            words << SWord{QString::fromUtf8(texts[rng.bounded(int(std::size(texts)))]), x, y,
                           x + rng.bounded(-5, 120), y + rng.bounded(-5, 30)};
        }
        // Odd rounds use the back template and even rounds the front one.
        const SScanInfos& t = round % 2 ? templates.back() : templates.front();
        // The faster search must return exactly the exhaustive result, including which word and
        // entry win a tie.
        QCOMPARE(FindBestAnchor(t, words), FindBestAnchorExhaustive(t, words));
    }
}

QTEST_GUILESS_MAIN(TestScore)
#include "tst_score.moc"
