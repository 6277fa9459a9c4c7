/*
 * Checks the theme table: that it holds at least six uniquely named themes with Caramel as the
 * default, that every text and background pair in each theme reaches a contrast ratio of 4.5, that
 * the theme of the day steps through the table by day number, and that Themes::atStart picks the
 * start look from the settings file and writes back only what is missing. The start tests run
 * against a SettingsStore in a temporary directory with a FakeInteraction, whose message list must
 * stay empty.
 */
#include "ContrastRatio.h"
#include "FakeInteraction.h"

#include "settings/SettingsStore.h"
#include "settings/Themes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace zenotra;

class TestThemes : public QObject {
    Q_OBJECT
private slots:
    void atLeastSixNamedThemesWithCaramel();
    void everyThemeKeepsTextReadable_data();
    void everyThemeKeepsTextReadable();
    void consecutiveDaysGiveTwoThemes_data();
    void consecutiveDaysGiveTwoThemes();
    void startLookFollowsTheSettings_data();
    void startLookFollowsTheSettings();
};

void TestThemes::atLeastSixNamedThemesWithCaramel() {
    QStringList names;
    for (const Theme& t : Themes::all())
        names << t.name;
    QVERIFY2(names.size() >= 6, qPrintable(names.join(u',')));
    // removeDuplicates returns how many entries it dropped, so 0 proves that the names are
    // distinct.
    QCOMPARE(names.removeDuplicates(), 0);
    QCOMPARE(Themes::defaultName(), QStringLiteral("Caramel"));
    QVERIFY(names.contains(QStringLiteral("Caramel")));
    // Looking up the lower-case "caramel" must land on the index of "Caramel" in Themes::all(), so
    // indexOf ignores case.
    QCOMPARE(Themes::indexOf(QStringLiteral("caramel")), names.indexOf(QStringLiteral("Caramel")));
}

void TestThemes::everyThemeKeepsTextReadable_data() {
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    for (const Theme& t : Themes::all()) {
        const QPalette p = t.palette();
        // Each row is named "<theme>: <surface>", so a failure points at one theme and one
        // surface.
        auto row = [&t](const char* surface, const QColor& fg, const QColor& bg) {
            QTest::addRow("%s: %s", qPrintable(t.name), surface) << fg << bg;
        };
        row("field", p.color(QPalette::Text), p.color(QPalette::Base));
        row("field hint", p.color(QPalette::PlaceholderText), p.color(QPalette::Base));
        row("list, alternate row", p.color(QPalette::Text), p.color(QPalette::AlternateBase));
        row("list, selected row", p.color(QPalette::HighlightedText), p.color(QPalette::Highlight));
        // The Inactive group holds the colours a list shows once its window loses focus, so its
        // selection colours are checked apart from the active ones.
        row("list, selected row without focus",
            p.color(QPalette::Inactive, QPalette::HighlightedText),
            p.color(QPalette::Inactive, QPalette::Highlight));
        row("window", p.color(QPalette::WindowText), p.color(QPalette::Window));
        row("button", p.color(QPalette::ButtonText), p.color(QPalette::Button));
        row("tooltip", p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase));
        // The ribbon colours are plain Theme fields rather than palette roles, so each pair is
        // listed by hand.
        row("ribbon, top", t.ribbonText, t.ribbonTop);
        row("ribbon, bottom", t.ribbonText, t.ribbonBottom);
        row("ribbon, group caption", t.ribbonCaption, t.ribbonBottom);
        row("ribbon, tab row", t.ribbonTabText, t.ribbonTabRow);
        row("ribbon, checked toggle", t.ribbonCheckedText, t.ribbonChecked);
    }
}

void TestThemes::everyThemeKeepsTextReadable() {
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    const double ratio = contrast(foreground, background);
    // The failure message gives both colours as #rrggbb and the ratio to two decimals.
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                          .arg(foreground.name(), background.name())
                                          .arg(ratio, 0, 'f', 2)));
}

void TestThemes::consecutiveDaysGiveTwoThemes_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("dayNumber"); // days since 30 December 1899
    QTest::newRow("day zero") << QDate(1899, 12, 30) << 0;
    QTest::newRow("an ordinary day") << QDate(2024, 3, 7) << 45358;
    QTest::newRow("new year's eve") << QDate(2025, 12, 31) << 46022;
}

void TestThemes::consecutiveDaysGiveTwoThemes() {
    QFETCH(QDate, day);
    QFETCH(int, dayNumber);
    // With six themes, day 45358 gives 45358 % 6 = 4 and the next day gives 5; at day zero the
    // pair is 0 and 1.
    const int count = int(Themes::all().size());
    QCOMPARE(Themes::ofTheDay(day), dayNumber % count);
    QCOMPARE(Themes::ofTheDay(day.addDays(1)), (dayNumber + 1) % count);
    // This holds for any table of two or more themes, since consecutive numbers never share a
    // remainder.
    QVERIFY(Themes::ofTheDay(day) != Themes::ofTheDay(day.addDays(1)));
}

void TestThemes::startLookFollowsTheSettings_data() {
    QTest::addColumn<QByteArray>("settings"); // the settings file before the start
    QTest::addColumn<QString>("theme");       // empty: the theme of the day
    QTest::addColumn<bool>("daily");
    QTest::addColumn<QByteArray>("after"); // the settings file after the start
    QTest::newRow("first start: theme of the day")
        << QByteArray() << "" << true << QByteArray("[Gorunum]\r\nHergun farkli Tema=1\r\n");
    QTest::newRow("daily ignores the stored theme")
        << QByteArray("[Gorunum]\r\nHergun farkli Tema=1\r\nTema=Marine\r\n") << "" << true
        << QByteArray("[Gorunum]\r\nHergun farkli Tema=1\r\nTema=Marine\r\n");
    // The stored "teal" is matched as Teal, and the file is left exactly as it was.
    QTest::newRow("stored theme")
        << QByteArray("[Gorunum]\r\nHergun farkli Tema=0\r\nTema=teal\r\n") << "Teal" << false
        << QByteArray("[Gorunum]\r\nHergun farkli Tema=0\r\nTema=teal\r\n");
    QTest::newRow("no stored theme: Caramel, written")
        << QByteArray("[Gorunum]\r\nHergun farkli Tema=0\r\n") << "Caramel" << false
        << QByteArray("[Gorunum]\r\nHergun farkli Tema=0\r\nTema=Caramel\r\n");
    // The unknown name falls back to Caramel, but it stays in the file untouched, byte for byte.
    QTest::newRow("unknown name: Caramel")
        << QByteArray("[Gorunum]\r\nHergun farkli Tema=0\r\nTema=Gökkuşağı\r\n") << "Caramel"
        << false
        << QByteArray("[Gorunum]\r\nHergun farkli Tema=0\r\nTema=G\xF6kku\xFE"
                      "a\xF0\xFD\r\n");
}

void TestThemes::startLookFollowsTheSettings() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, theme);
    QFETCH(bool, daily);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    FakeInteraction ui;
    // The trailing slash makes the path a directory prefix for the settings file name.
    SettingsStore store(dir.path() + u'/', &ui);
    if (!settings.isEmpty()) {
        QFile f(store.settingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Windows-1254, as the file on a desk would be.
        f.write(QByteArray(settings).replace("Gökkuşağı", "G\xF6kku\xFE"
                                                          "a\xF0\xFD"));
    }
    // This is the same day as the "an ordinary day" row, so the theme of the day is fixed.
    const QDate today(2024, 3, 7);
    const Themes::StartLook look = Themes::atStart(store, today);
    QCOMPARE(look.daily, daily);
    QCOMPARE(look.theme, theme.isEmpty() ? Themes::ofTheDay(today) : Themes::indexOf(theme));
    QFile f(store.settingsFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
    // None of the five starts may raise a message to the clerk.
    QVERIFY(ui.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestThemes)
#include "tst_themes.moc"
