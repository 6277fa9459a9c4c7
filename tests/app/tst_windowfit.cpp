/*
 * Checks that the main window, the settings dialog and the list's filter popups fit inside the
 * screens of a made-up desktop with three screens. main writes a JSON screen layout for the
 * offscreen platform and selects that platform before QApplication exists; initTestCase skips
 * everything when those three screens are not present. Each test starts a Desk in a fresh
 * temporary home, sometimes seeded first with a Zenotra.Ini through writeSettings. Many tests then
 * run offScreen, which reports any visible widget outside the screen's free area or clipped by its
 * parent. Desk::close answers Yes to a closing question, and the placement test then reads the
 * stored placement back with WindowPlacement::read.
 */
#include "window/RecordGrid.h"
#include "window/RecordGridHeader.h"
#include "window/TFImageAyar.h"
#include "window/WindowSession.h"

#include "acquire/Scanner.h"
#include "acquire/ScannerListing.h"
#include "records/RecordDatabase.h"
#include "records/RecordListModel.h"
#include "records/RecordSchema.h"
#include "records/RecordTable.h"
#include "settings/DataModule.h"
#include "settings/SettingsEditor.h"
#include "settings/SettingsStore.h"
#include "settings/WindowPlacement.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace zenotra;

namespace {

// The test's desktop: three screens side by side, the sizes the window must
// fit, the first of them the primary one.
const QList<QSize> kScreens = {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)};

// Matches a screen by the exact size of its geometry and returns nullptr when no screen has that
// size; initTestCase takes a null result to mean the three-screen desktop is not there.
QScreen* screenOf(const QSize& size) {
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->geometry().size() == size)
            return s;
    }
    return nullptr;
}

// Joins class name and object name to label a widget in fault messages, e.g. "QPushButton
// BBKaydet".
QString nameOf(const QWidget* w) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                       w->objectName());
}

// True when w is the content widget of a scroll area: its parent is the viewport of a
// QAbstractScrollArea that is its grandparent. Such content may reach past its parent and is
// exempt from the clipping check.
bool scrolls(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    const auto* area =
        parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// Every visible widget of `window`, widget by widget: the part of it that
// shows (clipped by whatever scrolls it) lies on `screen`'s free area, and it
// is not cut off by its parent (unless it scrolls there). Returns the faults.
QStringList offScreen(QWidget* window, const QRect& screen) {
    // Collects one message per problem rather than stopping at the first, so a single failure
    // lists every widget that does not fit.
    QStringList faults;
    // The frame geometry includes the title bar, so the decorations must be on the screen too, not
    // just the client area.
    if (!screen.contains(window->frameGeometry()))
        faults << QStringLiteral("window %1 frame beyond the screen")
                      .arg(QDebug::toString(window->frameGeometry()));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Skips hidden and zero-sized widgets, and children that are separate top-level windows (a
        // dialog or popup parented here), which get their own check.
        if (!w->isVisible() || w->window() != window || w->size().isEmpty())
            continue;
        // Starts from w's rectangle in global coordinates, so it can be intersected with each
        // ancestor's global rectangle.
        QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
        bool scrolled = false;
        // Climbs to the window, cutting the rectangle down to each ancestor's area; the result is
        // the part that can actually show. It also records whether any step of the chain is scroll
        // content.
        for (const QWidget* up = w; up->parentWidget() && up != window; up = up->parentWidget()) {
            if (scrolls(up))
                scrolled = true;
            const QWidget* p = up->parentWidget();
            shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        }
        // An empty remainder means the widget is wholly clipped away, for instance scrolled out of
        // view, and is not counted as off the screen.
        if (!shown.isEmpty() && !screen.contains(shown))
            faults << nameOf(w) + QStringLiteral(" off the screen at ") + QDebug::toString(shown);
        // geometry() is in parent coordinates, so it is compared with the parent's own rect().
        // Anything inside a scroll area at any depth is exempt.
        if (!scrolled && w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()))
            faults << nameOf(w) + QStringLiteral(" cut off by ") + nameOf(w->parentWidget());
    }
    return faults;
}

// Five rounds of event processing with short waits, so layout and resize events that post further
// events are all handled before anything is measured.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

// A program started in `home` and shown as the clerk starts it: where it was
// left, fitted to its screen.
struct Desk {
    // The session owns the window; window is only a pointer into it and is set to null once
    // close() has run.
    std::unique_ptr<WindowSession> session;
    TFKimlikTara3* window = nullptr;

    explicit Desk(const QString& home) {
        // Points the user config folder into the temporary home before the session exists, so
        // nothing is read from or written to the real user's config.
        qputenv("XDG_CONFIG_HOME", (home + "xdg").toUtf8());
        session = std::make_unique<WindowSession>(home);
        window = &session->window();
        // show() places the window from the stored settings, so a row's Zenotra.Ini must be
        // written before the Desk is built.
        session->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Past the window's own second look at its frame.
        QTest::qWait(450);
        settle();
    }
    ~Desk() { close(); }
    void close() {
        // Returns early on the second call: the explicit close() in a test and the later
        // destructor call both reach here, and the second finds window null.
        if (!window || !window->isVisible())
            return;
        // The timer lives only while close() runs. If closing opens a modal QMessageBox, the box's
        // own event loop fires the timer, which clicks Yes so close() can return.
        QTimer yes;
        yes.setInterval(20);
        QObject::connect(&yes, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        yes.start();
        window->close();
        window = nullptr;
    }
    AppContext& app() { return session->app(); }
    // Pane 0 of Splitter1 holds the pages and pane 1 the list; value() gives 0 for a missing pane.
    QSplitter* splitter() const { return window->findChild<QSplitter*>("Splitter1"); }
    int listHeight() const { return splitter()->sizes().value(1); }
    int pagesHeight() const { return splitter()->sizes().value(0); }
};

// Replaces Zenotra.Ini in the home with the exact bytes given, CRLF line ends included; a failed
// open ends only this helper.
void writeSettings(const QString& home, const QByteArray& text) {
    QFile f(home + "Zenotra.Ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The status line and the list's footer show whole, and the list at least four
// rows.
void checkFeedbackShows(TFKimlikTara3* window) {
    // Each of the three must exist, be visible and lie whole inside the window's rect, measured in
    // window coordinates.
    for (const char* name : {"StatusPanel1", "DBGxFooter", "DBGxFooterCount"}) {
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(w && w->isVisible(), name);
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        QVERIFY2(window->rect().contains(inWindow), name);
    }
    QTableView* table = window->recordGrid()->table();
    // Room for four rows at the default row height; with a 30-pixel row the viewport needs at
    // least 120 pixels.
    QVERIFY(table->viewport()->height() >= 4 * table->verticalHeader()->defaultSectionSize());
}

// Two scanners, so that the editor's list has entries.
class TwoScanners : public Scanner {
public:
    // Two fixed sources, so the settings dialog's scanner list has rows to lay out. Every other
    // member does nothing or returns an empty value, so no scan ever runs.
    QList<ScannerSource> sources() override {
        return {{QStringLiteral("fujitsu:fi-7160:12345"), QStringLiteral("FUJITSU fi-7160")},
                {QStringLiteral("test:0"), QStringLiteral("Noname frontend-tester")}};
    }
    void selectSource(int) override {}
    QString selectedSourceName() const override { return QString(); }
    QList<double> offeredResolutions() override { return {}; }
    bool offersBorderDetection() override { return false; }
    bool offersDeskew() override { return false; }
    void resetParameters() override {}
    ScanResult acquire(const ScanRequest&) override { return {}; }
};

// `surnames` as records of today, the first `yesterday` of them of the day
// before; the list refreshed.
void storeRecords(AppContext& app, const QStringList& surnames, int yesterday) {
    // Inserts one record per surname in the given order, each with the same ADI and DOGUMYERI
    // values.
    RecordTable& records = app.records();
    for (const QString& s : surnames)
        records.insert(
            {QStringLiteral("ADI"), QStringLiteral("SOYADI"), QStringLiteral("DOGUMYERI")},
            {QStringLiteral("AD"), s, QStringLiteral("KAHRAMANMARAŞ")});
    // The false argument means the named connection from connect() is fetched but not opened here.
    QSqlQuery q(QSqlDatabase::database(app.recordDatabase().connect(), false));
    // Moves records with KIMLIKID up to `yesterday` to midnight of the day before.
    // filterPopupStaysOnScreenAndTakesKeys passes 1 and expects two of its three records left for
    // today; columnsShowTheirHeadingsWhole passes 0 and expects none moved.
    q.prepare(QStringLiteral("UPDATE KIMLIK SET TARIH = ? WHERE KIMLIKID <= ?"));
    q.addBindValue(QDate::currentDate().addDays(-1).startOfDay().toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    q.addBindValue(yesterday);
    QVERIFY(q.exec());
    // The UPDATE ran behind RecordTable's back, so the list is reloaded before filterToday narrows
    // it to today.
    records.RefreshRecordList();
    app.records().filterToday();
}

} // namespace

// Every test except initTestCase builds its own Desk in its own QTemporaryDir, so no settings
// carry over from one test to the next.
class TestWindowFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void qtOwnDialogsSpeakTurkish();
    void mainWindowOpensWithinItsScreen_data();
    void mainWindowOpensWithinItsScreen();
    void remembersPlaceMaximisedAndListHeight();
    void settingsEditorFitsTheScreen_data();
    void settingsEditorFitsTheScreen();
    void filterPopupStaysOnScreenAndTakesKeys();
    void columnsShowTheirHeadingsWhole();
};

void TestWindowFit::initTestCase() {
    // Tests close their windows one after another; without this, closing the last window would end
    // the application before later tests run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Only the offscreen platform lays out a desktop of our choosing; the
    // Windows build has none (and may have no Qt translations either).
    for (const QSize& size : kScreens) {
        // A QSKIP in initTestCase skips every test in the class; on Windows main leaves the
        // platform alone, so these screens are not found there.
        if (!screenOf(size))
            QSKIP("needs the offscreen platform's desktop of three screens (see main)");
    }
}

// Checks that Qt's standard button texts and its file dialog come out translated once the session
// says Qt is in Turkish.
void TestWindowFit::qtOwnDialogsSpeakTurkish() {
    QTemporaryDir dir;
    Desk desk(dir.path() + u'/');
    QVERIFY(desk.session->qtInTurkish());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zenotra V2.2"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Evet"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Hayır"));
    // Qt's own file dialog, as where no desktop offers one.
    QFileDialog files(nullptr, QString(), dir.path());
    // Forces Qt's widget-based dialog, the only kind that has a lookInLabel child to inspect.
    files.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QVERIFY2(!lookIn->text().contains(QStringLiteral("Look in")), qPrintable(lookIn->text()));
}

// Each row gives the screen the window should open on, the Zenotra.Ini to start with (empty: none
// is written) and whether it should open maximised. The screens sit at x 0, 1024 and 2390, so
// Sol=1100 and Sol=1500 fall on the 1366x768 screen and Sol=2500 on the 1920x1080 one.
void TestWindowFit::mainWindowOpensWithinItsScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("1024x768, first start") << kScreens.at(0) << QByteArray() << false;
    QTest::newRow("1024x768, larger size of an older version")
        << kScreens.at(0) << QByteArray("[Gorunum]\r\nWidth=1366\r\nHeight=900\r\n") << false;
    QTest::newRow("1366x768, left too large and past the edge")
        << kScreens.at(1)
        << QByteArray("[Pencere]\r\nSol=1500\r\nUst=200\r\nGenislik=1600\r\nYukseklik=1000\r\n")
        << false;
    QTest::newRow("1366x768, maximised")
        << kScreens.at(1)
        << QByteArray("[Pencere]\r\nSol=1100\r\nUst=40\r\nGenislik=1024\r\nYukseklik=700\r\n"
                      "Ekrani Kapla=1\r\n")
        << true;
    QTest::newRow("1920x1080, left small")
        << kScreens.at(2)
        << QByteArray("[Pencere]\r\nSol=2500\r\nUst=100\r\nGenislik=1100\r\nYukseklik=900\r\n")
        << false;
}

void TestWindowFit::mainWindowOpensWithinItsScreen() {
    QFETCH(QSize, screen);
    QFETCH(QByteArray, settings);
    QFETCH(bool, maximised);
    QTemporaryDir dir;
    const QString home = dir.path() + u'/';
    if (!settings.isEmpty())
        writeSettings(home, settings);
    Desk desk(home);
    // A stored position chooses the screen; the first-start rows, with no position, expect the
    // 1024x768 screen, which is listed first.
    QCOMPARE(desk.window->screen(), screenOf(screen));
    QCOMPARE(desk.window->isMaximized(), maximised);
    const QStringList faults = offScreen(desk.window, screenOf(screen)->availableGeometry());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    checkFeedbackShows(desk.window);
    // On the 768-high screens the smallest size must fit 1016x700. After shrinking to that size,
    // the status line, footer and four list rows must still show.
    if (screen.height() == 768) {
        // A desktop's panel and title bar leave some 700 pixels of the 768: the
        // window may shrink that far and still show the list and the status line.
        const QSize least = desk.window->minimumSizeHint();
        QVERIFY2(least.width() <= 1016 && least.height() <= 700,
                 qPrintable(QDebug::toString(least)));
        desk.window->showNormal();
        desk.window->resize(least);
        settle();
        checkFeedbackShows(desk.window);
    }
    // Only the 1920x1080 row goes on to the check for enough room.
    if (screen.height() < 1080)
        return;
    // With room enough the pages show every field of both sides unscrolled,
    // and the list has the rest.
    auto* pages = desk.window->findChild<QTabWidget*>("PC_Tarananlar");
    // fields is the tallest content any page's scroll area asks for. The visible page must show it
    // with no more than 8 spare pixels, so any other height goes to the list.
    int fields = 0;
    for (QScrollArea* scroll : pages->findChildren<QScrollArea*>())
        fields = std::max(fields, scroll->widget()->sizeHint().height());
    auto* shown = pages->currentWidget()->findChild<QScrollArea*>();
    QVERIFY(shown->viewport()->height() >= fields);
    QVERIFY(shown->viewport()->height() <= fields + 8);
    // Both tab pages are checked, because only the current one is laid out to its real size.
    for (int side = 0; side < 2; ++side) {
        pages->setCurrentIndex(side);
        settle();
        auto* scroll = pages->currentWidget()->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY2(!scroll->verticalScrollBar()->isVisible(), qPrintable(scroll->objectName()));
    }
}

void TestWindowFit::remembersPlaceMaximisedAndListHeight() {
    QTemporaryDir dir;
    const QString home = dir.path() + u'/';
    // x=2500 is past 1024+1366=2390, so the window sits on the 1920x1080 screen.
    const QRect place(2500, 60, 1200, 800); // on the 1920x1080 screen
    int list = 0;
    {
        Desk desk(home);
        desk.window->setGeometry(place);
        settle();
        // The height the window gains goes to the list; the fields keep theirs.
        const int pages = desk.pagesHeight();
        list = desk.listHeight();
        // Growing the window by 100 pixels must leave the pages pane as it was and give all 100 to
        // the list.
        desk.window->resize(place.width(), place.height() + 100);
        settle();
        QCOMPARE(desk.pagesHeight(), pages);
        QCOMPARE(desk.listHeight(), list + 100);
        desk.window->setGeometry(place);
        settle();
        // Moves 30 pixels from the pages to the list. The list height is read again afterwards,
        // because the splitter can adjust the sizes it is given.
        desk.splitter()->setSizes({desk.pagesHeight() - 30, desk.listHeight() + 30});
        list = desk.listHeight();
        desk.close();
    }
    // A SettingsStore made with a null second argument reads the same home that the closed window
    // wrote to.
    const WindowPlacement stored = WindowPlacement::read(SettingsStore(home, nullptr));
    QCOMPARE(stored.geometry, place);
    QVERIFY(!stored.maximised);
    QCOMPARE(stored.listHeight, list);
    {
        Desk desk(home);
        QCOMPARE(desk.window->geometry(), place);
        QCOMPARE(desk.listHeight(), list);
        // Maximising and closing must store the maximised flag while keeping the normal geometry,
        // so the window can go back to that size later.
        desk.window->showMaximized();
        settle();
        desk.close();
    }
    const WindowPlacement maximised = WindowPlacement::read(SettingsStore(home, nullptr));
    QVERIFY(maximised.maximised);
    QCOMPARE(maximised.geometry, place); // the size it returns to
    // The third start must open maximised on the screen of the stored place.
    Desk desk(home);
    QVERIFY(desk.window->isMaximized());
    QCOMPARE(desk.window->screen(), screenOf(kScreens.at(2)));
}

// Only the two 768-high screens, where the dialog is most likely to run short of room.
void TestWindowFit::settingsEditorFitsTheScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024x768") << kScreens.at(0);
    QTest::newRow("1366x768") << kScreens.at(1);
}

void TestWindowFit::settingsEditorFitsTheScreen() {
    QFETCH(QSize, screen);
    QTemporaryDir dir;
    const QString home = dir.path() + u'/';
    const QRect room = screenOf(screen)->availableGeometry();
    // Puts the main window 40 pixels inside the chosen screen's free area, so the dialog parented
    // to it opens on that screen.
    writeSettings(home, QStringLiteral("[Pencere]\r\nSol=%1\r\nUst=40\r\nGenislik=900\r\n"
                                       "Yukseklik=600\r\n")
                            .arg(room.left() + 40)
                            .toLatin1());
    Desk desk(home);
    AppContext& app = desk.app();
    SettingsEditor editor(app.store(), app.dataModule().settings());
    TwoScanners scanner;
    ScannerListing listing(&scanner);
    // dialog is declared after editor, listing and scanner, so it is destroyed before the objects
    // it was handed.
    TFImageAyar dialog(editor, listing, desk.session->interaction(), desk.window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Polls until the scanner list is enabled, so the laid-out dialog is measured with the list
    // filled in.
    QTRY_VERIFY(dialog.scannerList()->isEnabled());
    settle();
    QCOMPARE(QGuiApplication::screenAt(dialog.geometry().center()), screenOf(screen));
    const QStringList faults = offScreen(&dialog, room);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The refresh, save and exit buttons must all be visible, not just placed inside the screen.
    for (const char* name : {"BBYenile", "BBKaydet", "BBCik"})
        QVERIFY2(dialog.findChild<QPushButton*>(QString::fromLatin1(name))->isVisible(), name);
    dialog.reject();
}

void TestWindowFit::filterPopupStaysOnScreenAndTakesKeys() {
    QTemporaryDir dir;
    Desk desk(dir.path() + u'/'); // the first start on the 1024x768 screen
    // One of the three records moves to yesterday, so the today filter leaves two rows.
    storeRecords(desk.app(), {"DÜN", "BUGÜN", "YARIN"}, 1);
    settle();
    RecordGrid* grid = desk.window->recordGrid();
    const RecordListModel& list = desk.app().records().recordList();
    QCOMPARE(list.rowCount(), 2);
    const QRect room = screenOf(kScreens.at(0))->availableGeometry();

    // The last heading at the right, near the screen's bottom.
    QWidget* popup = grid->openFilter("DOGUMYERI");
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QStringList faults = offScreen(popup, room);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Esc closes it and changes nothing.
    auto* values = popup->findChild<QListWidget*>("DBGxFilterValues");
    values->item(1)->setCheckState(Qt::Checked);
    // The QPointer turns null only when the popup is deleted, so the wait proves that Esc
    // destroyed the popup rather than hiding it.
    QPointer<QWidget> closing(popup);
    QTest::keyClick(values, Qt::Key_Escape);
    QTRY_VERIFY(!closing);
    QVERIFY(!list.filter().choices.contains("DOGUMYERI"));

    // Yesterday's guests: the day's heading lists yesterday next to today;
    // Enter applies the ticks.
    popup = grid->openFilter("TARIH");
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    faults = offScreen(popup, room);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    values = popup->findChild<QListWidget*>("DBGxFilterValues");
    // Row 0 is the empty-value entry; today is ticked at row 1 by filterToday, and yesterday comes
    // at row 2.
    QCOMPARE(values->count(), 3); // "(Boş)", today, yesterday
    QCOMPARE(values->item(1)->checkState(), Qt::Checked);
    QCOMPARE(values->item(2)->text(),
             RecordListModel::displayText(RecordSchema::indexOf("TARIH"),
                                          QDate::currentDate().addDays(-1).startOfDay()));
    // Swapping the ticks from today to yesterday and pressing Enter must leave only the record
    // moved back a day.
    values->item(1)->setCheckState(Qt::Unchecked);
    values->item(2)->setCheckState(Qt::Checked);
    closing = popup;
    QTest::keyClick(values, Qt::Key_Return);
    QTRY_VERIFY(!closing);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.rowValues(0).at(RecordSchema::indexOf("SOYADI")).toString(),
             QStringLiteral("DÜN"));

    // Enter on "Temizle", tabbed to, clears the day's filter: every guest.
    popup = grid->openFilter("TARIH");
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    closing = popup;
    // Return on the clear button removes the date filter, so all three records show again,
    // including the one from yesterday.
    QTest::keyClick(popup->findChild<QPushButton*>("DBGxFilterClear"), Qt::Key_Return);
    QTRY_VERIFY(!closing);
    QCOMPARE(list.rowCount(), 3);
}

void TestWindowFit::columnsShowTheirHeadingsWhole() {
    QTemporaryDir dir;
    Desk desk(dir.path() + u'/'); // 1024x768
    storeRecords(desk.app(), {"KÜÇÜKÇOBANOĞLU", "IŞIK"}, 0);
    settle();
    QTableView* table = desk.window->recordGrid()->table();
    auto* header = static_cast<RecordGridHeader*>(table->horizontalHeader());
    int total = 0;
    // Hidden columns are skipped both in the heading check and in the total width.
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        total += header->sectionSize(i);
        QVERIFY2(header->sectionSize(i) >= header->headingWidth(i),
                 qPrintable(table->model()->headerData(i, Qt::Horizontal).toString()));
    }
    // The columns share the whole width and nothing more.
    QCOMPARE(total, table->viewport()->width());
    const int surname = RecordSchema::indexOf("SOYADI");
    // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, so it is
    // called through a base-class pointer.
    const QAbstractItemView* view = table;
    QVERIFY(header->sectionSize(surname) >= view->sizeHintForColumn(surname));
}

// The desktop of three screens is set up before the application starts.
int main(int argc, char** argv) {
    // The temporary folder, and the config file in it, must last until qExec returns, because the
    // platform reads the file when QApplication starts.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    QString screens;
    int x = 0;
    // Builds one JSON entry per screen, named S plus its width, laid side by side: x runs 0, 1024,
    // 2390, all at y 0 and 96 dpi.
    for (const QSize& size : kScreens) {
        screens += QStringLiteral("%1{\"name\":\"S%2\",\"x\":%3,\"y\":0,\"width\":%4,\"height\":%5,"
                                  "\"logicalDpi\":96}")
                       .arg(screens.isEmpty() ? QString() : QStringLiteral(","))
                       .arg(size.width())
                       .arg(x)
                       .arg(size.width())
                       .arg(size.height());
        x += size.width();
    }
    config.write(QStringLiteral("{\"screens\":[%1]}").arg(screens).toUtf8());
    config.close();
#ifndef Q_OS_WIN
    // Must be set before QApplication is built, since the platform plugin is chosen when it
    // starts.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
#endif
    QApplication app(argc, argv);
    TestWindowFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfit.moc"
