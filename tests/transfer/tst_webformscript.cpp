/*
 * Tests WebFormScript. literal() escapes text into a quoted JavaScript string. build() reads the
 * web mapping file, chooses placement by element name or by input position, and emits a
 * "javascript:" script that calls its setter f once per placed box. Along the way build() counts
 * the assignments and writes defaults and missing keys back into the file. Each build row writes
 * its file text with IniFile::fromText, runs build(), compares only the statements between setter
 * and close, then reloads the file to check stored entries.
 */
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "transfer/WebFormScript.h"

#include "FakeInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

// The part of the script after the value setter and before its close: the
// statements that look elements up and set them.
QString statements(const QString& script) {
    // The setter definition ends with this marker, and the statements start right after its first
    // occurrence.
    const QString setterEnd = QStringLiteral("}));};");
    const QString close = QStringLiteral("})();void(0);");
    const qsizetype from = script.indexOf(setterEnd);
    // Any unexpected shape returns the whole script behind a marker, so the comparison fails and
    // shows what was built.
    if (!script.startsWith(QStringLiteral("javascript: (function(){")) || from < 0 ||
        !script.endsWith(close))
        return QStringLiteral("<malformed> ") + script;
    const qsizetype start = from + setterEnd.size();
    return script.mid(start, script.size() - close.size() - start);
}

// Splits each "BOX=text" entry at the first '='. "EDIT_BABAADI=" gives a box with empty text.
QList<WebFormScript::BoxText> panelBoxes(const QStringList& entries) {
    QList<WebFormScript::BoxText> boxes;
    for (const QString& entry : entries) {
        const qsizetype eq = entry.indexOf(u'=');
        boxes << WebFormScript::BoxText{entry.left(eq), entry.mid(eq + 1)};
    }
    return boxes;
}

// The prelude of position mode: it takes the first element of class ms-formtable, stops when there
// is none, and indexes its input elements.
const QString kTable =
    QStringLiteral("var t=document.getElementsByClassName(\"ms-formtable\")[0];if(!t)return;"
                   "var inputs=t.getElementsByTagName(\"input\");");

} // namespace

class TestWebFormScript : public QObject {
    Q_OBJECT
private slots:
    void literal_data();
    void literal();
    void build_data();
    void build();
    void missingFileListsEveryBox();
};

void TestWebFormScript::literal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "Ali Veli-2 (A)"
                           << "Ali Veli-2 (A)";
    // Quote and backslash get a backslash, and CR, LF and tab get their short escapes.
    QTest::newRow("quote and backslash") << "a\"b\\c"
                                         << "a\\\"b\\\\c";
    QTest::newRow("line breaks, tab, controls")
        << QString("a\r\nb\tc") + QChar(1) + QChar(0x7F) << "a\\r\\nb\\tc\\u0001\\u007F";
    // Every non-ASCII letter is escaped, so the script stays plain ASCII.
    QTest::newRow("Turkish letters") << "ŞĞÜÇİÖıi şğüçö"
                                     << "\\u015E\\u011E\\u00DC\\u00C7\\u0130\\u00D6\\u0131i "
                                        "\\u015F\\u011F\\u00FC\\u00E7\\u00F6";
    // '<' is escaped so that the text cannot close a script element or open a comment.
    QTest::newRow("end of a script element") << "</script><!--"
                                             << "\\u003C/script>\\u003C!--";
    // These two separators count as line ends in older JavaScript, so they are escaped too.
    QTest::newRow("line and paragraph separators")
        << QString("a") + QChar(0x2028) + QChar(0x2029) << "a\\u2028\\u2029";
    // The script runs from the address bar, so '%' and '#' are escaped to keep them from being
    // decoded or cut off.
    QTest::newRow("what an address bar decodes") << "%41#top"
                                                 << "\\u002541\\u0023top";
    // A character outside the basic plane becomes its two surrogate escapes.
    QTest::newRow("outside the basic plane")
        << QString::fromUcs4(U"x\U0001F600") << "x\\uD83D\\uDE00";
}

void TestWebFormScript::literal() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(WebFormScript::literal(text), escaped);
}

void TestWebFormScript::build_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("assignments");
    // Each entry is "section|key|value" and is checked in the file after the build.
    QTest::addColumn<QStringList>("stored"); // "section|key|value" after the build
    QTest::addColumn<bool>("skipEmpty");

    const QStringList guest{"EDIT_ADI=Ayşe", "EDIT_SOYADI=Yılmaz", "EDIT_TCNO=12345678901",
                            "EDIT_BABAADI="};
    // With Skip the empty EDIT_BABAADI sets nothing, giving one assignment. The build writes mode
    // "0" and adds EDIT_TCNO with an empty name.
    QTest::newRow("name set for the name only")
        << "[Web Formundaki Editlerin Adlari]\nEDIT_ADI=ad\nEDIT_BABAADI=baba\n"
        << guest << true << "f(document.getElementsByName(\"ad\")[0],\"Ay\\u015Fe\");" << 1
        << QStringList{"Weba Aktarim Sekli|Adı:0 SiraNo:1|0",
                       "Web Formundaki Editlerin Adlari|EDIT_TCNO|"}
        << true;
    // With Clear an empty box still assigns "" to its element.
    QTest::newRow("an empty box empties its element")
        << "[Web Formundaki Editlerin Adlari]\nEDIT_ADI=ad\nEDIT_BABAADI=baba\n"
        << guest << true
        << "f(document.getElementsByName(\"ad\")[0],\"Ay\\u015Fe\");"
           "f(document.getElementsByName(\"baba\")[0],\"\");"
        << 2 << QStringList{} << false;
    // Mode "1" selects positions, and the empty box clears input 0.
    QTest::newRow("an empty box by position")
        << "[Weba Aktarim Sekli]\nAdı:0 SiraNo:1=1\n"
           "[Web Formundaki Editlerin Siralari]\nEDIT_BABAADI=0\n"
        << guest << false << kTable + "f(inputs[0],\"\");" << 1 << QStringList{} << false;
    QTest::newRow("name and surname both empty on one element")
        << "[Web Formundaki Editlerin Adlari]\nEDIT_ADI=tam\nEDIT_SOYADI=tam\n"
        << QStringList{"EDIT_ADI=", "EDIT_SOYADI="} << true
        << "f(document.getElementsByName(\"tam\")[0],\"\");"
           "f(document.getElementsByName(\"tam\")[0],\"\");"
        << 2 << QStringList{} << false;
    // When ADI and SOYADI share one element, both assignments send the full name, so either order
    // leaves it right.
    QTest::newRow("name and surname on one element: the full name twice")
        << "[Web Formundaki Editlerin Adlari]\nEDIT_ADI=tam\nEDIT_SOYADI=tam\n"
        << guest << true
        << "f(document.getElementsByName(\"tam\")[0],\"Ay\\u015Fe Y\\u0131lmaz\");"
           "f(document.getElementsByName(\"tam\")[0],\"Ay\\u015Fe Y\\u0131lmaz\");"
        << 2 << QStringList{} << false;
    QTest::newRow("position mode: TC number fourth input")
        << "[Weba Aktarim Sekli]\nAdı:0 SiraNo:1=1\n"
           "[Web Formundaki Editlerin Siralari]\nEDIT_TCNO=3\n"
        << guest << false << kTable + "f(inputs[3],\"12345678901\");" << 1
        << QStringList{"Sirano Aktarimi Parametreleri|Web Form veya Table Adi|ms-formtable"}
        << false;
    // Mode "SiraNo" also selects positions, so the names section is ignored. The table name is
    // read from the file and escaped inside the class lookup.
    QTest::newRow("position mode: names ignored, nothing set")
        << "[Weba Aktarim Sekli]\nAdı:0 SiraNo:1=SiraNo\n"
           "[Sirano Aktarimi Parametreleri]\nWeb Form veya Table Adi=konuk\"tablo\n"
           "[Web Formundaki Editlerin Adlari]\nEDIT_ADI=ad\n"
        << guest << false
        << "var t=document.getElementsByClassName(\"konuk\\\"tablo\")[0];if(!t)return;"
           "var inputs=t.getElementsByTagName(\"input\");"
        << 0 << QStringList{} << false;
    // "-1", "Test" and "Tanimsiz" are treated as unset. The build resets mode and table to their
    // defaults, empties the entries and sets nothing.
    QTest::newRow("markers count as missing and are cleared")
        << "[Weba Aktarim Sekli]\nAdı:0 SiraNo:1=-1\n"
           "[Sirano Aktarimi Parametreleri]\nWeb Form veya Table Adi=Test\n"
           "[Web Formundaki Editlerin Adlari]\nEDIT_ADI=Tanimsiz\n"
           "[Web Formundaki Editlerin Siralari]\nEDIT_ADI=-1\n"
        << guest << true << "" << 0
        << QStringList{"Weba Aktarim Sekli|Adı:0 SiraNo:1|0",
                       "Sirano Aktarimi Parametreleri|Web Form veya Table Adi|ms-formtable",
                       "Web Formundaki Editlerin Adlari|EDIT_ADI|",
                       "Web Formundaki Editlerin Siralari|EDIT_ADI|"}
        << false;
    // The odd name goes through literal(), so it stays inside the quoted string and cannot end the
    // statement.
    QTest::newRow("a name that is no identifier stays a quoted string")
        << "[Web Formundaki Editlerin Adlari]\nEDIT_TCNO=x\")[0];alert(1);//\n"
        << guest << true
        << "f(document.getElementsByName(\"x\\\")[0];alert(1);//\")[0],\"12345678901\");" << 1
        << QStringList{} << false;
    // "0];alert(1);//" is not a number, so EDIT_TCNO is skipped, while " 2 " with blanks is read
    // as 2.
    QTest::newRow("a position that is no number is not used")
        << "[Weba Aktarim Sekli]\nAdı:0 SiraNo:1=1\n"
           "[Web Formundaki Editlerin Siralari]\nEDIT_TCNO=0];alert(1);//\nEDIT_ADI= 2 \n"
        << guest << false << kTable + "f(inputs[2],\"Ay\\u015Fe\");" << 1 << QStringList{} << false;
}

void TestWebFormScript::build() {
    QFETCH(QString, file);
    QFETCH(QStringList, boxes);
    QFETCH(bool, byName);
    QFETCH(QString, expected);
    QFETCH(int, assignments);
    QFETCH(QStringList, stored);
    QFETCH(bool, skipEmpty);

    QTemporaryDir dir;
    FakeInteraction clerk;
    const SettingsStore store(dir.path() + u'/', &clerk);
    const QString path = dir.filePath("WebAktarim.cfg");
    // The row's text becomes the mapping file in the temporary directory that build() reads and
    // rewrites.
    QVERIFY(IniFile::fromText(file).save(path));

    const WebFormScript::Built built = WebFormScript::build(
        store, path, panelBoxes(boxes),
        skipEmpty ? WebFormScript::EmptyBoxes::Skip : WebFormScript::EmptyBoxes::Clear);
    QCOMPARE(built.mode == WebFormScript::Mode::ByName, byName);
    QCOMPARE(statements(built.script), expected);
    QCOMPARE(built.assignments, assignments);
    IniFile after;
    QVERIFY(after.load(path));
    for (const QString& entry : stored) {
        const QStringList parts = entry.split(u'|');
        // Comparing optionals makes a missing key fail as well as a wrong value.
        QCOMPARE(after.value(parts[0], parts[1]), std::optional<QString>(parts[2]));
    }
    // Only errors are checked here. Messages from the build are allowed.
    QVERIFY(clerk.errors.isEmpty());
}

void TestWebFormScript::missingFileListsEveryBox() {
    QTemporaryDir dir;
    FakeInteraction clerk;
    const SettingsStore store(dir.path() + u'/', &clerk);
    // The Config directory exists but the file does not.
    const QString path = dir.filePath("Config/WebAktarim.cfg");
    QVERIFY(QDir().mkpath(dir.filePath("Config")));
    const QStringList names{"EDIT_ADI", "EDIT_SOYADI", "EDIT_TCNO", "ERef"};
    const WebFormScript::Built built = WebFormScript::build(
        store, path, panelBoxes({"EDIT_ADI=Ayşe", "EDIT_SOYADI=Yılmaz", "EDIT_TCNO=1", "ERef="}));
    QVERIFY(built.mode == WebFormScript::Mode::ByName);
    // With no file every name is empty, so the script sets nothing.
    QCOMPARE(built.assignments, 0);

    IniFile after;
    QVERIFY(after.load(path));
    QCOMPARE(after.value(WebFormScript::modeSection(), WebFormScript::modeKey()),
             std::optional<QString>("0"));
    QCOMPARE(after.value(WebFormScript::tableSection(), WebFormScript::tableKey()),
             std::optional<QString>("ms-formtable"));
    // The build creates the file with the defaults and lists each box, in the given order, under
    // both the names and the positions sections with empty values.
    QCOMPARE(after.keys(WebFormScript::namesSection()), names);
    QCOMPARE(after.keys(WebFormScript::positionsSection()), names);
    for (const QString& name : names) {
        QCOMPARE(after.value(WebFormScript::namesSection(), name), std::optional<QString>(""));
        QCOMPARE(after.value(WebFormScript::positionsSection(), name), std::optional<QString>(""));
    }
}

QTEST_GUILESS_MAIN(TestWebFormScript)
#include "tst_webformscript.moc"
