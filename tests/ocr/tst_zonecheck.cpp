/*
 * Checks the machine-readable-zone rules of ZoneCheck against valid specimen lines for several
 * zone layouts: check digits, code lists, whether a zone's digits all hold, which layout a zone
 * has, where letters or digits belong, and the repair of misread characters. Most slots are
 * data-driven: a _data function fills a table and the slot of the same name fetches each row and
 * calls one static ZoneCheck function. Repair rows make a misread by changing one or more
 * characters of a valid specimen, so the expected result is either that specimen or the misread
 * returned unchanged.
 */
#include "ocr/ZoneCheck.h"

#include <QtTest>

#include <limits>

using namespace zenotra;

namespace {
// Specimen zones that the tests treat as correct readings: the part after k names the layout and
// the trailing letter gives the line's order in its zone.
const QString kTd3a = QStringLiteral("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<");
// Positions used below on this line: number 0–8 with its digit at 9, nationality 10–12, birth date
// 13–18 with its digit at 19, sex 20, expiry 21–26 with its digit at 27, optional data 28–41 with
// its digit at 42, composite digit at 43.
const QString kTd3b = QStringLiteral("L898902C36UTO7408122F1204159ZE184226B<<<<<10");
const QString kTd1a = QStringLiteral("I<UTOD231458907<<<<<<<<<<<<<<<");
const QString kTd1b = QStringLiteral("7408122F1204159UTO<<<<<<<<<<<6");
const QString kTd1c = QStringLiteral("ERIKSSON<<ANNA<MARIA<<<<<<<<<<");
const QString kTd2a = QStringLiteral("IDD<<MUSTERMANN<<ERIKA<<<<<<<<<<<<<<");
const QString kTd2b = QStringLiteral("T220001293D<<6408125F2702283<<<<<<<4");
const QString kFrA = QStringLiteral("IDFRAMARTIN<<<<<<<<<<<<<<<<<<<075123");
const QString kFrB = QStringLiteral("2304075123456JEAN<<PAUL<<<<8501019M2");
const QString kMrvBa = QStringLiteral("V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<");
const QString kMrvBb = QStringLiteral("L8988901C4XXX4009078F9612109<<<<<<<<");
} // namespace

class TestZoneCheck : public QObject {
    Q_OBJECT
private slots:
    void checkDigits();
    void codes();
    void validZonesHold();
    void repair_data();
    void repair();
    void repairByPrice();
    void repairOnlyWhereUnsure_data();
    void repairOnlyWhereUnsure();
    void charClasses_data();
    void charClasses();
    void formatByContent_data();
    void formatByContent();
    void stateCodes_data();
    void stateCodes();
    void documentNumbers();
    void vouchedNumber_data();
    void vouchedNumber();
};

void TestZoneCheck::checkDigits() {
    // Weights 7, 3, 1 repeat and letters count from A=10: L=21 gives 147+24+9+56+27+0+14+36+3 =
    // 316, so the digit is 6.
    QCOMPARE(ZoneCheck::checkDigit(u"L898902C3"), 6);
    QCOMPARE(ZoneCheck::checkDigit(u"740812"), 2);
    // Here O counts as the letter 24 and not as zero: its term is 24×7=168, and the sum 312 gives
    // 2, while the row below with a real 0 gives 144 and so 4.
    QCOMPARE(ZoneCheck::checkDigit(u"A08O26475"), 2);
    QCOMPARE(ZoneCheck::checkDigit(u"A08026475"), 4);
    // Lower-case input is rejected with -1 rather than being folded to upper case.
    QCOMPARE(ZoneCheck::checkDigit(u"ab"), -1);
}

void TestZoneCheck::codes() {
    QVERIFY(ZoneCheck::isIcaoCode(u"TUR"));
    // A code padded with fillers still counts as a code.
    QVERIFY(ZoneCheck::isIcaoCode(u"D<<"));
    QVERIFY(ZoneCheck::isIcaoCode(u"UTO"));
    // A zero in place of the D is refused, which is what lets the repairs below turn "0<<" back
    // into "D<<".
    QVERIFY(!ZoneCheck::isIcaoCode(u"0<<"));
    QVERIFY(!ZoneCheck::isIcaoCode(u"DEX"));
}

void TestZoneCheck::validZonesHold() {
    QVERIFY(ZoneCheck::checksHold({kTd3a, kTd3b}));
    QVERIFY(ZoneCheck::checksHold({kTd1a, kTd1b, kTd1c}));
    QVERIFY(ZoneCheck::checksHold({kTd2a, kTd2b}));
    QCOMPARE(ZoneCheck::formatOf({kTd2a, kTd2b}), ZoneCheck::Format::TD2);
    // A lone TD3 line is an incomplete zone, and its checks do not hold.
    QVERIFY(!ZoneCheck::checksHold({kTd3a}));
}

void TestZoneCheck::repair_data() {
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("expected");
    // Takes the string by value, so each call returns a changed copy and leaves the specimen
    // constant untouched.
    auto with = [](QString s, int i, char c) {
        s[i] = QLatin1Char(c);
        return s;
    };
    QTest::newRow("valid stays") << QStringList{kTd3a, kTd3b} << QStringList{kTd3a, kTd3b};
    // Index 15 is the 0 in the birth date 740812.
    QTest::newRow("O for 0 in birth date")
        << QStringList{kTd3a, with(kTd3b, 15, 'O')} << QStringList{kTd3a, kTd3b};
    // Index 26 is the last digit of the expiry date and index 19 is the birth date's check digit:
    // two misreads in different fields, both repaired.
    QTest::newRow("S for 5 in expiry and Z for 2 in its digit")
        << QStringList{kTd3a, with(with(kTd3b, 26, 'S'), 19, 'Z')} << QStringList{kTd3a, kTd3b};
    // K weighs like the filler in every position, so no digit can tell them apart.
    QTest::newRow("K for filler is beyond the digits")
        << QStringList{kTd3a, with(kTd3b, 40, 'K')} << QStringList{kTd3a, with(kTd3b, 40, 'K')};
    // Index 10 starts the nationality field, so D<< becomes 0<<.
    QTest::newRow("German 0<< back to D<<")
        << QStringList{kTd2a, with(kTd2b, 10, '0')} << QStringList{kTd2a, kTd2b};
    // Index 4 of the first line is the O of the issuer and index 17 of the second line is the O of
    // the nationality. Both become 0 and both are expected back as O.
    QTest::newRow("country codes towards the list")
        << QStringList{with(kTd1a, 4, '0'), with(kTd1b, 17, '0'), kTd1c}
        << QStringList{kTd1a, kTd1b, kTd1c};
    // Index 3 of the TD1 second line lies in the birth date, where only a digit may stand.
    QTest::newRow("TD1 B for 8 in birth date")
        << QStringList{kTd1a, with(kTd1b, 3, 'B'), kTd1c} << QStringList{kTd1a, kTd1b, kTd1c};
    // 4 for 2 is no look-alike: nothing certain, the line stays as read.
    QTest::newRow("unrepairable stays as read")
        << QStringList{kTd3a, with(kTd3b, 16, '4')} << QStringList{kTd3a, with(kTd3b, 16, '4')};
    // No check digit covers the names: a 5 read there stays.
    QTest::newRow("names are never touched")
        << QStringList{with(kTd3a, 8, '5'), kTd3b} << QStringList{with(kTd3a, 8, '5'), kTd3b};
    // Forty characters match no layout, so repair has nothing to check the lines against and
    // returns them as read.
    QTest::newRow("unknown length stays") << QStringList{kTd3a.left(40), kTd3b.left(40)}
                                          << QStringList{kTd3a.left(40), kTd3b.left(40)};
}

void TestZoneCheck::repair() {
    QFETCH(QStringList, read);
    QFETCH(QStringList, expected);
    const QStringList got = ZoneCheck::repair(read);
    QCOMPARE(got, expected);
    // Repair only substitutes characters: every line keeps the length it was read with, whatever
    // the outcome.
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got[i].size(), read[i].size());
}

// A number read "O07007007" holds with the first O made 0 and with a 0 at a
// position of the same weight made O: by the check digit alone that is no
// certain repair; the reader's sureness of each character decides it.
void TestZoneCheck::repairByPrice() {
    // Builds a valid line whose number is made only of zeros and sevens, so that an O read for one
    // of its zeros can be repaired in more than one way.
    QString line = kTd3b;
    line.replace(0, 9, QStringLiteral("007007007"));
    // Recomputes the number's own check digit after the replacement.
    line[9] = QChar('0' + ZoneCheck::checkDigit(line.left(9)));
    // The composite digit covers the number with its digit (0–9), the birth date with its digit
    // (13–19) and everything from the expiry date to the optional data's digit (21–42), so it must
    // be recomputed too.
    line[43] =
        QChar('0' + ZoneCheck::checkDigit(line.left(10) + line.mid(13, 7) + line.mid(21, 22)));
    // The built line must hold before it is misread, or the rows below would test nothing.
    QVERIFY(ZoneCheck::checksHold({kTd3a, line}));
    QString read = line;
    read[0] = QLatin1Char('O');
    // Without a price function, the two equally valid repairs leave the line as read.
    QCOMPARE(ZoneCheck::repair({kTd3a, read}), (QStringList{kTd3a, read}));
    const auto unsureOfFirst = [](int l, int index, QChar to) {
        return l == 1 && index == 0 && to == QLatin1Char('0') ? 0.01 : 0.2;
    };
    QCOMPARE(ZoneCheck::repair({kTd3a, read}, unsureOfFirst), (QStringList{kTd3a, line}));
    // Two repairs of about the same price: still no certain one.
    const auto evenly = [](int, int, QChar) { return 0.1; };
    // With every change priced the same, neither repair wins.
    QCOMPARE(ZoneCheck::repair({kTd3a, read}, evenly), (QStringList{kTd3a, read}));
}

// Each row doubts at most one position. Only that position may change, so a misread anywhere else
// must survive the repair.
void TestZoneCheck::repairOnlyWhereUnsure_data() {
    QTest::addColumn<QString>("read");     // line 2 of the TD3 specimen as read
    QTest::addColumn<int>("unsure");       // the one position the recogniser doubted; -1: none
    QTest::addColumn<QString>("expected"); // line 2 after the repair
    auto with = [](QString s, int i, char c) {
        s[i] = QLatin1Char(c);
        return s;
    };
    QTest::newRow("doubted check digit is the misread one") << with(kTd3b, 19, '7') << 19 << kTd3b;
    QTest::newRow("doubted O in a date") << with(kTd3b, 15, 'O') << 15 << kTd3b;
    // The same look-alike read with certainty stays, and so does its field's digit.
    QTest::newRow("sure O stays") << with(kTd3b, 15, 'O') << 19 << with(kTd3b, 15, 'O');
    QTest::newRow("sure check digit stays") << with(kTd3b, 19, '7') << -1 << with(kTd3b, 19, '7');
}

void TestZoneCheck::repairOnlyWhereUnsure() {
    QFETCH(QString, read);
    QFETCH(int, unsure);
    // An infinite price forbids a change, so only the one doubted position, at 0.02, can be
    // rewritten.
    const auto price = [unsure](int line, int index, QChar) {
        return line == 1 && index == unsure ? 0.02 : std::numeric_limits<double>::infinity();
    };
    // value(1) is the repaired second line, or an empty string if repair returned fewer lines.
    QTEST(ZoneCheck::repair({kTd3a, read}, price).value(1), "expected");
}

void TestZoneCheck::charClasses_data() {
    QTest::addColumn<ZoneCheck::Format>("format");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<ZoneCheck::CharClass>("expected");
    using F = ZoneCheck::Format;
    using C = ZoneCheck::CharClass;
    QTest::newRow("TD3 document code") << F::TD3 << 0 << 0 << C::Letter;
    // The second character of the document code may be a letter, a digit or a filler, so its class
    // is Any.
    QTest::newRow("TD3 second code character") << F::TD3 << 0 << 1 << C::Any;
    QTest::newRow("TD3 name") << F::TD3 << 0 << 30 << C::Letter;
    QTest::newRow("TD3 number") << F::TD3 << 1 << 3 << C::Any;
    QTest::newRow("TD3 nationality") << F::TD3 << 1 << 11 << C::Letter;
    QTest::newRow("TD3 birth date") << F::TD3 << 1 << 15 << C::Digit;
    QTest::newRow("TD3 sex") << F::TD3 << 1 << 20 << C::Letter;
    QTest::newRow("TD3 optional data") << F::TD3 << 1 << 30 << C::Any;
    QTest::newRow("TD3 composite digit") << F::TD3 << 1 << 43 << C::Digit;
    // In TD2 the composite digit sits at 35 and the optional data ends just before it, at 34.
    QTest::newRow("TD2 composite digit") << F::TD2 << 1 << 35 << C::Digit;
    QTest::newRow("TD2 optional data") << F::TD2 << 1 << 34 << C::Any;
    QTest::newRow("TD1 issuer") << F::TD1 << 0 << 3 << C::Letter;
    // Index 14 of the TD1 first line is the check digit of the number in 5–13, not part of the
    // number.
    QTest::newRow("TD1 number digit") << F::TD1 << 0 << 14 << C::Digit;
    QTest::newRow("TD1 optional data") << F::TD1 << 0 << 20 << C::Any;
    QTest::newRow("TD1 sex") << F::TD1 << 1 << 7 << C::Letter;
    QTest::newRow("TD1 expiry") << F::TD1 << 1 << 10 << C::Digit;
    QTest::newRow("TD1 second optional data") << F::TD1 << 1 << 20 << C::Any;
    QTest::newRow("TD1 name") << F::TD1 << 2 << 5 << C::Letter;
    // The French card's number, given names and birth date sit where TD2 has the
    // nationality, birth date and sex.
    QTest::newRow("French office code") << F::FrenchId << 0 << 32 << C::Any;
    QTest::newRow("French number") << F::FrenchId << 1 << 10 << C::Any;
    // Index 12 lies inside the French number yet is classed as a digit, unlike index 10 of the
    // same field.
    QTest::newRow("French number digit") << F::FrenchId << 1 << 12 << C::Digit;
    QTest::newRow("French given names") << F::FrenchId << 1 << 15 << C::Letter;
    QTest::newRow("French birth date") << F::FrenchId << 1 << 28 << C::Digit;
    QTest::newRow("French sex") << F::FrenchId << 1 << 34 << C::Letter;
    QTest::newRow("French composite digit") << F::FrenchId << 1 << 35 << C::Digit;
    // A visa's optional data runs to the end: no check digits there.
    QTest::newRow("MRV-A end of optional data") << F::MrvA << 1 << 43 << C::Any;
    QTest::newRow("MRV-B end of optional data") << F::MrvB << 1 << 35 << C::Any;
    QTest::newRow("MRV-B birth date") << F::MrvB << 1 << 15 << C::Digit;
}

void TestZoneCheck::formatByContent_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<ZoneCheck::Format>("expected");
    using F = ZoneCheck::Format;
    QTest::newRow("TD2") << QStringList{kTd2a, kTd2b} << F::TD2;
    QTest::newRow("French card") << QStringList{kFrA, kFrB} << F::FrenchId;
    QTest::newRow("MRV-B") << QStringList{kMrvBa, kMrvBb} << F::MrvB;
    // Makes a copy before replacing, because replace changes its string in place and kTd3a is
    // const.
    QTest::newRow("MRV-A") << QStringList{QString(kTd3a).replace(0, 1, QStringLiteral("V")), kTd3b}
                           << F::MrvA;
    QTest::newRow("TD3") << QStringList{kTd3a, kTd3b} << F::TD3;
    // A passport of France is no French identity card.
    QTest::newRow("French passport")
        << QStringList{QString(kTd3a).replace(2, 3, QStringLiteral("FRA")), kTd3b} << F::TD3;
    // Nor is a French residence permit of two lines of 36: only "IDFRA" has that layout.
    QTest::newRow("French permit")
        << QStringList{QString(kTd2a).replace(0, 5, QStringLiteral("IRFRA")), kTd2b} << F::TD2;
}

void TestZoneCheck::formatByContent() {
    QFETCH(QStringList, lines);
    QFETCH(ZoneCheck::Format, expected);
    QCOMPARE(ZoneCheck::formatOf(lines), expected);
    // Each layout's specimen must also pass every check digit, so that the class check below runs
    // on valid zones.
    QVERIFY(ZoneCheck::checksHold(lines));
    // Where the format says letters stand, a valid zone holds letters (or fillers).
    for (int l = 0; l < lines.size(); ++l)
        for (int i = 0; i < lines[l].size(); ++i) {
            const QChar c = lines[l][i];
            const ZoneCheck::CharClass cls = ZoneCheck::charClass(expected, l, i);
            // Fillers may stand in any class, and Any positions carry no rule.
            if (c == u'<' || cls == ZoneCheck::CharClass::Any)
                continue;
            // Compares in both directions: a Digit position must hold a digit, and a Letter
            // position must not.
            QVERIFY2((cls == ZoneCheck::CharClass::Digit) == c.isDigit(),
                     qPrintable(QStringLiteral("line %1 position %2").arg(l).arg(i)));
        }
}

void TestZoneCheck::stateCodes_data() {
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("expected");
    // Replaces as many characters as the text has, starting at i, on the copy taken by value.
    auto with = [](QString s, int i, const char* text) {
        return s.replace(i, int(qstrlen(text)), QLatin1String(text));
    };
    // Index 10 of the TD3 second line starts the nationality, so UTO is read as UTQ.
    QTest::newRow("Q for O") << QStringList{kTd3a, with(kTd3b, 10, "UTQ")}
                             << QStringList{kTd3a, kTd3b};
    QTest::newRow("W for U in the issuer")
        << QStringList{with(kTd3a, 2, "WTO"), kTd3b} << QStringList{kTd3a, kTd3b};
    // The issuer reads ESP and the nationality FSP; only the nationality changes back to ESP.
    QTest::newRow("F for E") << QStringList{with(kTd3a, 2, "ESP"), with(kTd3b, 10, "FSP")}
                             << QStringList{with(kTd3a, 2, "ESP"), with(kTd3b, 10, "ESP")};
    // Only the filler after the D is misread here, giving DK< where the specimen has D<<.
    QTest::newRow("Germany's filler read as K")
        << QStringList{kTd2a, with(kTd2b, 10, "DK<")} << QStringList{kTd2a, kTd2b};
    // Index 15 of the TD1 second line starts its nationality.
    QTest::newRow("TD1 nationality 0 for D") << QStringList{kTd1a, with(kTd1b, 15, "0<<"), kTd1c}
                                             << QStringList{kTd1a, with(kTd1b, 15, "D<<"), kTd1c};
    // Digits no look-alike makes a code stay as the document prints them.
    QTest::newRow("no code within reach stays")
        << QStringList{kTd2a, with(kTd2b, 10, "132")} << QStringList{kTd2a, with(kTd2b, 10, "132")};
    // "HUN" and "MUN"? Only one of them is a code: H/M settle to it.
    QTest::newRow("M for H") << QStringList{with(kTd3a, 2, "MUN"), kTd3b}
                             << QStringList{with(kTd3a, 2, "HUN"), kTd3b};
}

void TestZoneCheck::stateCodes() {
    QFETCH(QStringList, read);
    QFETCH(QStringList, expected);
    QCOMPARE(ZoneCheck::settleStateCodes(read), expected);
}

void TestZoneCheck::charClasses() {
    QFETCH(ZoneCheck::Format, format);
    QFETCH(int, line);
    QFETCH(int, index);
    QFETCH(ZoneCheck::CharClass, expected);
    QCOMPARE(ZoneCheck::charClass(format, line, index), expected);
}

void TestZoneCheck::documentNumbers() {
    // For each zone, the result is the number first and then the number followed by its check
    // digit.
    QCOMPARE(ZoneCheck::documentNumbers({kTd3a, kTd3b}),
             (QStringList{QStringLiteral("L898902C3"), QStringLiteral("L898902C36")}));
    QCOMPARE(ZoneCheck::documentNumbers({kTd1a, kTd1b, kTd1c}),
             (QStringList{QStringLiteral("D23145890"), QStringLiteral("D231458907")}));
    QCOMPARE(ZoneCheck::documentNumbers({kTd2a, kTd2b}),
             (QStringList{QStringLiteral("T22000129"), QStringLiteral("T220001293")}));
    // A number whose digit fails vouches for nothing.
    QString wrong = kTd3b;
    // Index 9 is the number's check digit, and 7 does not match the number's weighted sum.
    wrong[9] = QLatin1Char('7');
    QVERIFY(ZoneCheck::documentNumbers({kTd3a, wrong}).isEmpty());
    // A zone too short for its layout yields no numbers either.
    QVERIFY(ZoneCheck::documentNumbers({kTd3a}).isEmpty());
}

void TestZoneCheck::vouchedNumber_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << QStringLiteral("L898902C3") << QStringLiteral("L898902C3");
    QTest::newRow("with its check digit")
        << QStringLiteral("L898902C36") << QStringLiteral("L898902C36");
    QTest::newRow("look-alikes and case")
        << QStringLiteral("l8989O2c36") << QStringLiteral("L898902C36");
    QTest::newRow("A for 4") << QStringLiteral("CARVR27R6") << QStringLiteral("C4RVR27R6");
    // One extra character is tolerated, and the result takes the list's spelling.
    QTest::newRow("a character added")
        << QStringLiteral("L8989022C36") << QStringLiteral("L898902C36");
    QTest::newRow("a character dropped")
        << QStringLiteral("L89890C36") << QStringLiteral("L898902C36");
    // Two substitutions in a ten-character word are still accepted. The next row, with three, is
    // refused.
    QTest::newRow("two changes in ten")
        << QStringLiteral("L898XY2C36") << QStringLiteral("L898902C36");
    QTest::newRow("three changes are too many") << QStringLiteral("L8XXX02C36") << QString();
    QTest::newRow("another number") << QStringLiteral("U12134104") << QString();
    QTest::newRow("a date") << QStringLiteral("12.04.1974") << QString();
    QTest::newRow("short word") << QStringLiteral("L8") << QString();
    // Every character a look-alike: nothing read exactly, nothing vouched.
    QTest::newRow("look-alikes only") << QStringLiteral("OIOIOIOIO") << QString();
}

void TestZoneCheck::vouchedNumber() {
    QFETCH(QString, word);
    QFETCH(QString, expected);
    // The word is matched only against these numbers, and each expected result is either one of
    // them or empty.
    const QStringList numbers = {QStringLiteral("L898902C3"), QStringLiteral("L898902C36"),
                                 QStringLiteral("C4RVR27R6"), QStringLiteral("0101010101")};
    QCOMPARE(ZoneCheck::vouchedNumber(word, numbers), expected);
}

// Runs the slots with a QCoreApplication, since no widget or image is needed.
QTEST_GUILESS_MAIN(TestZoneCheck)
#include "tst_zonecheck.moc"
