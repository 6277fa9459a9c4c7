/*
 * Runs the zone reader on zones printed by the document generator for seven document kinds with
 * six seeds each. Every zone line becomes one recogniser word 20 units apart, read against the
 * default zone definitions written into a temporary store. The test passes only if every generated
 * field comes out exactly, no note is written, and no box other than the zone line boxes and
 * EDIT_NULL holds text.
 */
#include "DocgenFonts.h"
#include "DocumentGenerator.h"
#include "FakeInteraction.h"
#include "RecognitionSetters.h"

#include "reading/ReaderContext.h"
#include "reading/ZoneReader.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/ZoneDefinitionDefaults.h"
#include "workspace/DocumentWorkspace.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

// The built-in reader on the zones the document generator prints for every
// format, many states and names: every field the zone holds comes out as the
// generator meant it, every check digit holds, and nothing else is filled.
class TestGeneratedZones : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFormat_data();
    void everyFormat();
};

void TestGeneratedZones::initTestCase() {
    QString error;
    QVERIFY2(DocgenFonts::load(&error), qPrintable(error));
}

void TestGeneratedZones::everyFormat_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("seed");
    // 7 kinds × 6 seeds = 42 rows, each named by the kind's name and the seed.
    for (DocumentKind kind :
         {DocumentKind::Passport, DocumentKind::IdCardTd1, DocumentKind::ResidencePermitTd2,
          DocumentKind::VisaMrvA, DocumentKind::VisaMrvB, DocumentKind::FrenchId,
          DocumentKind::TurkishChipBack})
        for (int seed : {1, 2, 3, 4, 5, 6})
            QTest::addRow("%s %d", qPrintable(documentKindName(kind)), seed) << int(kind) << seed;
}

void TestGeneratedZones::everyFormat() {
    QFETCH(int, kind);
    QFETCH(int, seed);
    DocumentSpec spec;
    spec.kind = DocumentKind(kind);
    spec.seed = std::uint64_t(seed);
    spec.dpi = 150;
    const GeneratedDocument doc = DocumentGenerator::render(spec);
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    QVERIFY(!doc.zoneLines.isEmpty());

    QTemporaryDir dir;
    FakeInteraction ui;
    SettingsStore store(dir.path() + u'/', &ui);
    Settings settings;
    settings.barkodluKimlikTanimFile = dir.filePath("BarkodluKimlikTanim.cfg");
    // The default definitions are written into the temporary file before reading, so the reader
    // has zone layouts to match against.
    writeZoneDefinitionDefaults(store, settings.barkodluKimlikTanimFile);
    settings.uyrukDogumYerine = false;
    DocumentWorkspace ws;
    QList<SWord> words;
    int y = 400;
    for (const QString& line : doc.zoneLines) {
        words << SWord{line, 40, y, 700, y + 12};
        y += 20;
    }
    setWords(ws, words);
    // No clear callback is given, and the clock is fixed as in the chip card tests.
    ReaderContext context{ws, store, settings, {}, [] { return QDate(2026, 12, 16); }};
    QVERIFY(ReadIcaoZone(context));

    for (auto it = doc.fields.cbegin(); it != doc.fields.cend(); ++it)
        QCOMPARE(ws.panel().text(it.key()), it.value());
    QCOMPARE(ws.readNote(), QString());
    // Nothing beyond what the zone holds (and the lines kept as read).
    for (const FieldBox& box : ws.panel().boxes()) {
        // Skips empty boxes, generated fields, line boxes and EDIT_NULL; any other filled box
        // fails the row and is named.
        if (box.text.isEmpty() || doc.fields.contains(box.name) ||
            box.name.startsWith(QStringLiteral("EDIT_PASS_LINE")) || box.name == "EDIT_NULL")
            continue;
        QFAIL(qPrintable(box.name + QStringLiteral(" filled: ") + box.text));
    }
}

QTEST_MAIN(TestGeneratedZones)
#include "tst_generatedzones.moc"
