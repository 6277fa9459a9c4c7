/*
 * Tests KeyNotation, which turns send-keys strings into key events. FakeDesktop::describe renders
 * those events back to text, and problems are reported through FakeInteraction::captionedMessages.
 * The tests check the parse table, the escape-then-parse round trip and the accepted key names.
 */
#include "transfer/KeyNotation.h"

#include "FakeDesktop.h"
#include "FakeInteraction.h"
#include "FileBytes.h"

#include <QTest>

using namespace zenotra;

class TestKeyNotation : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void escapedTextTypesItself_data();
    void escapedTextTypesItself();
    void everyKeyName();
};

// In the typed column, describe writes modifiers as +, ^ and %, named keys in upper-case braces,
// and plain characters as themselves.
void TestKeyNotation::parse_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed"); // FakeDesktop::describe
    QTest::addColumn<QStringList>("reported");

    const QStringList none;
    QTest::newRow("plain, Turkish kept") << "aŞ1"
                                         << "aŞ1" << none;
    QTest::newRow("default before sequence") << "^A{DEL}"
                                             << "^A{DEL}" << none;
    QTest::newRow("tilde is Enter") << "x~"
                                    << "x{ENTER}" << none;
    QTest::newRow("modifier holds for one key only") << "+ab"
                                                     << "+ab" << none;
    QTest::newRow("modifiers add up") << "+^%{F4}"
                                      << "+^%{F4}" << none;
    // A parenthesised group applies its modifier to every key inside it, and the closing
    // parenthesis ends that, so c is typed plain.
    QTest::newRow("group holds its modifier") << "+(ab)c"
                                              << "+a+bc" << none;
    // Modifiers stack through nesting: the outer ^ reaches a, b and c, while the inner + reaches
    // only b.
    QTest::newRow("nested group") << "^(a+(b)c)"
                                  << "^a+^b^c" << none;
    QTest::newRow("names ignore case") << "{tab}{Pgdn}{bksp}"
                                       << "{TAB}{PGDN}{BS}" << none;
    // A count of 0 types nothing and reports nothing.
    QTest::newRow("repeat count") << "{TAB 3}{DOWN 0}"
                                  << "{TAB}{TAB}{TAB}" << none;
    QTest::newRow("character repeated") << "{h 2}"
                                        << "hh" << none;
    QTest::newRow("braced specials are characters") << "{+}{^}{%}{~}{(}{)}{{}{}}"
                                                    << "+^%~(){}" << none;
    QTest::newRow("brace after modifier") << "+{}}"
                                          << "+}" << none;
    QTest::newRow("unknown name skipped, rest typed")
        << "a{NOPE}b"
        << "ab" << QStringList{"SendKeys: Invalid Key Name"};
    // An unclosed brace discards everything after it. Keys before it are still typed.
    QTest::newRow("no close stops the string") << "ab{TAB c"
                                               << "ab" << QStringList{"SendKeys: No Close"};
    QTest::newRow("control character skipped") << "a\nb"
                                               << "ab" << QStringList{"SendKeys: Invalid KeyName"};
    QTest::newRow("empty braces") << "{}x"
                                  << "x" << QStringList{"SendKeys: Invalid Key Name"};
    // 1000 is the largest accepted count. At 1001 the braced key is skipped with a report, but the
    // text after it is still typed.
    QTest::newRow("count at the limit") << "{h 1000}" << QString(1000, u'h') << none;
    QTest::newRow("count beyond the limit skipped")
        << "{TAB 1001}x"
        << "x" << QStringList{"SendKeys: Invalid Key Name"};
    // Found by fuzzing: typing a billion keys held the transfer for hours.
    QTest::newRow("billion presses")
        << QString::fromUtf8(readBytes(ZENOTRA_TEST_DATA "/fuzz/keynotation-huge-count.txt")) << ""
        << QStringList{"SendKeys: Invalid Key Name"};
}

// Each row must produce exactly the typed keys and reported captions. Plain messages are never
// used.
void TestKeyNotation::parse() {
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QStringList, reported);
    FakeInteraction clerk;
    QCOMPARE(FakeDesktop::describe(KeyNotation::parse(keys, &clerk)), typed);
    QCOMPARE(clerk.captionedMessages, reported);
    QVERIFY(clerk.messages.isEmpty());
}

void TestKeyNotation::escapedTextTypesItself_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "ÇAĞLAR"
                           << "ÇAĞLAR";
    QTest::newRow("every special") << "a+b^c%d~e(f)g{h}"
                                   << "a{+}b{^}c{%}d{~}e{(}f{)}g{{}h{}}";
    QTest::newRow("brackets stay") << "[ADI]"
                                   << "[ADI]";
}

// Escaping wraps each special character in braces and leaves other text, such as square brackets,
// alone. Parsing the result must type the original text with no reports.
void TestKeyNotation::escapedTextTypesItself() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(KeyNotation::escape(text), escaped);
    FakeInteraction clerk;
    QCOMPARE(FakeDesktop::describe(KeyNotation::parse(escaped, &clerk)), text);
    QVERIFY(clerk.captionedMessages.isEmpty());
}

// All 41 names are accepted, and matching ignores case. INSERT and F17 are not in the table.
void TestKeyNotation::everyKeyName() {
    const QStringList names = {
        "BKSP",  "BS",    "BACKSPACE",  "BREAK",  "CAPSLOCK", "CLEAR", "DEL",     "DELETE", "DOWN",
        "END",   "ENTER", "ESC",        "ESCAPE", "F1",       "F10",   "F11",     "F12",    "F13",
        "F14",   "F15",   "F16",        "F2",     "F3",       "F4",    "F5",      "F6",     "F7",
        "F8",    "F9",    "HELP",       "HOME",   "INS",      "LEFT",  "NUMLOCK", "PGDN",   "PGUP",
        "PRTSC", "RIGHT", "SCROLLLOCK", "TAB",    "UP"};
    QCOMPARE(names.size(), 41);
    for (const QString& name : names)
        QVERIFY2(KeyNotation::namedKey(name), qPrintable(name));
    QCOMPARE(KeyNotation::namedKey("delete"), NamedKey::Delete);
    QCOMPARE(KeyNotation::namedKey("INSERT"), std::nullopt);
    QCOMPARE(KeyNotation::namedKey("F17"), std::nullopt);
}

QTEST_GUILESS_MAIN(TestKeyNotation)
#include "tst_keynotation.moc"
