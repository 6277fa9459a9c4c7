/*
 * Tests the machine-readable-zone readers: the slicing primitives ZoneSlice and ReadZoneField, the
 * passport reader, the reader driven by the definitions file, the built-in ICAO reader, and
 * ShowReadPage's front and back placement. Each test gets a new temporary folder, store, settings
 * and workspace, and its own copy of the definitions written once in initTestCase, so write-backs
 * never leak between tests. Recognised words are laid out by wordsOf and handed to the workspace.
 * Readers get their dependencies from services(), whose clear callback is counted in m_clears.
 * Assertions read the panel, the workspace and the files on disk, because several readers write
 * missing keys back with their defaults.
 */
#include "FakeInteraction.h"
#include "RecognitionSetters.h"

#include "reading/FieldValidators.h"
#include "reading/ReadPage.h"
#include "reading/ReaderContext.h"
#include "reading/ZoneReader.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/ZoneDefinitionDefaults.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

const QString kPassLine1 = QStringLiteral("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<");
const QString kPassLine2 = QStringLiteral("L898902C36UTO7408122F1204159ZE184226B<<<<<10");
// A German card zone as recognised text, used with the definitions for the "ALMAN KIMLIK" type.
const QString kGermanLine1 = QStringLiteral("IDD<<MUSTERMANN<<ERIKA<<<<<<<<<<<<<<");
const QString kGermanLine2 = QStringLiteral("T220001293D<<6408125F2010315<<<<<<<4");

// Builds one word per text, each 40 pixels below the last, with a box 30 high and 20 pixels wide
// per character, so the words come in top-to-bottom order and never overlap.
QList<SWord> wordsOf(const QStringList& texts) {
    QList<SWord> words;
    int y = 100;
    for (const QString& t : texts) {
        words << SWord{t, 50, y, 50 + 20 * int(t.size()), y + 30};
        y += 40;
    }
    return words;
}

} // namespace

// Test slots run in the order declared, with init() before each one; the _data slots supply rows
// for the slot of the same name.
class TestZoneReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void zoneSlice_data();
    void zoneSlice();
    void zoneField_data();
    void zoneField();
    void passport();
    void passportZoneIsLastWord();
    void passportCenturiesAndType();
    void passportNeedsPFirst_data();
    void passportNeedsPFirst();
    void passportSexShifted_data();
    void passportSexShifted();
    void birthplaceFromReplacementTable();
    void germanCard();
    void germanCardDefaultNationality();
    void definitionReaderWithoutType();
    void definitionReaderWithoutZone();
    void definitionLineCollection_data();
    void definitionLineCollection();
    void definitionPassportType();
    void belgianSecondLineWithoutFiller();
    void threeLineCards_data();
    void threeLineCards();
    void builtInReader_data();
    void builtInReader();
    void builtInReaderMarksFailingDigits();
    void builtInReaderWithoutZone();
    void readPageFront_data();
    void readPageFront();
    void readPageBack_data();
    void readPageBack();

private:
    // Builds the context the readers take: the workspace, the store, the settings, a clear
    // callback and a fixed current date, so the results do not depend on the day the test runs.
    ReaderContext services();
    // Reads the test's definitions file from disk again, so assertions see what the readers wrote
    // back rather than anything held in memory.
    IniFile zoneFile() const { return m_store->readFile(m_settings.barkodluKimlikTanimFile); }
    // Reads the store's settings file from disk, where replacement tables and the [Otomatik] keys
    // land.
    IniFile settingsFile() const { return m_store->readFile(m_store->settingsFile()); }
    // A definitions file written before the zone's nationality field was defined
    // for the German and Belgian cards.
    void withoutNationalityFields();

    // Lives for the whole run and holds the defaults written once; the per-test folder below is
    // replaced in init().
    QTemporaryDir m_defaultsDir;
    QString m_defaults; // zone definitions as start-up writes them
    // A unique_ptr so that init() can destroy the previous test's folder and create a new one.
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeInteraction m_ui;
    // Rebuilt in init() because it is bound to the new folder path.
    std::unique_ptr<SettingsStore> m_store;
    Settings m_settings;
    // A new workspace per test, so words, panel texts, images and the active page start empty.
    std::unique_ptr<DocumentWorkspace> m_ws;
    // Counts calls of the clear callback from services(); tests use it to tell whether a reader
    // placed the page before reading.
    int m_clears = 0;
};

void TestZoneReader::initTestCase() {
    // Every write of a definition file is flushed to disk: write the defaults once.
    m_defaults = m_defaultsDir.path() + QStringLiteral("/BarkodluKimlikTanim.cfg");
    // A short-lived store rooted in the defaults folder is used, so nothing of this run's writing
    // touches a test folder.
    writeZoneDefinitionDefaults(SettingsStore(m_defaultsDir.path() + u'/', &m_ui), m_defaults);
}

void TestZoneReader::init() {
    // Resetting the pointer deletes the last test's folder before the next copy is made;
    // QFile::copy does not overwrite, so a fresh folder is needed for the copy below to succeed.
    m_dir = std::make_unique<QTemporaryDir>();
    // Resetting the fake interaction discards anything recorded by the previous test.
    m_ui = FakeInteraction();
    m_store = std::make_unique<SettingsStore>(m_dir->path() + u'/', &m_ui);
    m_settings = Settings();
    m_settings.barkodluKimlikTanimFile = m_dir->path() + QStringLiteral("/BarkodluKimlikTanim.cfg");
    // Every test starts from the same definitions file with all the defaults written at start-up.
    QVERIFY(QFile::copy(m_defaults, m_settings.barkodluKimlikTanimFile));
    m_ws = std::make_unique<DocumentWorkspace>();
    m_clears = 0;
}

// Rewrites the test's definitions file without the "UYRUK SatirNo" key in the sections whose
// header starts with [ALMAN or [BELCIKA, so the readers take the fallback path for nationality.
void TestZoneReader::withoutNationalityFields() {
    const QString path = m_settings.barkodluKimlikTanimFile;
    QStringList kept;
    QString section;
    for (const QString& line : zoneFile().text().split(u'\n')) {
        // The header line is recorded before the check, so the header itself is always kept and
        // only key lines inside the two sections are dropped.
        if (line.startsWith(u'['))
            section = line;
        const bool card = section.startsWith("[ALMAN") || section.startsWith("[BELCIKA");
        if (!(card && line.startsWith("UYRUK SatirNo")))
            kept << line;
    }
    // Parsing the kept text back through IniFile and saving it replaces the file the readers will
    // open.
    QVERIFY(IniFile::fromText(kept.join(u'\n')).save(path));
}

ReaderContext TestZoneReader::services() {
    return ReaderContext{*m_ws, *m_store, m_settings,
                         [this] {
                             ++m_clears;
                             m_ws->panel().clearAll();
                         },
                         [] { return QDate(2026, 12, 16); }};
}

void TestZoneReader::zoneSlice_data() {
    // Start and end are 1-based and inclusive; the rows pin down clipping, the dropping of "<"
    // filler and behaviour out of range.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << kPassLine2 << 1 << 9 << "L898902C3";
    // Characters 29 to 42 are "ZE184226B<<<<<"; the five "<" are removed.
    QTest::newRow("filler removed") << kPassLine2 << 29 << 42 << "ZE184226B";
    QTest::newRow("clipped") << "ABC" << 2 << 10 << "BC";
    QTest::newRow("beyond line") << "ABC" << 5 << 10 << "";
    QTest::newRow("end before start") << "ABCDEF" << 4 << 3 << "";
    // A start below 1 still takes end-start+1 characters from the front: 0 to 2 gives three
    // characters, "ABC".
    QTest::newRow("start below 1 keeps length") << "ABCDEF" << 0 << 2 << "ABC";
    // The leading "<" and the underscores after it are dropped, while the inner underscore stays.
    QTest::newRow("leading underscores") << "<__A_B" << 1 << 6 << "A_B";
    QTest::newRow("empty line") << "" << 14 << 19 << "";
}

void TestZoneReader::zoneSlice() {
    QFETCH(QString, line);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, expected);
    // ZoneSlice depends only on its arguments, so the fixture state plays no part here.
    QCOMPARE(ZoneSlice(line, start, end), expected);
}

void TestZoneReader::zoneField_data() {
    // Each row writes a "<field> SatirNo,Baslangic,Bitis" key, as line number, start and end,
    // under the "DENEME Alan Tanimlari" section, unless the definition is empty.
    QTest::addColumn<QString>("definition"); // empty: key missing
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("line 2") << "2,14,19"
                            << "NO"
                            << "740812";
    // Name fields keep the "<" between surname and given names so they can be split later.
    QTest::newRow("names keep filler") << "1,6,44"
                                       << "SOYADAD"
                                       << "ERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<";
    QTest::newRow("names after P< dropped") << "1,1,12"
                                            << "SOYADAD"
                                            << "ERIKSSO";
    // For DOGUMTARIHI the "<" in the slice is kept, but CINSIYET in the next row loses it from the
    // same slice.
    QTest::newRow("birth date keeps filler") << "1,21,26"
                                             << "DOGUMTARIHI"
                                             << "MARIA<";
    QTest::newRow("other fields lose filler") << "1,21,26"
                                              << "CINSIYET"
                                              << "MARIA";
    QTest::newRow("missing key") << ""
                                 << "NO"
                                 << "SSONANNA";
    // Line numbers 0 and 5 fall outside the four zone lines, and each yields an empty field.
    QTest::newRow("line 0") << "0,1,9"
                            << "NO"
                            << "";
    QTest::newRow("line 5") << "5,1,9"
                            << "NO"
                            << "";
    QTest::newRow("line not a digit") << "x,1,9"
                                      << "NO"
                                      << "PUTOERIK";
    QTest::newRow("start not a number") << "2,a,3"
                                        << "NO"
                                        << "L898";
    QTest::newRow("line 4 empty") << "4,1,9"
                                  << "NO"
                                  << "";
}

void TestZoneReader::zoneField() {
    QFETCH(QString, definition);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const QString file = m_settings.barkodluKimlikTanimFile;
    // The key name pairs the field with the fixed suffix that ReadZoneField looks up.
    const QString key = field + QStringLiteral(" SatirNo,Baslangic,Bitis");
    if (!definition.isEmpty())
        m_store->WriteSetting(file, "DENEME Alan Tanimlari", key, definition);
    // Four lines, the last two empty, to cover the line-4 row.
    const ZoneLines lines = {kPassLine1, kPassLine2, QString(), QString()};
    // "DENEME" is the type; its section is "DENEME Alan Tanimlari".
    QCOMPARE(ReadZoneField(*m_store, file, "DENEME", lines, field), expected);
    // A missing definition is written back with the default.
    QCOMPARE(zoneFile().value("DENEME Alan Tanimlari", key).value_or(QString()),
             definition.isEmpty() ? QStringLiteral("1,10,20") : definition);
}

void TestZoneReader::passport() {
    // The words before the zone stand for other printed text; the reader must find the two zone
    // lines among the words.
    setWords(*m_ws, wordsOf({"PASSPORT", "UTOPIA", kPassLine1, kPassLine2}));
    // The archive path becomes the front-face field EDIT_ONYUZ.
    m_ws->setCurrentArchiveFile("/arsiv/kimlik1.jpg");
    ReaderContext s = services();
    // The surname and given names split at "<<", with single "<" becoming spaces; YYMMDD dates
    // become DD.MM.YYYY, as 740812 gives 12.08.1974 and 120415 gives 15.04.2012; the nationality
    // also fills the birthplace.
    QVERIFY(ReadPassportZone(s));
    const FieldPanel& p = m_ws->panel();
    QCOMPARE(m_ws->documentTypeName(), QStringLiteral("PASAPORT"));
    QCOMPARE(p.text("EDIT_SOYADI"), QStringLiteral("ERIKSSON"));
    QCOMPARE(p.text("EDIT_ADI"), QStringLiteral("ANNA MARIA"));
    QCOMPARE(p.text("EDIT_PASS_NO"), QStringLiteral("L898902C3"));
    QCOMPARE(p.text("EDIT_PASS_UYRUK"), QStringLiteral("UTO"));
    QCOMPARE(p.text("EDIT_DOGUMTARIHI"), QStringLiteral("12.08.1974"));
    QCOMPARE(p.text("EDIT_PASS_CINSIYET"), QStringLiteral("F"));
    QCOMPARE(p.text("EDIT_PASS_EXPIRE"), QStringLiteral("15.04.2012"));
    QCOMPARE(p.text("EDIT_PASS_IDNO"), QStringLiteral("ZE184226B"));
    QCOMPARE(p.text("EDIT_BELGETIPI"), QStringLiteral("PASAPORT"));
    QCOMPARE(p.text("EDIT_DOGUMYERI"), QStringLiteral("UTO"));
    QCOMPARE(p.text("EDIT_ONYUZ"), QStringLiteral("/arsiv/kimlik1.jpg"));
    // The reader clears the panel exactly once, before filling it.
    QCOMPARE(m_clears, 1);
}

void TestZoneReader::passportZoneIsLastWord() {
    // A separator of "/" means a date built from an empty slice would read "//20", which the date
    // assertions below rule out.
    m_settings.dateSeparator = "/";
    setWords(*m_ws, wordsOf({"PASSPORT", kPassLine1}));
    ReaderContext s = services();
    QVERIFY(ReadPassportZone(s));
    const FieldPanel& p = m_ws->panel();
    QCOMPARE(p.text("EDIT_PASS_NO"), QString());
    QCOMPARE(p.text("EDIT_PASS_CINSIYET"), QString());
    QCOMPARE(p.text("EDIT_PASS_IDNO"), QString());
    QCOMPARE(p.text("EDIT_PASS_UYRUK"), QStringLiteral("UTO")); // the issuing state
    // No date in the zone: the boxes stay empty, never a made-up "//20".
    QCOMPARE(p.text("EDIT_DOGUMTARIHI"), QString());
    QCOMPARE(p.text("EDIT_PASS_EXPIRE"), QString());
    QCOMPARE(p.text("EDIT_SOYADI"), QStringLiteral("ERIKSSON"));
}

void TestZoneReader::passportCenturiesAndType() {
    // The type box reads "PASAPORT" whatever the definitions file says.
    m_store->WriteSetting(m_settings.barkodluKimlikTanimFile, "PASAPORT DEFAULTS", "BELGE TIPI",
                          "YABANCI PASAPORT");
    // A child born in 2023 whose passport expires in 2031.
    const QString line2 = QStringLiteral("L898902C36UTO2305157F3104159ZE184226B<<<<<10");
    setWords(*m_ws, wordsOf({kPassLine1, line2}));
    ReaderContext s = services();
    QVERIFY(ReadPassportZone(s));
    QCOMPARE(m_ws->panel().text("EDIT_DOGUMTARIHI"), QStringLiteral("15.05.2023"));
    QCOMPARE(m_ws->panel().text("EDIT_PASS_EXPIRE"), QStringLiteral("15.04.2031"));
    QCOMPARE(m_ws->panel().text("EDIT_BELGETIPI"), QStringLiteral("PASAPORT"));
}

void TestZoneReader::passportNeedsPFirst_data() {
    QTest::addColumn<QStringList>("texts");
    // An identity card zone ("I<") comes first, so the reader gives up even though a full passport
    // zone follows.
    QTest::newRow("identity card first") << QStringList{
        "I<UTOD231458907<<<<<<<<<<<<<<<", "7408122F1204159UTO<<<<<<<<<<<6", kPassLine1, kPassLine2};
    // "P<UTO<<<<" starts like a passport line but is far short of a zone line.
    QTest::newRow("no zone") << QStringList{"PASSPORT", "P<UTO<<<<", "ANNA"};
    QTest::newRow("no words") << QStringList{};
}

void TestZoneReader::passportNeedsPFirst() {
    QFETCH(QStringList, texts);
    setWords(*m_ws, wordsOf(texts));
    // A value set beforehand must survive a failed read.
    m_ws->panel().setText("EDIT_ADI", "önceki");
    ReaderContext s = services();
    QVERIFY(!ReadPassportZone(s));
    QCOMPARE(m_ws->panel().text("EDIT_ADI"), QStringLiteral("önceki"));
    QCOMPARE(m_ws->documentTypeName(), QString());
    // No clear happened: a failed read leaves the panel and the type as they were.
    QCOMPARE(m_clears, 0);
}

void TestZoneReader::passportSexShifted_data() {
    // The sex character is sought next to its place when the birth date is read one character
    // short or long.
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QString>("sex");
    QTest::newRow("in place") << kPassLine2 << "F";
    // The check digit after the birth date is missing, so "F" sits at 20 instead of 21.
    QTest::newRow("one left") << "L898902C36UTO740812F21204159ZE184226B<<<<<10"
                              << "F";
    // An extra character shifts "M" to 22.
    QTest::newRow("one right") << "L898902C36UTO74081222M204159ZE184226B<<<<<10"
                               << "M";
    // A "<" at 21 with no letter on either side gives no sex.
    QTest::newRow("none") << "L898902C36UTO7408122<1204159ZE184226B<<<<<10"
                          << "";
    QTest::newRow("too short") << "L898902C36UTO7408122F"
                               << "";
}

void TestZoneReader::passportSexShifted() {
    QFETCH(QString, line2);
    QFETCH(QString, sex);
    setWords(*m_ws, wordsOf({kPassLine1, line2}));
    ReaderContext s = services();
    // In every row, including the short line, the reader still reports success; only the sex field
    // varies.
    QVERIFY(ReadPassportZone(s));
    QCOMPARE(m_ws->panel().text("EDIT_PASS_CINSIYET"), sex);
}

void TestZoneReader::birthplaceFromReplacementTable() {
    // A section of the settings file whose keys are values read into EDIT_PASS_UYRUK and whose
    // values replace them in the birthplace box.
    const QString table = QStringLiteral("EDIT_PASS_UYRUK Aktariminda Degistir");
    m_store->WriteSetting(m_store->settingsFile(), table, "UTO", "ÜTOPYA");
    // Without the nationality definitions, the German card below takes the fallback slice.
    withoutNationalityFields();
    setWords(*m_ws, wordsOf({kPassLine1, kPassLine2}));
    ReaderContext s = services();
    QVERIFY(ReadPassportZone(s));
    // UTO is found in the table, so the birthplace shows the mapped value.
    QCOMPARE(m_ws->panel().text("EDIT_DOGUMYERI"), QStringLiteral("ÜTOPYA"));

    // A nationality met for the first time is added with itself as value.
    setWords(*m_ws, wordsOf({kGermanLine1, kGermanLine2}));
    m_ws->setDocumentTypeName("ALMAN KIMLIK");
    m_ws->setReferenceText("IDD<<");
    setPlainText(*m_ws, kGermanLine1 + u'\n' + kGermanLine2);
    QVERIFY(ReadZoneByDefinition(s));
    QCOMPARE(m_ws->panel().text("EDIT_DOGUMYERI"), QStringLiteral("ERMANNERI"));
    // The unknown value is added to the table, mapping to itself.
    QCOMPARE(settingsFile().value(table, "ERMANNERI").value_or(QString()),
             QStringLiteral("ERMANNERI"));

    // Off: the birthplace box is left alone.
    m_settings.uyrukDogumYerine = false;
    m_ws->panel().setText("EDIT_DOGUMYERI", "İZMİR");
    // The setting 0 stops the page from being cleared first, which would otherwise empty the
    // birthplace box regardless of the switch.
    m_store->write("Otomatik", "Onyuz ise Once Temizle", "0"); // keeps the panel
    QVERIFY(ReadZoneByDefinition(s));
    QCOMPARE(m_ws->panel().text("EDIT_DOGUMYERI"), QStringLiteral("İZMİR"));
}

void TestZoneReader::germanCard() {
    // New files read the nationality from the zone's nationality field.
    {
        setWords(*m_ws, wordsOf({kGermanLine1, kGermanLine2}));
        setPlainText(*m_ws, kGermanLine1 + u'\n' + kGermanLine2);
        m_ws->setDocumentTypeName("ALMAN KIMLIK");
        m_ws->setReferenceText("IDD<<");
        ReaderContext s = services();
        QVERIFY(ReadZoneByDefinition(s));
        QCOMPARE(m_ws->panel().text("EDIT_PASS_UYRUK"), QStringLiteral("D"));
    }
    // From here the definitions file lacks the UYRUK key for this type, as an older file would.
    withoutNationalityFields();
    // The extra word before the zone does not stop the definition reader from finding the line
    // that starts with the reference text.
    setWords(*m_ws, wordsOf({"BUNDESREPUBLIK", kGermanLine1, kGermanLine2}));
    setPlainText(*m_ws, "BUNDESREPUBLIK\n" + kGermanLine1 + u'\n' + kGermanLine2);
    m_ws->setDocumentTypeName("ALMAN KIMLIK");
    m_ws->setReferenceText("IDD<<");
    ReaderContext s = services();
    QVERIFY(ReadZoneByDefinition(s));
    const FieldPanel& p = m_ws->panel();
    // The status line names the type being used for placement.
    QCOMPARE(m_ws->status(), QStringLiteral("ALMAN KIMLIK Göre Yerleştiriliyor..."));
    QCOMPARE(p.text("EDIT_SOYADI"), QStringLiteral("MUSTERMANN"));
    QCOMPARE(p.text("EDIT_ADI"), QStringLiteral("ERIKA"));
    QCOMPARE(p.text("EDIT_PASS_NO"), QStringLiteral("T22000129"));
    // An older file without the UYRUK definition: the fallback "1,10,20" reads
    // characters 10 to 20 of line 1.
    QCOMPARE(p.text("EDIT_PASS_UYRUK"), QStringLiteral("ERMANNERI"));
    QCOMPARE(p.text("EDIT_DOGUMTARIHI"), QStringLiteral("12.08.1964"));
    QCOMPARE(p.text("EDIT_PASS_CINSIYET"), QStringLiteral("F"));
    QCOMPARE(p.text("EDIT_PASS_EXPIRE"), QStringLiteral("31.10.2020"));
    // The type box gets the card's defaults value, not the type name.
    QCOMPARE(p.text("EDIT_BELGETIPI"), QStringLiteral("ALMAN KIMLIGI"));
    // The missing definition has been written back with the fallback.
    QCOMPARE(zoneFile()
                 .value("ALMAN KIMLIK Alan Tanimlari", "UYRUK SatirNo,Baslangic,Bitis")
                 .value_or(QString()),
             QStringLiteral("1,10,20"));
}

void TestZoneReader::germanCardDefaultNationality() {
    // Line 1 recognised too short for the fallback slice: the type's UYRUK counts.
    withoutNationalityFields();
    const QString shortLine1 = QStringLiteral("IDD<<MUS");
    setWords(*m_ws, wordsOf({shortLine1, kGermanLine2}));
    // The plain text joins with a space instead of a newline, and the read still succeeds.
    setPlainText(*m_ws, shortLine1 + u' ' + kGermanLine2);
    m_ws->setDocumentTypeName("ALMAN KIMLIK");
    m_ws->setReferenceText("IDD<<");
    ReaderContext s = services();
    QVERIFY(ReadZoneByDefinition(s));
    QCOMPARE(m_ws->panel().text("EDIT_PASS_UYRUK"), QStringLiteral("DEU"));
    // The default nationality also reaches the birthplace box.
    QCOMPARE(m_ws->panel().text("EDIT_DOGUMYERI"), QStringLiteral("DEU"));
}

void TestZoneReader::definitionReaderWithoutType() {
    // No document type name is set, which the definition reader rejects.
    setPlainText(*m_ws, kGermanLine1);
    m_ws->panel().setText("EDIT_ADI", "önceki");
    ReaderContext s = services();
    try {
        ReadZoneByDefinition(s);
        // Reached only if no exception is thrown.
        QFAIL("no error raised");
    } catch (const EException& e) {
        QCOMPARE(e.message(), QStringLiteral("Kimlik Adı Belirlenmemiş !"));
    }
    // The exception comes before any clear, so the panel keeps its earlier text.
    QCOMPARE(m_ws->panel().text("EDIT_ADI"), QStringLiteral("önceki"));
    QCOMPARE(m_clears, 0);
}

void TestZoneReader::definitionReaderWithoutZone() {
    // The reference word is found, but neither word makes a zone line.
    setWords(*m_ws, wordsOf({"IDD<<MUSTER<<", "X<"}));
    setPlainText(*m_ws, "IDD<<MUSTER<< X<");
    m_ws->setDocumentTypeName("ALMAN KIMLIK");
    m_ws->setReferenceText("IDD<<");
    ReaderContext s = services();
    QVERIFY(!ReadZoneByDefinition(s));
    // The clear precedes the search for the zone, so even a failed read has emptied the panel.
    QCOMPARE(m_clears, 1); // the page is placed first
    // The type box is filled only after a zone is read.
    QCOMPARE(m_ws->panel().text("EDIT_BELGETIPI"), QString());
}

void TestZoneReader::definitionLineCollection_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("line1");
    QTest::newRow("short collection ends the walk")
        << QStringList{"IDB<<FIRST", "NO FILLER", "IDB<<SECOND", "A<"} << "IDBFIRST";
    QTest::newRow("full collection walks on")
        << QStringList{"IDB<<FIRST", "a<", "b<", "c<", "IDB<<SECOND", "d<"} << "IDBSECOND";
    // The reference word need not be the first word.
    QTest::newRow("reference later") << QStringList{"x<<<", "IDB<<ONLY"} << "IDBONLY";
}

void TestZoneReader::definitionLineCollection() {
    QFETCH(QStringList, texts);
    QFETCH(QString, line1);
    m_store->WriteSetting(m_settings.barkodluKimlikTanimFile, "BELCIKA KIMLIK Alan Tanimlari",
                          "NO SatirNo,Baslangic,Bitis", "1,1,30");
    setWords(*m_ws, wordsOf(texts));
    // The trailing " <<<" goes only into the plain text, not the words.
    setPlainText(*m_ws, texts.join(u' ') + QStringLiteral(" <<<"));
    m_ws->setDocumentTypeName("BELCIKA KIMLIK");
    m_ws->setReferenceText("IDB<<");
    ReaderContext s = services();
    QVERIFY(ReadZoneByDefinition(s));
    QCOMPARE(m_ws->panel().text("EDIT_PASS_NO"), line1);
    QCOMPARE(m_ws->panel().text("EDIT_BELGETIPI"), QStringLiteral("BELCIKA KIMLIGI"));
}

void TestZoneReader::belgianSecondLineWithoutFiller() {
    // A national register number fills the optional data: line 2 has no "<", yet it
    // is a whole zone line and the names on line 3 are still read. A word of
    // another length or with other characters still ends the zone.
    const QStringList zone{"IDB<<7287628857<<<<<<<<<<<<<<<", "5307173F3202182BEL530717430284",
                           "JACOBS<<LOUISE<<<<<<<<<<<<<<<<"};
    setWords(*m_ws, wordsOf(zone));
    setPlainText(*m_ws, zone.join(u'\n'));
    m_ws->setDocumentTypeName("BELCIKA KIMLIK");
    m_ws->setReferenceText("IDB<<");
    ReaderContext s = services();
    QVERIFY(ReadZoneByDefinition(s));
    QCOMPARE(m_ws->panel().text("EDIT_SOYADI"), QStringLiteral("JACOBS"));
    QCOMPARE(m_ws->panel().text("EDIT_ADI"), QStringLiteral("LOUISE"));
    QCOMPARE(m_ws->panel().text("EDIT_DOGUMTARIHI"), QStringLiteral("17.07.1953"));
    QCOMPARE(m_ws->panel().text("EDIT_PASS_EXPIRE"), QStringLiteral("18.02.2032"));

    // The same context is reused after a manual clear, so the second read starts from an empty
    // panel.
    m_ws->panel().clearAll();
    setWords(*m_ws, wordsOf({zone[0], "5307173f3202182bel530717430284", zone[2]}));
    QVERIFY(ReadZoneByDefinition(s));
    QCOMPARE(m_ws->panel().text("EDIT_SOYADI"), QString());
}

void TestZoneReader::threeLineCards_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("zone");
    // Rows give the type, the reference text the zone starts with, three zone lines and the eight
    // expected fields in the order of the read list below.
    QTest::addColumn<QStringList>("expected"); // surname, given, number, nationality,
                                               // birth, sex, expiry, document type
    QTest::newRow("German card 2010")
        << "ALMAN KIMLIK"
        << "IDD<<"
        << QStringList{"IDD<<T220001293<<<<<<<<<<<<<<<", "6408125<2010315D<<<<<<<<<<<<<4",
                       "MUSTERMANN<<ERIKA<<<<<<<<<<<<<"}
        << QStringList{"MUSTERMANN", "ERIKA", "T22000129",  "D",
                       "12.08.1964", "",      "31.10.2020", "ALMAN KIMLIGI"};
    // The first line is one character short of 30, and every field is still read.
    QTest::newRow("German card 2021, a line read one short")
        << "ALMAN KIMLIK"
        << "IDD<<"
        << QStringList{"IDD<<LZ6311T475<<<<<<<<<<<<<<", "8308126<3110315D<<2108<<<<<<<9",
                       "MUSTERMANN<<ERIKA<<<<<<<<<<<<<"}
        << QStringList{"MUSTERMANN", "ERIKA", "LZ6311T47",  "D",
                       "12.08.1983", "",      "31.10.2031", "ALMAN KIMLIGI"};
    // The Belgian reference is "IDBEL", longer than the "IDB<<" used in other tests.
    QTest::newRow("Belgian card") << "BELCIKA KIMLIK"
                                  << "IDBEL"
                                  << QStringList{"IDBEL000000387<2899<<<<<<<<<<<",
                                                 "9502286F3001064BEL950228998741",
                                                 "SPECIMEN<<SPECIMEN<<<<<<<<<<<<"}
                                  << QStringList{"SPECIMEN",   "SPECIMEN",       "000000387",
                                                 "BEL",        "28.02.1995",     "F",
                                                 "06.01.2030", "BELCIKA KIMLIGI"};
}

void TestZoneReader::threeLineCards() {
    // Cards of three lines of 30 take every field, the nationality included, from
    // its own place in the zone with the definitions a new file is given.
    QFETCH(QString, type);
    QFETCH(QString, reference);
    QFETCH(QStringList, zone);
    QFETCH(QStringList, expected);
    // The leading word stands for printed text above the zone.
    setWords(*m_ws, wordsOf(QStringList{"BUNDESREPUBLIK"} + zone));
    // The plain text holds only the zone lines, one per line.
    setPlainText(*m_ws, zone.join(u'\n'));
    m_ws->setDocumentTypeName(type);
    m_ws->setReferenceText(reference);
    ReaderContext s = services();
    QVERIFY(ReadZoneByDefinition(s));
    const FieldPanel& p = m_ws->panel();
    const QStringList read{p.text("EDIT_SOYADI"),      p.text("EDIT_ADI"),
                           p.text("EDIT_PASS_NO"),     p.text("EDIT_PASS_UYRUK"),
                           p.text("EDIT_DOGUMTARIHI"), p.text("EDIT_PASS_CINSIYET"),
                           p.text("EDIT_PASS_EXPIRE"), p.text("EDIT_BELGETIPI")};
    QCOMPARE(read, expected);
}

void TestZoneReader::definitionPassportType() {
    // The passport's defaults are looked up under "PASAPORT DEFAULTS", which start-up
    // does not write: the type box falls back to "PASAPORT", written back.
    setWords(*m_ws, wordsOf({kPassLine1, kPassLine2}));
    setPlainText(*m_ws, kPassLine1 + u'\n' + kPassLine2);
    m_ws->setDocumentTypeName("PASAPORT");
    m_ws->setReferenceText("P<");
    ReaderContext s = services();
    QVERIFY(ReadZoneByDefinition(s));
    const FieldPanel& p = m_ws->panel();
    QCOMPARE(p.text("EDIT_SOYADI"), QStringLiteral("ERIKSSON"));
    QCOMPARE(p.text("EDIT_ADI"), QStringLiteral("ANNA MARIA"));
    QCOMPARE(p.text("EDIT_PASS_UYRUK"), QStringLiteral("UTO"));
    QCOMPARE(p.text("EDIT_PASS_EXPIRE"), QStringLiteral("15.04.2012"));
    QCOMPARE(p.text("EDIT_BELGETIPI"), QStringLiteral("PASAPORT"));
    // Reading the file shows the fallback was written back under the section that was missing.
    QCOMPARE(zoneFile().value("PASAPORT DEFAULTS", "BELGE TIPI").value_or(QString()),
             QStringLiteral("PASAPORT"));
}

void TestZoneReader::builtInReader_data() {
    // Each row gives the recognised zone lines, the type the layout should be named, and the
    // fields in the order of the read list.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("type");
    // surname, given names, number, nationality, birth, sex, expiry, personal number
    QTest::addColumn<QStringList>("fields");
    const QStringList anna{"ERIKSSON", "ANNA MARIA"};
    QTest::newRow("TD1 identity card")
        << QStringList{"I<UTOD231458907<<<<<<<<<<<<<<<", "7408122F1204159UTO<<<<<<<<<<<6",
                       "ERIKSSON<<ANNA<MARIA<<<<<<<<<<"}
        << "KİMLİK KARTI"
        << anna + QStringList{"D23145890", "UTO", "12.08.1974", "F", "15.04.2012", ""};
    // Two lines of 36 starting "IR", named a residence permit.
    QTest::newRow("TD2 residence permit")
        << QStringList{"IRUTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<",
                       "D231458907UTO7408122F1204159<<<<<<<6"}
        << "OTURMA İZNİ"
        << anna + QStringList{"D23145890", "UTO", "12.08.1974", "F", "15.04.2012", ""};
    // Two lines of 44 starting "V<"; expiry 961210 reads as 10.12.2096 and birth 400907 as
    // 07.09.1940.
    QTest::newRow("MRV-A visa") << QStringList{"V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<",
                                               "L8988901C4XXX4009078F96121096ZE184226B<<<<<<"}
                                << "VİZE"
                                << anna + QStringList{"L8988901C", "XXX",        "07.09.1940",
                                                      "F",         "10.12.2096", ""};
    QTest::newRow("French identity card")
        << QStringList{"IDFRABERTHIER<<<<<<<<<<<<<<<<<<<<<<<",
                       "8806923102858CORINNE<<<<<<<6512068F6"}
        << "KİMLİK KARTI"
        << QStringList{"BERTHIER", "CORINNE", "880692310285", "FRA", "06.12.1965", "F", "", ""};
    QTest::newRow("Turkish chip card")
        << QStringList{"I<TURA01B23456610000000146<<<<", "9001011M3101012TUR<<<<<<<<<<<2",
                       "YILMAZ<<AYSE<NUR<<<<<<<<<<<<<<"}
        << "KİMLİK KARTI (T.C.)"
        << QStringList{"YILMAZ",     "AYSE NUR", "A01B23456",  "TUR",
                       "01.01.1990", "M",        "01.01.2031", "10000000146"};
}

void TestZoneReader::builtInReader() {
    QFETCH(QStringList, lines);
    QFETCH(QString, type);
    QFETCH(QStringList, fields);
    // A leading word before the zone, which the reader must skip.
    setWords(*m_ws, wordsOf(QStringList{"SPECIMEN"} + lines));
    ReaderContext s = services();
    QVERIFY(ReadIcaoZone(s));
    const FieldPanel& p = m_ws->panel();
    // The type is set both on the workspace and in the type box.
    QCOMPARE(m_ws->documentTypeName(), type);
    QCOMPARE(p.text("EDIT_BELGETIPI"), type);
    const QStringList read{p.text("EDIT_SOYADI"),      p.text("EDIT_ADI"),
                           p.text("EDIT_PASS_NO"),     p.text("EDIT_PASS_UYRUK"),
                           p.text("EDIT_DOGUMTARIHI"), p.text("EDIT_PASS_CINSIYET"),
                           p.text("EDIT_PASS_EXPIRE"), p.text("EDIT_PASS_IDNO")};
    QCOMPARE(read, fields);
    // Only the Turkish card fills EDIT_TCNO; for the others it must stay empty.
    QCOMPARE(p.text("EDIT_TCNO"), type == "KİMLİK KARTI (T.C.)" ? fields.last() : QString());
    // The raw lines are copied to the line boxes; lines.value(2) is empty for the two-line
    // layouts.
    QCOMPARE(p.text("EDIT_PASS_LINE1"), lines.at(0));
    QCOMPARE(p.text("EDIT_PASS_LINE3"), lines.value(2));
    // Every check digit in these rows holds, so there is no note and no warning colour.
    QCOMPARE(m_ws->readNote(), QString());
    QCOMPARE(p.box("EDIT_DOGUMTARIHI")->colour, FieldPanel::normalColour());
}

void TestZoneReader::builtInReaderMarksFailingDigits() {
    // The birth date's digit fails (the zone is kept as read, nothing repaired).
    const QString line2 = QStringLiteral("L898902C36UTO7408123F1204159ZE184226B<<<<<10");
    setWords(*m_ws, wordsOf({kPassLine1, line2}));
    ReaderContext s = services();
    QVERIFY(ReadIcaoZone(s));
    const FieldPanel& p = m_ws->panel();
    // The date is shown as read even though its check fails.
    QCOMPARE(p.text("EDIT_DOGUMTARIHI"), QStringLiteral("12.08.1974"));
    QCOMPARE(p.text("EDIT_PASS_LINE2"), line2);
    // Only the failing field turns to the warning colour; the number, whose digit holds, does not.
    QCOMPARE(p.box("EDIT_DOGUMTARIHI")->colour, FieldPanel::warningColour());
    QCOMPARE(p.box("EDIT_PASS_NO")->colour, FieldPanel::normalColour());
    // The note lists the failing parts: the birth date and the composite check.
    QCOMPARE(m_ws->readNote(),
             QStringLiteral("Kontrol hanesi tutmuyor: Doğum Tarihi, Genel Kontrol"));

    // The passport reader checks the same digits.
    m_ws->setReadNote(QString());
    m_ws->panel().setColour("EDIT_DOGUMTARIHI", FieldPanel::normalColour());
    QVERIFY(ReadPassportZone(s));
    QCOMPARE(p.box("EDIT_DOGUMTARIHI")->colour, FieldPanel::warningColour());
    QVERIFY(m_ws->readNote().contains(QStringLiteral("Doğum Tarihi")));

    // Every digit of the chip card holds, but the TC number breaks the national rule.
    InstallFieldValidators(*m_ws, m_settings);
    // The check digits were adjusted for the changed number, so the zone checks hold and the note
    // stays empty; the warning comes only from the validator.
    setWords(*m_ws, wordsOf({"I<TURA01B23456610000000147<<<<", "9001011M3101012TUR<<<<<<<<<<<3",
                             "YILMAZ<<AYSE<NUR<<<<<<<<<<<<<<"}));
    QVERIFY(ReadIcaoZone(s));
    QCOMPARE(m_ws->readNote(), QString());
    QCOMPARE(p.box("EDIT_TCNO")->colour, FieldPanel::warningColour());
}

void TestZoneReader::builtInReaderWithoutZone() {
    // A line short of its length is no zone: nothing is read or changed.
    setWords(*m_ws, wordsOf({kPassLine1, kPassLine2.left(43)}));
    m_ws->panel().setText("EDIT_SOYADI", "ÖNCEKİ");
    ReaderContext s = services();
    QVERIFY(!ReadIcaoZone(s));
    QCOMPARE(m_ws->panel().text("EDIT_SOYADI"), QStringLiteral("ÖNCEKİ"));
    // No type is set when no zone is found.
    QCOMPARE(m_ws->documentTypeName(), QString());
}

void TestZoneReader::readPageFront_data() {
    QTest::addColumn<QString>("typeBox");
    // An empty setting means the key is absent from the settings file before the read.
    QTest::addColumn<QString>("setting"); // [Otomatik] "Onyuz ise Once Temizle"; empty: absent
    QTest::addColumn<bool>("original");   // [Common] "Orjinal Resmi Goster"
    QTest::addColumn<bool>("cleared");
    // The key absent: the default clears the panel.
    QTest::newRow("default clears") << "PASAPORT"
                                    << "" << false << true;
    QTest::newRow("setting off") << "PASAPORT"
                                 << "0" << false << false;
    // The type box "Sadece Kaydet !" stops the clear even with the setting on.
    QTest::newRow("save only") << "Sadece Kaydet !"
                               << "1" << true << false;
    // With the original-image switch on, the front image is the colour image rather than the
    // working one.
    QTest::newRow("original image") << ""
                                    << "1" << true << true;
}

void TestZoneReader::readPageFront() {
    QFETCH(QString, typeBox);
    QFETCH(QString, setting);
    QFETCH(bool, original);
    QFETCH(bool, cleared);
    if (!setting.isEmpty())
        m_store->write("Otomatik", "Onyuz ise Once Temizle", setting);
    m_settings.orjinalResmiGoster = original;
    // Two different images, so the comparison shows which one became the front.
    QImage working(40, 30, QImage::Format_Grayscale8);
    working.fill(0);
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(Qt::red);
    m_ws->setImage(ImageHolder::Temp, working);
    m_ws->setImage(ImageHolder::Orjinal, colour);
    m_ws->setCurrentArchiveFile("/arsiv/on.jpg");
    m_ws->panel().setText("EDIT_BELGETIPI", typeBox);
    m_ws->panel().setText("EDIT_ADI", "önceki");
    ReaderContext s = services();
    ShowReadPage(s);
    // Cleared exactly once, or not at all.
    QCOMPARE(m_clears, cleared ? 1 : 0);
    QCOMPARE(m_ws->panel().text("EDIT_ADI"), cleared ? QString() : QStringLiteral("önceki"));
    QCOMPARE(m_ws->image(ImageHolder::On), original ? colour : working);
    QCOMPARE(m_ws->panel().text("EDIT_ONYUZ"), QStringLiteral("/arsiv/on.jpg"));
    // A front read leaves the back-face path empty.
    QCOMPARE(m_ws->panel().text("EDIT_ARKAYUZ"), QString());
    // The setting is written back when absent.
    QCOMPARE(settingsFile().value("Otomatik", "Onyuz ise Once Temizle").has_value(),
             typeBox != QStringLiteral("Sadece Kaydet !") || !setting.isEmpty());

    // Without a record store plugged in, the workspace part is cleared.
    if (cleared) {
        // Starts from the debug page to show the page switches to the front.
        m_ws->setActivePage(SidePage::Debug);
        m_ws->panel().setText("EDIT_ADI", "önceki");
        // A context without the callbacks: ShowReadPage still clears the panel.
        ReaderContext bare{*m_ws, *m_store, m_settings};
        ShowReadPage(bare);
        QCOMPARE(m_ws->panel().text("EDIT_ADI"), QString());
        QCOMPARE(m_ws->activePage(), SidePage::Front);
        QCOMPARE(m_ws->panel().text("EDIT_ONYUZ"), QStringLiteral("/arsiv/on.jpg"));
    }
}

void TestZoneReader::readPageBack_data() {
    // The type already on the workspace when the back page is active and a page is read.
    QTest::addColumn<QString>("type"); // the read's type when its page is placed
    QTest::addColumn<bool>("joins");
    // With no type, the page joins as the back of the current record.
    QTest::newRow("card back by its layout") << "" << true;
    QTest::newRow("card back chosen") << "TC Nüfus Cüzdanı-Arka Yüz" << true;
    QTest::newRow("defined back") << "EHLIYET-Arka Yüz" << true;
    QTest::newRow("chip card by its zone") << "KİMLİK KARTI (T.C.)" << true;
    // The back page left open: a document of another kind is a front of its own.
    QTest::newRow("passport") << "PASAPORT" << false;
    QTest::newRow("card by its zone definition") << "ALMAN KIMLIK" << false;
    QTest::newRow("defined front") << "EHLIYET-Ön Yüz" << false;
}

void TestZoneReader::readPageBack() {
    QFETCH(QString, type);
    QFETCH(bool, joins);
    QImage working(40, 30, QImage::Format_Grayscale8);
    working.fill(7);
    m_ws->setImage(ImageHolder::Temp, working);
    // The back page is active, so the type decides whether the page joins.
    m_ws->setActivePage(SidePage::Back);
    m_ws->setCurrentArchiveFile("/arsiv/arka.jpg");
    m_ws->setDocumentTypeName(type);
    m_ws->panel().setText("EDIT_ADI", "AYŞE");
    ReaderContext s = services();
    ShowReadPage(s);
    // Joining keeps the panel, with no clear; a new front clears once.
    QCOMPARE(m_clears, joins ? 0 : 1);
    QCOMPARE(m_ws->panel().text("EDIT_ADI"), joins ? QStringLiteral("AYŞE") : QString());
    QCOMPARE(m_ws->activePage(), joins ? SidePage::Back : SidePage::Front);
    // The working image goes to the back image when joining and to the front image otherwise; the
    // other stays null.
    QCOMPARE(m_ws->image(joins ? ImageHolder::Arka : ImageHolder::On), working);
    QVERIFY(m_ws->image(joins ? ImageHolder::On : ImageHolder::Arka).isNull());
    // The archive path lands in the back-face field when joining and in the front-face field
    // otherwise, and the other field is empty.
    QCOMPARE(m_ws->panel().text(joins ? "EDIT_ARKAYUZ" : "EDIT_ONYUZ"),
             QStringLiteral("/arsiv/arka.jpg"));
    QCOMPARE(m_ws->panel().text(joins ? "EDIT_ONYUZ" : "EDIT_ARKAYUZ"), QString());
}

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is in this .cpp file.
QTEST_GUILESS_MAIN(TestZoneReader)
#include "tst_zonereader.moc"
