/*
 * Tests the settings editor dialog, the support dialog and the main window's help actions, with
 * fake scanner, interaction and link opener objects in place of devices and the desktop. Editor
 * builds the stack the settings dialog needs over a temporary program folder whose stored default
 * scanner is "test:1". Scanner listing finishes later than the dialog is shown, so tests wait on
 * listed() before checking the list. Modal windows opened from window actions are answered by a
 * timer or by whenDialog, because the action's trigger only returns once the dialog is closed.
 */
#include "FakeInteraction.h"
#include "FakeScanner.h"
#include "FakeUrlOpener.h"
#include "ModalAnswer.h"

#include "window/TFDestek.h"
#include "window/TFImageAyar.h"
#include "window/WindowSession.h"

#include "acquire/ScannerListing.h"
#include "settings/Settings.h"
#include "settings/SettingsEditor.h"
#include "settings/SettingsStore.h"
#include "support/InstallationGuide.h"
#include "support/SupportLinks.h"
#include "workspace/DocumentWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

using namespace zenotra;

namespace {

// Finds the first push button with exactly this text, or returns null if there is none.
QPushButton* button(QWidget* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The settings editor over a fresh program folder whose settings name "test:1".
struct Editor {
    // Members are built in the order declared: home uses dir's path, store needs home and clerk,
    // model needs store and settings, and listing needs scanner, so reordering them breaks
    // construction.
    QTemporaryDir dir;
    QString home = dir.path() + u'/';
    FakeInteraction clerk;
    FakeScanner scanner;
    SettingsStore store{home, &clerk};
    Settings settings;
    SettingsEditor model{store, settings};
    ScannerListing listing{&scanner};

    // The stored default is what the dialog must preselect once the list arrives.
    Editor() { store.write("Common", "Default Scanner", "test:1"); }
};

// Waits for the scanner list of `dialog` to arrive.
bool listed(TFImageAyar& dialog) {
    // The scanner list is enabled only once listing has finished; false after 5 seconds.
    return QTest::qWaitFor([&] { return dialog.scannerList()->isEnabled(); }, 5000);
}

// Receives the links the window hands to the desktop.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Filled by take, which QDesktopServices calls by slot name, so it must stay a slot.
    QList<QUrl> received;
public slots:
    void take(const QUrl& url) { received << url; }
};

} // namespace

class TestSettingsDialogs : public QObject {
    Q_OBJECT
private slots:
    // Closing the dialogs and windows of one test must not make the application quit before the
    // next.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void editorShowsPagesAndListsScanners();
    void editorWithoutScannerSaysSoAndStaysUsable();
    void editorSaysNoScannerOncePerSession();
    void editorRefusesUnwritableTextAndStaysOpen();
    void supportDialogLinksAndEsc();
    void windowOpensEditorAndHelpLinks();
    void installationGuideFromHelpTab();
};

// Checks pages, the scanner search in progress, and that a save writes both the chosen scanner and
// a page's text.
void TestSettingsDialogs::editorShowsPagesAndListsScanners() {
    Editor e;
    // Two sources; after listing, the stored "test:1" must be the current one, not the first
    // entry.
    e.scanner.sourceList = {{"test:0", "Noname"}, {"test:1", "Noname"}};
    TFImageAyar dialog(e.model, e.listing, e.clerk);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ayarlar"));
    QCOMPARE(dialog.pages()->count(), 6);
    QCOMPARE(dialog.pages()->currentIndex(), 0);
    QCOMPARE(dialog.pages()->tabText(5), QStringLiteral("Aktarilan Web Form"));
    QVERIFY(dialog.page(0)->toPlainText().contains("Default Scanner=test:1"));
    // While the list is searched the clerk sees it and cannot save an empty choice.
    QVERIFY(dialog.findChild<QProgressBar*>("PBAraniyor")->isVisible());
    QVERIFY(!button(&dialog, "Ayarları ve Tarayıcıyı Kaydet")->isEnabled());
    // Until listing ends the progress bar shows and the save button stays disabled, so an empty
    // scanner choice cannot be saved.
    QVERIFY(listed(dialog));
    QCOMPARE(dialog.scannerList()->count(), 2);
    QCOMPARE(dialog.scannerList()->currentText(), QStringLiteral("test:1"));
    QVERIFY(!dialog.findChild<QProgressBar*>("PBAraniyor")->isVisible());

    dialog.scannerList()->setCurrentIndex(0);
    dialog.page(1)->setPlainText("[ÖZEL]\nADI=1,2,3,4\n");
    // Saving writes page 1 to KimlikTanim.cfg with CRLF line ends and the non-ASCII letter as a
    // single byte, compared byte for byte below.
    QTest::mouseClick(button(&dialog, "Ayarları ve Tarayıcıyı Kaydet"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(e.clerk.errors.isEmpty());
    QCOMPARE(e.store.text("Common", "Default Scanner", ""), QStringLiteral("test:0"));
    QFile cfg(e.home + "Config/KimlikTanim.cfg");
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    QCOMPARE(cfg.readAll(), QByteArray("[\xD6ZEL]\r\nADI=1,2,3,4\r\n"));
}

void TestSettingsDialogs::editorWithoutScannerSaysSoAndStaysUsable() {
    Editor e;
    // No sources are set, so listing finds nothing; one error is shown and the dialog stays open.
    TFImageAyar dialog(e.model, e.listing, e.clerk);
    dialog.show();
    QVERIFY(listed(dialog));
    QCOMPARE(e.clerk.errors, QStringList{"Bağlı Tarayıcı Bulunamadı!"});
    QCOMPARE(dialog.scannerList()->count(), 0);
    QVERIFY(dialog.isVisible());
    // A scanner plugged in meanwhile shows after "Tarayıcı Listesini Yenile".
    e.scanner.sourceList = {{"test:1", "Noname"}};
    // A refresh after adding a source lists it and shows no new error.
    QTest::mouseClick(button(&dialog, "Tarayıcı Listesini Yenile"), Qt::LeftButton);
    QVERIFY(listed(dialog));
    QCOMPARE(dialog.scannerList()->currentText(), QStringLiteral("test:1"));
    QCOMPARE(e.clerk.errors.size(), 1);
}

// A desk that reads from files hears of the missing scanner at the first
// opening of the editor only; a refresh the clerk asks for always answers.
void TestSettingsDialogs::editorSaysNoScannerOncePerSession() {
    // The same Editor serves every opening, so the once-per-session rule lives in state that
    // outlives each dialog.
    Editor e;
    for (int opening = 0; opening < 3; ++opening) {
        TFImageAyar dialog(e.model, e.listing, e.clerk);
        dialog.show();
        QVERIFY(listed(dialog));
        QCOMPARE(dialog.scannerList()->count(), 0);
        // After three openings the error list still holds a single message.
        QCOMPARE(e.clerk.errors, QStringList{"Bağlı Tarayıcı Bulunamadı!"});
    }
    TFImageAyar dialog(e.model, e.listing, e.clerk);
    dialog.show();
    QVERIFY(listed(dialog));
    // A refresh the clerk asks for reports the missing scanner again, making two errors.
    QTest::mouseClick(button(&dialog, "Tarayıcı Listesini Yenile"), Qt::LeftButton);
    QVERIFY(listed(dialog));
    QCOMPARE(e.clerk.errors.size(), 2);
    QCOMPARE(e.clerk.errors.last(), QStringLiteral("Bağlı Tarayıcı Bulunamadı!"));
}

// A page holding a character the settings encoding cannot store is refused: the error names the
// page and the character, and nothing is written.
void TestSettingsDialogs::editorRefusesUnwritableTextAndStaysOpen() {
    Editor e;
    e.scanner.sourceList = {{"test:1", "Noname"}};
    TFImageAyar dialog(e.model, e.listing, e.clerk);
    dialog.show();
    QVERIFY(listed(dialog));
    // "✓" has no place in the code page the settings files are written in.
    dialog.page(2)->setPlainText("[Alanlar]\nEDIT_ADI=1 ✓\n");
    QTest::mouseClick(button(&dialog, "Ayarları ve Tarayıcıyı Kaydet"), Qt::LeftButton);
    QCOMPARE(e.clerk.errors.size(), 1);
    QVERIFY2(e.clerk.errors.at(0).contains("\"Aktarılan Form Tanımları\"") &&
                 e.clerk.errors.at(0).contains("\"✓\""),
             qPrintable(e.clerk.errors.at(0)));
    QVERIFY(dialog.isVisible());
    // The refused save left no PostInfo2.cfg behind, and leaving without saving writes none
    // either.
    QVERIFY(!QFile::exists(e.home + "Config/PostInfo2.cfg"));
    QTest::mouseClick(button(&dialog, "Kaydetmeden Çık"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(e.home + "Config/PostInfo2.cfg"));
}

void TestSettingsDialogs::supportDialogLinksAndEsc() {
    QTemporaryDir dir;
    // A store with no interaction object is enough for reading the contact data.
    SettingsStore store(dir.path() + u'/', nullptr);
    FakeUrlOpener opener;
    // Links go to the fake opener instead of the desktop.
    TFDestek dialog(SupportLinks(store).contacts(), opener);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tanitim ve Destek"));
    QCOMPARE(dialog.findChild<QLabel*>("LBCagriMerkezi")->text(),
             QStringLiteral("0 (850) 000 00 00"));
    for (const char* name : {"LBWebAdresi", "LBEmail"}) {
        auto* link = dialog.findChild<QLabel*>(name);
        // Clicks 6 pixels from the left edge, halfway down, so the click lands on the link text.
        QVERIFY(link);
        // A click on the link text, as the clerk does it.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(6, link->height() / 2));
    }
    // Web then mail link, in the order clicked.
    QCOMPARE(opener.opened,
             (QList<QUrl>{QUrl("https://www.example.com"), QUrl("mailto:destek@example.com")}));
    dialog.activateWindow();
    // Escape closes the dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

void TestSettingsDialogs::windowOpensEditorAndHelpLinks() {
    QTemporaryDir home;
    // The window's configuration goes to the temporary folder, not the user's.
    qputenv("XDG_CONFIG_HOME", (home.path() + "/xdg").toUtf8());
    WindowSession session(home.path() + u'/');
    session.show(QSize(1366, 768));
    TFKimlikTara3& window = session.window();

    // "Kaydetmeden Çık" closes without writing; an error box about the scanners,
    // should the machine have none, is answered too.
    QString title;
    // Every 20 ms, answers whatever modal window is open, since the action trigger below does not
    // return while the editor is open.
    auto* timer = new QTimer(&window);
    // A message box gets Ok; the editor gets its title recorded and "Kaydetmeden Çık" clicked,
    // once only, as the empty title guards.
    connect(timer, &QTimer::timeout, [&title] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Ok)->click();
        } else if (auto* editor = qobject_cast<TFImageAyar*>(modal); editor && title.isEmpty()) {
            title = editor->windowTitle();
            QTest::mouseClick(button(editor, "Kaydetmeden Çık"), Qt::LeftButton);
        }
    });
    timer->start(20);
    // By the time trigger returns, the editor has closed and the status line shows the selected
    // scanner and a resolution of 300.
    window.action("SBAyar")->trigger();
    QCOMPARE(title, QStringLiteral("Ayarlar"));
    QVERIFY2(session.app().workspace().status().startsWith("Seçili Tarayıcı : "),
             qPrintable(session.app().workspace().status()));
    QVERIFY(session.app().workspace().status().endsWith(" Çözünürlük : 300"));
    timer->stop();

    LinkCatcher desktop;
    // Routes https and mailto links to the catcher, so nothing reaches a real browser or mail
    // client.
    for (const char* scheme : {"https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "take");
    // Each help action must be enabled and hand over exactly one link, in this order.
    for (const char* name : {"bbKlavuz", "bbEgitimFilmi", "bbSonGuncelleme", "bbEmail"}) {
        QVERIFY(window.action(name)->isEnabled());
        window.action(name)->trigger();
    }
    // Handlers are removed again so later code opens links normally.
    for (const char* scheme : {"https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QCOMPARE(desktop.received.size(), 4);
    QVERIFY(desktop.received.at(0).path().endsWith("/klavuz.mht"));
    QVERIFY(desktop.received.at(1).path().endsWith("/Zenotra.html"));
    // The update link carries the program name in its q_PROGADI query item.
    QCOMPARE(QUrlQuery(desktop.received.at(2)).queryItemValue("q_PROGADI"),
             QStringLiteral("Zenotra"));
    // The mail link's body, fully decoded, is the fixed feedback text.
    QCOMPARE(QUrlQuery(desktop.received.at(3)).queryItemValue("body", QUrl::FullyDecoded),
             SupportLinks::feedbackBody());

    // Answers the support dialog opened by the next trigger: checks its title and closes it with
    // Escape.
    whenDialog([](QWidget* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Tanitim ve Destek"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    window.action("bbDestek")->trigger();
    // No modal window is left once the support dialog has been closed.
    QVERIFY(!QApplication::activeModalWidget());
    window.hide();
}

void TestSettingsDialogs::installationGuideFromHelpTab() {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/xdg").toUtf8());
    WindowSession session(home.path() + u'/');
    session.show(QSize(1366, 768));
    // The app takes ownership of the opener; the reference stays valid as long as the session
    // lives.
    auto fake = std::make_unique<FakeUrlOpener>();
    FakeUrlOpener& opener = *fake;
    session.app().setUrlOpener(std::move(fake));
    QAction* button = session.window().action("btnKurulumKilavuzu");
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Kurulum Kılavuzu"));

    // Makes the folders and writes a small Markdown guide with a heading and one table.
    const auto write = [](const QString& path, const QByteArray& title) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write("# " + title + "\n\n| anahtar | anlamı |\n|---|---|\n| a | b |\n") > 0;
    };
    // Beside the installed program; from a build in a source tree, its docs/.
    // Either is shown as a web page made of it, Turkish letters and tables whole.
    const QString installed = home.filePath("Program/kurulum.md");
    // From an executable folder under kaynak/build/bin the guide is looked up in kaynak/docs; the
    // installed one sits beside the executable.
    const QString tree = home.filePath("kaynak/docs/kurulum.md");
    QVERIFY(write(installed, "Kurulum Işığı") && write(tree, "Kaynak Ağacı") &&
            QDir().mkpath(home.filePath("kaynak/build/bin")));
    // Reads the HTML page last handed to the opener, or empty text if it cannot be opened.
    const auto shown = [&opener] {
        QFile page(opener.opened.last().toLocalFile());
        return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
    };
    // Beside the program: converted to temp/kurulum.html with the Turkish letters and the table
    // kept.
    session.app().setExecutableFolder(home.filePath("Program"));
    button->trigger();
    QCOMPARE(opener.opened.size(), 1);
    QVERIFY(opener.opened.last().toLocalFile().endsWith("/temp/kurulum.html"));
    QVERIFY2(shown().contains("Kurulum Işığı") && shown().contains("<table"), qPrintable(shown()));
    // From the build folder the source tree's guide is shown instead.
    session.app().setExecutableFolder(home.filePath("kaynak/build/bin"));
    button->trigger();
    QCOMPARE(opener.opened.size(), 2);
    QVERIFY(shown().contains("Kaynak Ağacı"));

    // No guide: said on the status line, nothing handed to the desktop.
    const QString bare = home.filePath("Bos");
    // A folder with neither guide: the status line gets the missing text and the opener count
    // stays at 2.
    QVERIFY(QDir().mkpath(bare));
    session.app().setExecutableFolder(bare);
    button->trigger();
    QCOMPARE(session.app().workspace().status(), InstallationGuide::missingText(bare));
    QCOMPARE(opener.opened.size(), 2);
    session.window().hide();
}

QTEST_MAIN(TestSettingsDialogs)
#include "tst_settingsdialogs.moc"
