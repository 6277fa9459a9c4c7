/*
 * Checks that the installer examples and the installation guide match the names and formats the
 * program actually uses. Each slot loads one example file or the guide and pulls names out with a
 * regular expression. It then compares them with what the code exposes: WebFormScript sections and
 * keys, FieldPanel boxes, RecordSchema columns, allSettingKeys() and RecordConnection::parse.
 * keyTemplates is data-driven, with one row per section of the key-template example. The web form
 * check builds its script from a temporary copy because the build writes back into the file it
 * reads.
 */
#include "records/RecordConnection.h"
#include "records/RecordSchema.h"
#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "transfer/KeyNotation.h"
#include "transfer/KeyTemplate.h"
#include "transfer/MappingTable.h"
#include "transfer/TransferValues.h"
#include "transfer/WebFormScript.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include "FakeInteraction.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

// The installation guide and the examples an installer copies from docs/ornekler:
// each must fit the program as it is, so a renamed key, box or column breaks
// this test first.
class TestTransferExamples : public QObject {
    Q_OBJECT
private slots:
    void webFormExampleFitsSamplePage();
    void keyTemplates_data();
    void keyTemplates();
    void guideNamesRealSettings();
    void guideConnectionStringsReachServers();
};

namespace {

// ZENOTRA_EXAMPLES_DIR is a string-literal macro, so adjacent-literal concatenation gives the
// directory with a trailing slash, and each test just appends a file name.
const QString kExamples = QStringLiteral(ZENOTRA_EXAMPLES_DIR "/");

// Collects the name attribute of each input tag, but only where name is written first and in
// double quotes. Repeated names collapse in the set. An unreadable file gives an empty set, which
// then fails the count check of 16 instead of passing vacuously.
QSet<QString> inputNames(const QString& htmlPath) {
    QFile file(htmlPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    static const QRegularExpression input(QStringLiteral("<input name=\"([^\"]+)\""));
    QSet<QString> names;
    for (auto it = input.globalMatch(html); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

void TestTransferExamples::webFormExampleFitsSamplePage() {
    IniFile cfg;
    QVERIFY(cfg.load(kExamples + "WebAktarim.cfg"));
    // The example must select mode "0", which the build below reports as Mode::ByName.
    QCOMPARE(cfg.value(WebFormScript::modeSection(), WebFormScript::modeKey()), QString("0"));
    QCOMPARE(cfg.value(WebFormScript::tableSection(), WebFormScript::tableKey()),
             QString("ms-formtable"));

    // Every pairing names a box of the panel and a field of the page, and
    // every field of the page is paired.
    DocumentWorkspace workspace;
    const FieldPanel& panel = workspace.panel();
    QSet<QString> paired;
    // Keys of the names section are panel boxes, and their values are field names on the sample
    // page.
    for (const QString& box : cfg.keys(WebFormScript::namesSection())) {
        QVERIFY2(panel.box(box), qPrintable(box));
        // Being a panel box is not enough: the box must also be mapped, because the build below
        // only receives mapped boxes.
        QVERIFY2(MappingTable::mappedBoxes(panel).contains(box), qPrintable(box));
        // A missing value becomes an empty string, which matches no page field and so fails the
        // set comparison.
        paired << cfg.value(WebFormScript::namesSection(), box).value_or(QString());
    }
    const QSet<QString> fields = inputNames(kExamples + "ornek-form.html");
    // Pinning the count means that losing a field on both sides still fails. Two boxes paired to
    // the same field would collapse in the set, so set equality alone would miss that case.
    QCOMPARE(fields.size(), 16);
    QCOMPARE(paired, fields);

    // The script the transfer builds from it sets every field. The builder
    // completes the file it reads, so it reads a copy of the example.
    QTemporaryDir dir;
    const QString copy = dir.filePath("WebAktarim.cfg");
    QVERIFY(QFile::copy(kExamples + "WebAktarim.cfg", copy));
    FakeInteraction clerk;
    // The settings directory is the temporary dir with a trailing slash. Messages and errors go to
    // the fake clerk, whose lists are checked at the end.
    SettingsStore store(dir.path() + u'/', &clerk);
    QList<WebFormScript::BoxText> boxes;
    for (const QString& box : MappingTable::mappedBoxes(panel))
        boxes << WebFormScript::BoxText{box, QStringLiteral("x")};
    const WebFormScript::Built built = WebFormScript::build(store, copy, boxes);
    QCOMPARE(built.mode, WebFormScript::Mode::ByName);
    QCOMPARE(built.assignments, 16);
    for (const QString& field : fields)
        QVERIFY2(built.script.contains(WebFormScript::literal(field)), qPrintable(field));
    QVERIFY(clerk.messages.isEmpty() && clerk.errors.isEmpty());
}

void TestTransferExamples::keyTemplates_data() {
    QTest::addColumn<QString>("keys");
    IniFile file;
    QVERIFY(file.load(kExamples + "TusDizinleri.ini"));
    // Requiring at least five sections means an emptied or truncated example fails instead of
    // producing no rows.
    QVERIFY(file.sectionNames().size() >= 5);
    for (const QString& section : file.sectionNames()) {
        const std::optional<QString> keys = file.value(section, QStringLiteral("Tus Dizini"));
        // A failure here aborts the data function, so the whole test fails rather than skipping
        // the bad section.
        QVERIFY2(keys && !keys->isEmpty(), qPrintable(section));
        QTest::newRow(qPrintable(section)) << *keys;
    }
}

void TestTransferExamples::keyTemplates() {
    QFETCH(QString, keys);
    // Every placeholder is a column of KIMLIK written in capitals (so that it
    // is replaced), and filling them all leaves none behind.
    static const QRegularExpression placeholder(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    QList<KeyTemplate::ColumnText> columns;
    for (auto it = placeholder.globalMatch(keys); it.hasNext();) {
        const QString column = it.next().captured(1);
        // A placeholder written only in small letters is left unexpanded by KeyTemplate::expand,
        // so every placeholder must already be in capitals.
        QCOMPARE(column, column.toUpper());
        // A negative index means RecordSchema knows no such column.
        QVERIFY2(RecordSchema::indexOf(column) >= 0, qPrintable(column));
        columns.append({column, QStringLiteral("Ab1")});
    }
    // A template with no placeholders would check nothing, so it fails.
    QVERIFY(!columns.isEmpty());
    QTemporaryDir dir;
    SettingsStore store(dir.path() + u'/', nullptr);
    const QString expanded = KeyTemplate::expand(keys, columns, TransferValues(store), true);
    // A leftover '[' means some placeholder was not replaced. A literal bracket in the template
    // would fail here too.
    QVERIFY2(!expanded.contains(u'['), qPrintable(expanded));

    // The notation reports nothing: every key name exists, every brace closes.
    FakeInteraction clerk;
    // KeyNotation::parse reports unknown key names and unclosed braces through the clerk. Any text
    // it reports is joined into the failure message.
    const QList<KeyStroke> strokes = KeyNotation::parse(expanded, &clerk);
    QVERIFY2(clerk.messages.isEmpty() && clerk.captionedMessages.isEmpty() &&
                 clerk.errors.isEmpty(),
             qPrintable((clerk.messages + clerk.captionedMessages + clerk.errors).join(u'\n')));
    // Each placeholder expands to the three characters "Ab1", so a sound parse yields more strokes
    // than there are placeholders.
    QVERIFY(strokes.size() > columns.size());
}

void TestTransferExamples::guideNamesRealSettings() {
    QFile file(QStringLiteral(ZENOTRA_GUIDE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(file.readAll());
    QSet<QString> keys;     // "section\nkey", small letters
    QSet<QString> sections; // small letters
    // All three sets hold lower-case text, so the guide's spelling is compared without regard to
    // case. The two WebFormScript keys are also accepted as bare names.
    QSet<QString> names{WebFormScript::modeKey().toLower(), WebFormScript::tableKey().toLower()};
    for (const SettingKey& key : allSettingKeys()) {
        keys << (key.sectionName() + u'\n' + key.keyName()).toLower();
        sections << key.sectionName().toLower();
        names << key.keyName().toLower();
    }
    QStringList unknown;
    // A key in the text: `"Tus Dizini"`, or with its section: `[Aktarim]` `"Tus Dizini"`.
    static const QRegularExpression quoted(QStringLiteral("`\"([^\"`]+)\"`"));
    for (auto it = quoted.globalMatch(guide); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!names.contains(name.toLower()))
            unknown << name;
    }
    // A section followed by a key must match as a pair: it passes only if some setting key has
    // exactly that section and key name.
    static const QRegularExpression pair(QStringLiteral("`\\[([^\\]`]+)\\]` `\"([^\"`]+)\"`"));
    for (auto it = pair.globalMatch(guide); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!keys.contains((m.captured(1) + u'\n' + m.captured(2)).toLower()))
            unknown << m.captured(0);
    }
    // The example lines of the settings file: "    [Section]" then "    Key=value".
    QString section;
    // Indented lines form the sample settings blocks. A non-blank, unindented line ends the
    // current section, while blank lines keep it.
    for (const QString& line : guide.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("    "))) {
            if (!line.trimmed().isEmpty())
                section.clear();
            continue;
        }
        const QString text = line.trimmed();
        // "    [Common]" sets the section. A following "    Key=value" line is checked as
        // "common\nkey", and only when the section is one the settings know.
        if (text.startsWith(u'[') && text.endsWith(u']'))
            section = text.mid(1, text.size() - 2);
        else if (sections.contains(section.toLower()) && text.contains(u'=') &&
                 !keys.contains((section + u'\n' + text.section(u'=', 0, 0)).toLower()))
            unknown << u'[' + section + QStringLiteral("] ") + text;
    }
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u'\n')));
    // The guide must quote more than 40 names, so the checks above cannot pass on a guide that
    // quotes few or none.
    QVERIFY(guide.count(QStringLiteral("`\"")) > 40);
}

void TestTransferExamples::guideConnectionStringsReachServers() {
    QFile file(QStringLiteral(ZENOTRA_GUIDE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(file.readAll());
    // A connection string is backtick-quoted text starting with "Driver=" or "Provider=".
    static const QRegularExpression string(QStringLiteral("`((?:Driver|Provider)=[^`]+)`"));
    QList<RecordEngine> engines;
    for (auto it = string.globalMatch(guide); it.hasNext();) {
        const QString text = it.next().captured(1);
        try {
            // parse() throws EException on text it cannot read. That is turned into a test failure
            // carrying the string and the message.
            const RecordConnection c = RecordConnection::parse(text, QString());
            // A string passes when it yields a host name, or otherwise when the database name
            // carries the "SERVER=otelsunucu" part.
            QVERIFY2(!c.hostName.isEmpty() || c.databaseName.contains(u"SERVER=otelsunucu"),
                     qPrintable(text));
            engines << c.engine;
        } catch (const EException& e) {
            QFAIL(qPrintable(text + u' ' + e.message()));
        }
    }
    // Both order and count are fixed: the guide must hold exactly three such strings, in this
    // engine order.
    QCOMPARE(engines, (QList<RecordEngine>{RecordEngine::PostgreSql, RecordEngine::SqlServer,
                                           RecordEngine::SqlServer}));
}

QTEST_GUILESS_MAIN(TestTransferExamples)
#include "tst_transferexamples.moc"
