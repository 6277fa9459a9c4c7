/*
 * Feeds machine-readable zone lines to IcaoZone::parse and checks the layout it picks, eight
 * extracted fields, how many check digits it read and which of them fail. Further cases check that
 * unreadable dates and sex come back empty, that malformed line sets give no zone, and that
 * IcaoZone::find picks a zone out of positioned OCR words. The constant specimens are never
 * edited: withCharacter returns a patched copy with one character swapped, which makes a single
 * check digit fail or makes the input invalid. wordsOf turns plain lines into stacked word boxes
 * for find.
 */
#include "reading/IcaoZone.h"

#include <QTest>

using namespace zenotra;

namespace {

// The specimens of ICAO 9303 and of the French card; every check digit holds.
const QStringList kTd1{"I<UTOD231458907<<<<<<<<<<<<<<<", "7408122F1204159UTO<<<<<<<<<<<6",
                       "ERIKSSON<<ANNA<MARIA<<<<<<<<<<"};
// Two-line layout with the same person and number as kTd1, the number and its digit now opening
// the second line.
const QStringList kTd2{"I<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<",
                       "D231458907UTO7408122F1204159<<<<<<<6"};
// Passport layout: the second line also carries a personal number with its own check digit and a
// final composite digit.
const QStringList kTd3{"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<",
                       "L898902C36UTO7408122F1204159ZE184226B<<<<<10"};
// Visa lines as long as the passport's, but with no composite digit at the end.
const QStringList kMrvA{"V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<",
                        "L8988901C4XXX4009078F96121096ZE184226B<<<<<<"};
// The shorter visa layout, which ends its second line in fillers after the expiry's digit.
const QStringList kMrvB{"V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<",
                        "L8988901C4XXX4009078F9612109<<<<<<<<"};
// The name is split: the surname ends the first line and the given name sits in the second line
// after the number's digit.
const QStringList kFrench{"IDFRABERTHIER<<<<<<<<<<<<<<<<<<<<<<<",
                          "8806923102858CORINNE<<<<<<<6512068F6"};
// The number's check digit is followed directly by a personal number in the first line's optional
// data.
const QStringList kTurkishCard{"I<TURA01B23456610000000146<<<<", "9001011M3101012TUR<<<<<<<<<<<2",
                               "YILMAZ<<AYSE<NUR<<<<<<<<<<<<<<"};

// Stacks each text as one word box: left edge 50, tops 100, 140, 180 and so on, each box 30 high,
// with a 10-pixel gap between rows.
QList<SWord> wordsOf(const QStringList& texts) {
    QList<SWord> words;
    int y = 100;
    for (const QString& t : texts) {
        // Width is 20 pixels per character, so a 30-character line spans x 50 to 650.
        words << SWord{t, 50, y, 50 + 20 * int(t.size()), y + 30};
        y += 40;
    }
    return words;
}

// Takes the list by value so the shared specimen constants stay unchanged; line and index are
// zero-based.
QStringList withCharacter(QStringList lines, int line, int index, QChar c) {
    lines[line][index] = c;
    return lines;
}

} // namespace

class TestIcaoZone : public QObject {
    Q_OBJECT
private slots:
    void everyLayout_data();
    void everyLayout();
    void failingDigitsAreNamed_data();
    void failingDigitsAreNamed();
    void nothingInvented_data();
    void nothingInvented();
    void notAZone_data();
    void notAZone();
    void foundAmongWords();
};

// Each row gives the lines, the layout expected from parse, the fields in the order everyLayout
// reads them, and the number of check digits found.
void TestIcaoZone::everyLayout_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("layout");
    // code, number, name field, nationality, birth, sex, expiry, personal number
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("digits");
    // In this layout the third line is the whole name field, fillers included.
    QTest::newRow("TD1") << kTd1 << int(ZoneLayout::TD1)
                         << QStringList{"I",      "D23145890", "ERIKSSON<<ANNA<MARIA<<<<<<<<<<",
                                        "UTO",    "740812",    "F",
                                        "120415", ""}
                         << 4;
    QTest::newRow("TD2") << kTd2 << int(ZoneLayout::TD2)
                         << QStringList{"I",      "D23145890", "ERIKSSON<<ANNA<MARIA<<<<<<<<<<<",
                                        "UTO",    "740812",    "F",
                                        "120415", ""}
                         << 4;
    // The name field is the first line after its five-character code and issuer, and the personal
    // number comes from the second line.
    QTest::newRow("TD3") << kTd3 << int(ZoneLayout::TD3)
                         << QStringList{"P",      "L898902C3", kTd3[0].mid(5), "UTO",
                                        "740812", "F",         "120415",       "ZE184226B"}
                         << 5;
    // Visas give no personal number, even though the second line holds characters where a passport
    // keeps one.
    QTest::newRow("MRV-A") << kMrvA << int(ZoneLayout::MrvA)
                           << QStringList{"V",      "L8988901C", kMrvA[0].mid(5), "XXX",
                                          "400907", "F",         "961210",        ""}
                           << 3;
    QTest::newRow("MRV-B") << kMrvB << int(ZoneLayout::MrvB)
                           << QStringList{"V",      "L8988901C", kMrvB[0].mid(5), "XXX",
                                          "400907", "F",         "961210",        ""}
                           << 3;
    // No expiry in this zone: the box stays empty rather than guessed.
    QTest::newRow("French card")
        << kFrench << int(ZoneLayout::FrenchId)
        << QStringList{"ID", "880692310285", "BERTHIER<<CORINNE", "FRA", "651206", "F", "", ""}
        << 3;
    // The first line reads number A01B23456, its check digit, then the optional data that yields
    // the personal number.
    QTest::newRow("Turkish chip card: TC number in line 1's optional data")
        << kTurkishCard << int(ZoneLayout::TD1)
        << QStringList{"I",      "A01B23456", kTurkishCard[2], "TUR",
                       "900101", "M",         "310101",        "10000000146"}
        << 4;
    // A number over nine characters runs on in the optional data with its digit.
    QTest::newRow("TD1 long number")
        << QStringList{"I<UTOD23145890<7349<<<<<<<<<<<", kTd1[1], kTd1[2]} << int(ZoneLayout::TD1)
        << QStringList{"I", "D23145890734", kTd1[2], "UTO", "740812", "F", "120415", ""} << 4;
}

// The long-number row traces so: the first line holds D23145890 with a filler where the check
// digit would stand, so the number runs on into the optional data as 734, and the 9 after it is
// the digit for the whole number D23145890734.
void TestIcaoZone::everyLayout() {
    QFETCH(QStringList, lines);
    QFETCH(int, layout);
    QFETCH(QStringList, fields);
    QFETCH(int, digits);
    // parse returns an empty optional when the lines are no zone; QVERIFY stops the row there,
    // before z is dereferenced.
    const std::optional<IcaoZone> z = IcaoZone::parse(lines);
    QVERIFY(z);
    QCOMPARE(int(z->layout), layout);
    // Listed in the same order as the fields column, so one QCOMPARE checks all eight and prints
    // both lists on a mismatch.
    const QStringList read{z->documentCode, z->documentNumber, z->nameField,
                           z->nationality,  z->birthDate,      z->sex,
                           z->expiryDate,   z->personalNumber};
    QCOMPARE(read, fields);
    QCOMPARE(z->digits.size(), digits);
    // Every specimen's digits hold, so no field may be reported as failing.
    QCOMPARE(z->failedDigitNames(), QStringList());
}

// Each row changes one character and lists, in order, the names failedDigitNames must give; the
// field digit's name comes before the composite's.
void TestIcaoZone::failingDigitsAreNamed_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("failed");
    // Index 15 of the second line lies inside the birth date (indices 13–18), so both the birth
    // digit and the composite that covers it fail.
    QTest::newRow("TD3 birth date misread")
        << withCharacter(kTd3, 1, 15, u'3') << QStringList{"Doğum Tarihi", "Genel Kontrol"};
    // The check digit itself may be the misread character.
    QTest::newRow("TD3 number's digit misread")
        << withCharacter(kTd3, 1, 9, u'5') << QStringList{"Belge No", "Genel Kontrol"};
    // Index 30 falls inside the personal number, which starts at index 28.
    QTest::newRow("TD3 personal number")
        << withCharacter(kTd3, 1, 30, u'F') << QStringList{"Kişisel No", "Genel Kontrol"};
    // In this layout the second line keeps the expiry at indices 8–13; index 10 changes a digit of
    // it.
    QTest::newRow("TD1 expiry") << withCharacter(kTd1, 1, 10, u'9')
                                << QStringList{"Son Geçerlilik", "Genel Kontrol"};
    // Index 20 of the first line is in optional data that has no digit of its own, so only the
    // composite notices the change.
    QTest::newRow("TD1 optional data: composite only")
        << withCharacter(kTd1, 0, 20, u'X') << QStringList{"Genel Kontrol"};
    // Index 3 changes a digit of the 12-character number that opens the second line.
    QTest::newRow("French card number")
        << withCharacter(kFrench, 1, 3, u'7') << QStringList{"Belge No", "Genel Kontrol"};
    // Index 22 lies in the expiry (indices 21–26); this layout has no composite, so the expiry is
    // the only failure.
    QTest::newRow("visa: no composite digit")
        << withCharacter(kMrvB, 1, 22, u'7') << QStringList{"Son Geçerlilik"};
}

// The failing digits are a reported result, not grounds to reject: parse must still return the
// zone.
void TestIcaoZone::failingDigitsAreNamed() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, failed);
    const std::optional<IcaoZone> z = IcaoZone::parse(lines);
    QVERIFY(z);
    QCOMPARE(z->failedDigitNames(), failed);
}

// A value the parse cannot trust is returned empty rather than guessed; the other fields of the
// same zone are still read.
void TestIcaoZone::nothingInvented_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("expiry");
    // A letter in a date empties only that date; sex and expiry in the same line stay.
    QTest::newRow("letter in the birth date") << withCharacter(kTd3, 1, 15, u'O') << ""
                                              << "F"
                                              << "120415";
    // The second line keeps its number, digit and issuer, but every later position is a filler.
    QTest::newRow("filler dates, unspecified sex")
        << QStringList{kTd2[0], "D231458907UTO<<<<<<<<<<<<<<<<<<<<<<<"} << ""
        << ""
        << "";
    // Index 7 of the second line is the sex; X is not given out as a sex.
    QTest::newRow("sex X") << withCharacter(kTd1, 1, 7, u'X') << "740812"
                           << ""
                           << "120415";
}

// QTEST compares each value with the column of the same name in the current row.
void TestIcaoZone::nothingInvented() {
    QFETCH(QStringList, lines);
    const std::optional<IcaoZone> z = IcaoZone::parse(lines);
    QVERIFY(z);
    QTEST(z->birthDate, "birth");
    QTEST(z->sex, "sex");
    QTEST(z->expiryDate, "expiry");
}

// Each row must make parse return no zone at all.
void TestIcaoZone::notAZone_data() {
    QTest::addColumn<QStringList>("lines");
    // One character short of a passport line, so the lengths fit no layout.
    QTest::newRow("a character short") << QStringList{kTd3[0], kTd3[1].left(43)};
    // Passport-length lines only come in pairs.
    QTest::newRow("three lines of 44") << QStringList{kTd3[0], kTd3[1], kTd3[1]};
    // A passport code is not accepted in the three-line layout.
    QTest::newRow("passport code on three lines")
        << QStringList{"P" + kTd1[0].mid(1), kTd1[1], kTd1[2]};
    // Lower-case letters are not accepted as zone characters.
    QTest::newRow("lower case") << QStringList{kTd2[0].toLower(), kTd2[1]};
    // Index 3 of the first line is inside the three-letter issuer, which must be letters or
    // fillers.
    QTest::newRow("digit in the issuer") << withCharacter(kTd2, 0, 3, u'7');
}

// parse returns std::nullopt here, so the optional converts to false.
void TestIcaoZone::notAZone() {
    QFETCH(QStringList, lines);
    QVERIFY(!IcaoZone::parse(lines));
}

// find must pick the three zone lines out of the surrounding printed words and rejoin the second
// line that was split at index 10.
void TestIcaoZone::foundAmongWords() {
    // Printed words around it; the zone's words may carry the joiner's blanks.
    const std::optional<IcaoZone> z =
        IcaoZone::find(wordsOf({"REPUBLIC OF UTOPIA", "ID<CARD", kTd1[0],
                                kTd1[1].left(10) + " " + kTd1[1].mid(10), kTd1[2], "SIGNATURE"}));
    QVERIFY(z);
    // The blank inside the split line is dropped, so the lines equal the unsplit specimen.
    QCOMPARE(z->lines, kTd1);
    // Two of the three lines of this layout are not enough for find to return a zone.
    QVERIFY(!IcaoZone::find(wordsOf({"ID<CARD", kTd1[0], kTd1[1]})));
}

// The test needs no widgets, so it runs without a GUI application object.
QTEST_GUILESS_MAIN(TestIcaoZone)
#include "tst_icaozone.moc"
