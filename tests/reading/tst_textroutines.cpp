/*
 * Checks the text routines that clean up OCR output and the field validators that colour panel
 * boxes. The pure helpers cover look-alike digit repair, date normalising and checking against a
 * chosen separator, the eleven-digit number's checksum and its extraction from a longer word, MRZ
 * dates and names, and alignment of text to a class pattern. The last two tests build a
 * DocumentWorkspace and Settings and install the validators. They then set box texts through the
 * panel and read back the box colour, which depends on the separator setting and on the document
 * type box.
 */
#include "reading/Aligner.h"
#include "reading/FieldValidators.h"
#include "reading/TextRoutines.h"
#include "settings/Settings.h"
#include "workspace/DocumentWorkspace.h"

#include <QTest>

using namespace zenotra;

class TestTextRoutines : public QObject {
    Q_OBJECT
private slots:
    void digitRepair_data();
    void digitRepair();
    void dates_data();
    void dates();
    void tcNo_data();
    void tcNo();
    void tcNoFromWord_data();
    void tcNoFromWord();
    void mrzDate_data();
    void mrzDate();
    void mrzName_data();
    void mrzName();
    void align_data();
    void align();
    void validators_data();
    void validators();
    void tcNoValidatorFollowsType();
};

void TestTextRoutines::digitRepair_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("allDigits");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("digitsOnly");
    QTest::newRow("empty") << "" << true << ""
                           << "";
    QTest::newRow("letters O and B") << "12O4-B5" << false << "1204-85"
                                     << "120485";
    QTest::newRow("letter and blanks") << "A1 2/3" << false << "12/3"
                                       << "123";
    QTest::newRow("every substitution") << "QOIlZSGB" << false << "00112568"
                                        << "00112568";
    QTest::newRow("small letters dropped") << "o1s2" << false << "12"
                                           << "12";
    QTest::newRow("digits") << "0123456789" << true << "0123456789"
                            << "0123456789";
    QTest::newRow("date kept") << "12.03.1985" << false << "12.03.1985"
                               << "12031985";
    QTest::newRow("Turkish capital dropped") << "İ5" << false << "5"
                                             << "5";
}

void TestTextRoutines::digitRepair() {
    QFETCH(QString, input);
    QFETCH(bool, allDigits);
    QFETCH(QString, fixed);
    QFETCH(QString, digitsOnly);
    QCOMPARE(IsAllDigits(input), allDigits);
    QCOMPARE(FixOcrDigits(input), fixed);
    QCOMPARE(OcrDigitsOnly(input), digitsOnly);
}

// In these rows, NormaliseDate rewrites blank, dash or dot separators to the chosen one only when
// the text has eight digits. With five or nine digits, or a letter in the year, it returns the
// input unchanged. IsValidDate checks shape only, so "99.99.0000" and the empty text pass, but the
// separator must match exactly.
void TestTextRoutines::dates_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<bool>("inputValid");
    QTest::newRow("blanks") << "."
                            << "12 03 1985"
                            << "12.03.1985" << false;
    QTest::newRow("dashes") << "."
                            << "12-03-1985"
                            << "12.03.1985" << false;
    QTest::newRow("valid") << "."
                           << "12.03.1985"
                           << "12.03.1985" << true;
    QTest::newRow("slash separator") << "/"
                                     << "12.03.1985"
                                     << "12/03/1985" << false;
    QTest::newRow("slash valid") << "/"
                                 << "12/03/1985"
                                 << "12/03/1985" << true;
    QTest::newRow("five digits") << "."
                                 << "12.3.85"
                                 << "12.3.85" << false;
    QTest::newRow("nine digits") << "."
                                 << "120319851"
                                 << "120319851" << false;
    QTest::newRow("no ranges") << "."
                               << "99.99.0000"
                               << "99.99.0000" << true;
    QTest::newRow("empty") << "."
                           << ""
                           << "" << true;
    QTest::newRow("letter in year") << "."
                                    << "12.03.198A"
                                    << "12.03.198A" << false;
    // A two-character separator is inserted as given, so the single-dot input no longer matches it
    // and is invalid.
    QTest::newRow("long separator") << ".."
                                    << "12.03.1985"
                                    << "12..03..1985" << false;
}

void TestTextRoutines::dates() {
    QFETCH(QString, separator);
    QFETCH(QString, input);
    QFETCH(QString, normalised);
    QFETCH(bool, inputValid);
    QCOMPARE(NormaliseDate(input, separator), normalised);
    QCOMPARE(IsValidDate(input, separator), inputValid);
}

// The last digit must be the sum of the first ten modulo 10. For 12345678950 the sum 1+…+9+5 is
// 50, ending in 0. For 01234567895 it is 45, so a leading zero is accepted. Exactly eleven digits
// are needed, so ten digits, a letter O or the empty text fail.
void TestTextRoutines::tcNo_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("valid");
    QTest::newRow("sum rule only") << "10000000001" << true;
    QTest::newRow("wrong last digit") << "10000000000" << false;
    QTest::newRow("leading zero allowed") << "01234567895" << true;
    QTest::newRow("real shape") << "12345678950" << true;
    QTest::newRow("ten digits") << "1234567895" << false;
    QTest::newRow("letter") << "1234567895O" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTextRoutines::tcNo() {
    QFETCH(QString, input);
    QFETCH(bool, valid);
    QCOMPARE(IsValidTcNo(input), valid);
}

void TestTextRoutines::tcNoFromWord_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    // 13982669879: the eleventh digit is the sum of the first ten modulo 10.
    QTest::newRow("label on the number's line") << "T.C. Kimlik No 13982669879"
                                                << "13982669879";
    QTest::newRow("label glued to the number") << "No:13982669879"
                                               << "13982669879";
    // The small l is mended to 1 before the rule is checked.
    QTest::newRow("look-alikes mended") << "l3982669879"
                                        << "13982669879";
    // No part passes the rule: the word is mended as before, nothing picked.
    QTest::newRow("misread number stays whole") << "T.C. 13982669877"
                                                << "..13982669877";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextRoutines::tcNoFromWord() {
    QFETCH(QString, word);
    QTEST(TcNoFromWord(word), "expected");
}

// A birth year is taken in the 2000s unless that falls after today, and then in the 1900s. So
// "261216", which is today itself, gives 2026, but "261217" and "270101" give 1926 and 1927. An
// expiry year is always in the 2000s, so 85 gives 2085. A non-numeric year keeps its text behind
// "20", an empty input gives "..20", and filler in the day is copied as it stands.
void TestTextRoutines::mrzDate_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    const int birth = int(MrzDateKind::Birth);
    const int expiry = int(MrzDateKind::Expiry);
    QTest::newRow("birth 85") << "850312" << birth << "."
                              << "12.03.1985";
    QTest::newRow("birth 20") << "200101" << birth << "."
                              << "01.01.2020";
    QTest::newRow("birth 21") << "210101" << birth << "."
                              << "01.01.2021";
    QTest::newRow("child born 2023") << "230515" << birth << "."
                                     << "15.05.2023";
    QTest::newRow("born today") << "261216" << birth << "."
                                << "16.12.2026";
    QTest::newRow("tomorrow is last century") << "261217" << birth << "."
                                              << "17.12.1926";
    QTest::newRow("next year is last century") << "270101" << birth << "."
                                               << "01.01.1927";
    QTest::newRow("birth 99") << "991231" << birth << "/"
                              << "31/12/1999";
    QTest::newRow("expiry 25") << "250101" << expiry << "."
                               << "01.01.2025";
    QTest::newRow("expiry 31") << "310630" << expiry << "."
                               << "30.06.2031";
    QTest::newRow("expiry 85") << "850101" << expiry << "."
                               << "01.01.2085";
    QTest::newRow("year not a number") << "AB0101" << birth << "."
                                       << "01.01.20AB";
    QTest::newRow("expiry year not a number") << "AB0101" << expiry << "."
                                              << "01.01.20AB";
    QTest::newRow("empty") << "" << birth << "."
                           << "..20";
    QTest::newRow("filler in day") << "8503<2" << birth << "."
                                   << "<2.03.1985";
}

void TestTextRoutines::mrzDate() {
    QFETCH(QString, input);
    QFETCH(int, kind);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    // A fixed today keeps the century choice stable whatever the real clock says.
    const QDate today(2026, 12, 16);
    QCOMPARE(MrzDateToText(input, separator, MrzDateKind(kind), today), expected);
}

// "<<" splits the surname from the given names, only at its first occurrence. Single fillers
// become blanks, runs collapse, and filler at either end is dropped. After a long filler run,
// leftover letters such as MM or K are dropped as misread filler.
void TestTextRoutines::mrzName_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("given");
    QTest::newRow("two given names") << "YILMAZ<<AYSE<NUR<<<<<"
                                     << "YILMAZ"
                                     << "AYSE NUR";
    QTest::newRow("compound surname") << "VAN<DER<BERG<<ANNA"
                                      << "VAN DER BERG"
                                      << "ANNA";
    QTest::newRow("surname only") << "SMITH"
                                  << "SMITH"
                                  << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // A name holds no runs of blanks, nor filler at its ends.
    QTest::newRow("double filler inside given names") << "A<<B<<C"
                                                      << "A"
                                                      << "B C";
    QTest::newRow("leading filler") << "<X<<Y"
                                    << "X"
                                    << "Y";
    // Filler misread as letters after the names (a phone photo's zone).
    QTest::newRow("filler residue after the given name")
        << "POPESCU<<FIOAN<<<<<<<<<<<<<<<<<<<<<<<MM"
        << "POPESCU"
        << "FIOAN";
    QTest::newRow("filler residue after the surname alone") << "SMITH<<<<<<<<<<<<K<"
                                                            << "SMITH"
                                                            << "";
}

void TestTextRoutines::mrzName() {
    QFETCH(QString, field);
    QFETCH(QString, surname);
    QFETCH(QString, given);
    const MrzName name = SplitMrzName(field);
    QCOMPARE(name.surname, surname);
    QCOMPARE(name.givenNames, given);
}

// Every expected result has the pattern's length, with '_' where nothing fits. Leading noise and
// blanks are skipped, and with one digit too many the later digits are kept, so "A123" gives
// "A23". A small letter still fills the first position. An empty pattern gives an empty result.
void TestTextRoutines::align_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "DBB"
                           << "A12"
                           << "A12";
    QTest::newRow("leading noise") << "DBB"
                                   << "XA12"
                                   << "A12";
    QTest::newRow("blank inside") << "DBB"
                                  << "A 12"
                                  << "A12";
    QTest::newRow("extra digit") << "DBB"
                                 << "A123"
                                 << "A23";
    QTest::newRow("missing digit") << "DBB"
                                   << "A1"
                                   << "A_1";
    QTest::newRow("missing letter") << "DBB"
                                    << "12"
                                    << "_12";
    QTest::newRow("empty") << "DBB"
                           << ""
                           << "___";
    QTest::newRow("small letter placed") << "DBB"
                                         << "a12"
                                         << "a12";
    QTest::newRow("filler class") << "AC"
                                  << "<<"
                                  << "<<";
    QTest::newRow("empty pattern") << ""
                                   << "A12"
                                   << "";
}

void TestTextRoutines::align() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Align(pattern, text), expected);
    // AlignSeries must give the same result as Align with the "DBB" pattern.
    if (pattern == QStringLiteral("DBB"))
        QCOMPARE(AlignSeries(text), expected);
}

// A date warns unless it uses the configured separator and the full eight-digit shape. The serial,
// volume, family and row boxes warn on anything but digits, with no look-alike repair, so "OO45"
// warns. The number box warns when the checksum fails, and EDIT_ADI is not checked at all.
void TestTextRoutines::validators_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warning");
    QTest::newRow("date dot") << "."
                              << "EDIT_DOGUMTARIHI"
                              << "12.03.1985" << false;
    QTest::newRow("date dot, slash text") << "."
                                          << "EDIT_DOGUMTARIHI"
                                          << "12/03/1985" << true;
    QTest::newRow("date slash, dot text") << "/"
                                          << "EDIT_DOGUMTARIHI"
                                          << "12.03.1985" << true;
    QTest::newRow("date slash") << "/"
                                << "EDIT_DOGUMTARIHI"
                                << "12/03/1985" << false;
    QTest::newRow("date short") << "."
                                << "EDIT_DOGUMTARIHI"
                                << "12.3.85" << true;
    QTest::newRow("serial digits") << "."
                                   << "EDIT_SERINO"
                                   << "123456" << false;
    QTest::newRow("serial letter") << "."
                                   << "EDIT_SERINO"
                                   << "12345A" << true;
    QTest::newRow("volume") << "."
                            << "EDIT_NKO_CILTNO"
                            << "12 3" << true;
    QTest::newRow("family") << "."
                            << "EDIT_NKO_AILESIRANO"
                            << "0045" << false;
    QTest::newRow("family letter") << "."
                                   << "EDIT_NKO_AILESIRANO"
                                   << "OO45" << true;
    QTest::newRow("row") << "/"
                         << "EDIT_NKO_SIRANO"
                         << "7." << true;
    QTest::newRow("tcno") << "."
                          << "EDIT_TCNO"
                          << "10000000001" << false;
    QTest::newRow("tcno bad") << "."
                              << "EDIT_TCNO"
                              << "10000000000" << true;
    QTest::newRow("unchecked box") << "."
                                   << "EDIT_ADI"
                                   << "12/x" << false;
}

void TestTextRoutines::validators() {
    QFETCH(QString, separator);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, warning);
    DocumentWorkspace ws;
    Settings settings;
    InstallFieldValidators(ws, settings);
    settings.dateSeparator = separator; // read at each change, after a reload too
    FieldPanel& panel = ws.panel();
    // The number box is checked only while the type box holds this card type, as
    // tcNoValidatorFollowsType shows.
    panel.setText("EDIT_BELGETIPI", "NÜFUS CUZDANI");
    panel.setText(box, text);
    QCOMPARE(panel.box(box)->colour,
             warning ? FieldPanel::warningColour() : FieldPanel::normalColour());
    QCOMPARE(panel.text(box), text); // validators never alter the text
    panel.setText(box, QString());   // empty is always normal
    QCOMPARE(panel.box(box)->colour, FieldPanel::normalColour());
}

void TestTextRoutines::tcNoValidatorFollowsType() {
    DocumentWorkspace ws;
    Settings settings;
    InstallFieldValidators(ws, settings);
    FieldPanel& panel = ws.panel();
    // Not a Turkish card: the number is not tested.
    panel.setText("EDIT_TCNO", "123");
    QCOMPARE(panel.box("EDIT_TCNO")->colour, FieldPanel::normalColour());
    panel.setText("EDIT_BELGETIPI", "NÜFUS CUZDANI");
    // Once the type is the card type, four digits fail the eleven-digit rule and the box turns to
    // the warning colour.
    panel.setText("EDIT_TCNO", "1234");
    QCOMPARE(panel.box("EDIT_TCNO")->colour, FieldPanel::warningColour());
    // The handler does nothing for another type, so the warning stays.
    panel.setText("EDIT_BELGETIPI", "PASAPORT");
    panel.setText("EDIT_TCNO", "10000000001");
    QCOMPARE(panel.box("EDIT_TCNO")->colour, FieldPanel::warningColour());
    // Clearing the box does not reset the colour while another type is set either, unlike the
    // empty-text reset seen in validators.
    panel.setText("EDIT_TCNO", QString());
    QCOMPARE(panel.box("EDIT_TCNO")->colour, FieldPanel::warningColour());
}

QTEST_GUILESS_MAIN(TestTextRoutines)
#include "tst_textroutines.moc"
