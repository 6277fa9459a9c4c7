/*
 * Drives the program's main window end to end with Qt Test. Each slot builds a Desk, which writes
 * a settings file into a new temporary program folder, starts a WindowSession and shows its
 * window; the slot then presses keys, triggers actions found by object name and answers dialogs
 * through handlers passed to whenDialog before the step that opens them. Reads go through the
 * reader's startRead or a key, and their end is awaited with a QSignalSpy on ReadRunner::finished,
 * whose first argument is the success flag. Results are checked in the field panel, in line edits
 * found by name, in the record list model, by SQL on the KIMLIK table and in the files of the
 * program folder. Expected field values come from the JSON stored beside each generated sample
 * image.
 */
#include "DocumentGenerator.h"
#include "ModalAnswer.h"
#include "window/FieldPanelView.h"
#include "window/ImagePurgeDialog.h"
#include "window/ImageView.h"
#include "window/TFKurulumSihirbazi.h"
#include "window/WindowSession.h"
#include "window/ZenotraRibbon.h"

#include "acquire/ArchivePath.h"
#include "printing/RegistrationCard.h"
#include "reading/DefinitionSession.h"
#include "reading/ReadRunner.h"
#include "reading/ReadingDriver.h"
#include "records/RecordBinding.h"
#include "records/RecordDatabase.h"
#include "records/RecordSchema.h"
#include "records/RecordTable.h"
#include "settings/DataModule.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "setup/SetupAssistant.h"
#include "shell/HandOffPayload.h"
#include "shell/InstanceChannel.h"
#include "transfer/Desktop.h"
#include "window/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <memory>

using namespace zenotra;

namespace {

// Folder of the generated sample pages and their JSON. It ends in a slash so a bare name can be
// appended: "passport-1" becomes kData + "passport-1.png".
const QString kData = QStringLiteral(ZENOTRA_TEST_DATA "/generated/");

// Returns the "fields" object of NAME.json, keyed by the panel's box names such as "EDIT_TCNO".
// The open result is not checked: an unreadable or unparsable file yields an empty object, and
// value(key).toString() on it gives an empty string.
QJsonObject truthOf(const QString& name) {
    QFile f(kData + name + ".json");
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object().value("fields").toObject();
}

// Clicks `button` of the next message box and keeps its text.
void answerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    // The lambda keeps the `text` pointer, so the QString it names must outlive the dialog;
    // callers pass a local that they check after the action returns. A QVERIFY inside a lambda
    // returns from the lambda only, so the failure is recorded but the test function goes on.
    whenDialog([button, text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

// Registers a handler for the next dialog, which must be a QFileDialog; otherwise the failure
// message is the class name of the dialog that came instead.
void chooseFile(const QString& path) {
    whenDialog([path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY2(dialog, w->metaObject()->className());
        // Typed into the name box as a clerk would, then "Aç". (selectFile leaves
        // the box alone once it has the focus, which it gets when it likes.)
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The name box is found by its object name "fileNameEdit", so this works only while the
        // dialog is a widget-based QFileDialog that has such a child.
        QVERIFY(name);
        name->setText(path);
        // Calls the dialog's accept slot by name, so the typed path is taken as the clerk's choice
        // without clicking a button.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// One clerk's desk: a fresh program folder, the real engine and database, the
// real window.
struct Desk {
    // Declared first, so it is destroyed last: the session, window and database are gone before
    // the folder and its files are removed.
    QTemporaryDir home;
    std::unique_ptr<WindowSession> session;
    // Both pointers refer into `session` and are valid only while it exists.
    AppContext* app = nullptr;
    TFKimlikTara3* window = nullptr;

    // `archiveEveryType`: an installation that archives every type, so that
    // the views have files; otherwise a new one with the default settings.
    explicit Desk(bool archiveEveryType = true) {
        // Per-user configuration is sent into the temporary folder. The variable stays set after
        // the Desk is gone and is overwritten by the next Desk.
        qputenv("XDG_CONFIG_HOME", (home.path() + "/xdg").toUtf8());
        // With `archiveEveryType` the settings file holds an empty list of types not to archive.
        // Without it, no file is written, and the program starts from its defaults.
        QFile settings(home.filePath("Zenotra.Ini"));
        if (archiveEveryType && settings.open(QIODevice::WriteOnly))
            settings.write("[Gizlilik]\r\nArsivlenmeyecek Belge Turleri=\r\n");
        // Closing a file that never opened does nothing, so the false case needs no branch.
        settings.close();
        // The program folder is passed with a trailing slash, the form the session is given
        // everywhere in this test.
        session = std::make_unique<WindowSession>(home.path() + u'/');
        app = &session->app();
        window = &session->window();
        // The window is shown at a fixed 1366×768, so positions such as a grid cell's visualRect
        // are the same in every run.
        session->show(QSize(1366, 768));
        window->activateWindow();
        // A failure here returns only from the constructor. The test then goes on with a window
        // that is not active.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // A test that has already closed the window skips this, so no Yes handler is left waiting for
    // a dialog that never comes.
    ~Desk() {
        // Leave without the closing question (unless the test closed already).
        if (!window->isVisible())
            return;
        answerMessageBox(QMessageBox::Yes);
        window->close();
    }

    // The workspace's field panel. Its text(name) is compared with the line edit of the same
    // object name to show that the model and the widget agree.
    FieldPanel& panel() { return app->workspace().panel(); }
    // Returns null when the window has no QLineEdit with that name.
    QLineEdit* edit(const QString& box) { return window->findChild<QLineEdit*>(box); }
    // Shortcuts reach the active window; a closed dialog leaves no window active
    // on the offscreen platform, where a desktop would activate the main window.
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (!window->isActiveWindow()) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        }
        // The int is cast to Qt::Key because callers pass values such as Qt::Key_F2 as plain ints.
        QTest::keyClick(window, Qt::Key(key), mods);
    }
    // Clicks only when the button's state differs from `down`, so asking for the current state is
    // a no-op. The final compare proves the click really changed it.
    void toggle(const QString& name, bool down) {
        auto* button = window->findChild<QToolButton*>(name);
        QVERIFY(button);
        if (button->isChecked() != down)
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->isChecked(), down);
    }
    // A read of a path handed over, as from the command line or a second start.
    bool readPath(const QString& path) {
        QSignalSpy finished(&app->reader(), &ReadRunner::finished);
        if (!app->reader().startRead(path) || !finished.wait(120000))
            return false;
        return finished.first().first().toBool();
    }
    // Same as readPath, but the read or transfer is started by a key, as for F2, F3 and F6. Both a
    // failed run and a missing finish give false, and the F3 tests expect false.
    bool pressAndWait(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QSignalSpy finished(&app->reader(), &ReadRunner::finished);
        key(k, mods);
        if (!finished.wait(120000))
            return false;
        return finished.first().first().toBool();
    }
};

} // namespace

// Qt Test runs the private slots in their order of declaration. Each X_data slot supplies rows to
// the slot X, which then runs once per row with a new Desk.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Every test closes its window; the application goes on to the next.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void opensWithCaptionTabsAndStartState();
    void readFillsThePanelOffTheUiThread();
    void f2WithFileChoiceReadsTheChosenFile();
    void secondF2DuringAReadIsRefused();
    void typedValueIsSavedWithCtrlF2AndF5Clears();
    void saveOnlyThenReRead();
    void reReadAsANoArchiveTypeDeletesTheArchivedFile();
    void imagePurgeDestroysTheTickedTypeAndNamesItsRecord();
    void chooserAppearsWhenDetectionFailsAndItsChoiceReads();
    void passwordGuardsTheDefinitionsTab_data();
    void passwordGuardsTheDefinitionsTab();
    void viewCommandsCropTurnAndFit();
    void badImageShowsAnErrorAndTheWindowStaysUsable();
    void closingQuestionKeepsEverythingOnNo();
    void f3SaysWhyNothingWasSent_data();
    void f3SaysWhyNothingWasSent();
    void mappingEditorOpensInPlaceOfTheWindow();
    void hotelConnectionIsWrittenOnlyOnTamam_data();
    void hotelConnectionIsWrittenOnlyOnTamam();
    void f3OpensTheGuestListWithAHotelConnection();
    void setupAssistantIsOfferedAndItsPagesCountAtOnce();
    void f4PreviewsTheCardAndDesignOpensTheDesignerOnce();
    void closingOnYesOnlyReleasesEngineSocketAndLock_data();
    void closingOnYesOnlyReleasesEngineSocketAndLock();
    void recordListStartsOnTheDaySearchesAndColours();
    void heldArrowKeysShowTheRecordOnceTheyRest();
    void trialTransferListsTheSelectedRecord();
    void definesACustomTypeByDraggingAndReadsTheNextPage();
    void readWithTheBackPageOpenKeepsTheSavedPassport();
    void theShownRecordIsPrintedSavedAndReReadWhereverTheListMoved();
    void cancelledChooserSavesNothingAndArchivesNothing();
    void cardRecordWithoutImagesSaysWhy();
    void statusCountsFollowTheListAfterSaveAndDelete();
};

// A row with an empty expected status takes its text at run time from the desktop's
// unavailableReason, since that reason depends on the machine.
void TestMainWindow::f3SaysWhyNothingWasSent_data() {
    QTest::addColumn<QString>("formClass");
    QTest::addColumn<QString>("status");
    QTest::newRow("no target set") << ""
                                   << "Aktarılamadı ; Form veya Veritabanı Tanımlanmamış !";
    // Without a display the desktop says why it cannot be driven.
    QTest::newRow("desktop cannot be driven") << "FrontOffice"
                                              << "";
}

// Display variables are removed after the Desk has shown its window, so the window exists but the
// desktop transfer has no display to drive.
void TestMainWindow::f3SaysWhyNothingWasSent() {
    QFETCH(QString, formClass);
    QFETCH(QString, status);
    Desk desk;
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    // Read after the variables are gone, so the reason is the one given without a display.
    if (status.isEmpty())
        status = desk.app->desktop().unavailableReason();
    QVERIFY(!status.isEmpty());
    // The form class is written under "Aktarim" and takes effect only on reloadTransferTargets.
    // The empty row leaves no target at all.
    desk.app->store().write("Aktarim", "Aktarilacak Form Class", formClass);
    desk.app->dataModule().reloadTransferTargets();
    // F3 runs through the reader, so its finish is awaited like a read; false means nothing was
    // sent.
    QVERIFY(!desk.pressAndWait(Qt::Key_F3));
    // DISPLAY is put back before the final compare, so a failing compare does not leave it unset
    // for the following tests.
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
    QCOMPARE(desk.app->workspace().status(), status);
}

void TestMainWindow::mappingEditorOpensInPlaceOfTheWindow() {
    Desk desk;
    QString title;
    QStringList headers;
    bool mainHidden = false;
    // The handler runs while the editor is open. It records whether the main window is hidden at
    // that moment and closes the editor with its "BBKapat" button.
    whenDialog([&](QWidget* dialog) {
        title = dialog->windowTitle();
        mainHidden = !desk.window->isVisible();
        auto* grid = dialog->findChild<QTableWidget*>("VLE");
        QVERIFY(grid);
        headers << grid->horizontalHeaderItem(0)->text() << grid->horizontalHeaderItem(1)->text();
        // More than 20 rows shows the grid was filled with the transfer fields, not just created.
        QVERIFY(grid->rowCount() > 20);
        dialog->findChild<QPushButton*>("BBKapat")->click();
    });
    // The title is compared right after trigger returns, so the editor ran and closed within this
    // call.
    desk.window->action("sbGonderilecekForm")->trigger();
    QCOMPARE(title, QString("Form Ayarla"));
    QVERIFY(mainHidden);
    QCOMPARE(headers, (QStringList{"Aktarılacak  Bilgi", "Aktarılacak  Yer"}));
    // After the editor closes, the main window is visible again.
    QVERIFY(desk.window->isVisible());
}

void TestMainWindow::setupAssistantIsOfferedAndItsPagesCountAtOnce() {
    Desk desk;
    QString question;
    QString title;
    QString result;
    // The first dialog is the setup question. The wizard's handler is registered inside it, before
    // Yes is clicked, so it is waiting when Yes opens the wizard.
    whenDialog([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        question = box->text();
        whenDialog([&](QWidget* d) {
            auto* wizard = qobject_cast<TFKurulumSihirbazi*>(d);
            QVERIFY(wizard);
            title = wizard->windowTitle();
            // The wizard starts with work in progress; next() is called only once it has finished,
            // up to 60 s later.
            QVERIFY(QTest::qWaitFor([&] { return !wizard->isWorking(); }, 60000));
            wizard->next();
            wizard->findChild<QRadioButton*>("RBMod4")->click(); // the hotel database
            wizard->next();
            // After two next() calls from the database page, the wizard must stand on the Gizlilik
            // page, where the retention spin box is set to 30.
            wizard->next();
            QCOMPARE(wizard->currentId(), int(TFKurulumSihirbazi::Gizlilik));
            wizard->findChild<QSpinBox*>("SEResimSuresi")->setValue(30);
            wizard->next();
            // Sent on the reading thread: the sample goes nowhere and says why.
            wizard->findChild<QPushButton*>("BBDeneme")->click();
            QVERIFY(QTest::qWaitFor([&] { return !wizard->isWorking(); }, 30000));
            result = wizard->resultLabel(TFKurulumSihirbazi::Deneme)->text();
            wizard->accept();
        });
        box->button(QMessageBox::Yes)->click();
    });
    desk.window->offerSetupAssistant();
    QCOMPARE(question, SetupAssistant::firstStartQuestion());
    QCOMPARE(title, QString("Kurulum Sihirbazı"));
    QCOMPARE(result, QString("Deneme aktarımı yapılamadı: Aktarılamadı ; Form veya Veritabanı "
                             "Tanımlanmamış !"));
    // The window holds what the pages wrote; the made-up guest was not stored.
    QCOMPARE(desk.app->dataModule().settings().imageRetentionDays, 30);
    // The trial guest sent by the wizard left no record in the list.
    QCOMPARE(desk.app->records().recordList().totalCount(), 0);
    QVERIFY(desk.window->action("sbKurulumSihirbazi"));
}

// One row accepts the connection dialog and one cancels it; only the accepted row may store
// anything.
void TestMainWindow::hotelConnectionIsWrittenOnlyOnTamam_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("Tamam") << true;
    QTest::newRow("İptal") << false;
}

// The same three boxes are filled in both rows; only accept() or reject() differs.
void TestMainWindow::hotelConnectionIsWrittenOnlyOnTamam() {
    QFETCH(bool, accept);
    Desk desk;
    QString title;
    whenDialog([&](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        dialog->findChild<QLineEdit*>("EdtSunucu")->setText("otel-sql");
        dialog->findChild<QLineEdit*>("EdtVeritabani")->setText("VORSEL");
        dialog->findChild<QLineEdit*>("EdtSifre")->setText("gizli;1");
        // The password holds a ';', the separator of the connection string, so the stored form
        // must quote it.
        accept ? dialog->accept() : dialog->reject();
    });
    desk.window->action("sbOtelBaglanti")->trigger();
    QCOMPARE(title, QString("Otel DB Bağlantısı"));
    // The string is read with an empty default, so an unwritten key compares as empty.
    const QString stored = desk.app->store().text("Vorsel Otel", "ConnectionStr", "");
    // The loaded settings must equal what the store holds in both rows, including the empty one
    // after İptal.
    QCOMPARE(desk.app->dataModule().settings().hotelConnectionStr, stored);
    if (!accept) {
        QVERIFY(stored.isEmpty());
        return;
    }
    // The stored value is not the plain password. revealConnectionString turns it back into the
    // full string, with "gizli;1" quoted because of its ';'.
    QVERIFY(!stored.contains("gizli"));
    QCOMPARE(desk.app->secrets().revealConnectionString(stored),
             QString("Driver=FreeTDS;Server=otel-sql;Database=VORSEL;Password=\"gizli;1\""));
}

void TestMainWindow::f3OpensTheGuestListWithAHotelConnection() {
    Desk desk;
    // A local host on port 1 is given, where the guest list's connection is expected to fail. The
    // test needs only the list's window, not a working database.
    desk.app->store().write("Vorsel Otel", "ConnectionStr",
                            "Driver=QPSQL;Host=127.0.0.1;Port=1;Database=x;User ID=x");
    desk.app->dataModule().reloadTransferTargets();
    // A status set beforehand lets the last compare show that F3 left the status line untouched.
    desk.app->workspace().ShowStatus("Önceki");
    QString name;
    QString title;
    // The list's window, or the error of its connect on top of it, which the
    // list's window answers by closing.
    whenDialog([&](QWidget* dialog) {
        // Searches every visible top-level dialog that holds a "DBGrid1" table, because the dialog
        // handed to the handler may be the error box in front of the list.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && qobject_cast<QDialog*>(w) &&
                w->findChild<QTableView*>("DBGrid1")) {
                name = w->objectName();
                title = w->windowTitle();
            }
        }
        // An error box is accepted. Any other dialog is the list itself and is rejected.
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            box->accept();
        else
            qobject_cast<QDialog*>(dialog)->reject();
    });
    QVERIFY(!desk.pressAndWait(Qt::Key_F3));
    QCOMPARE(name, QString("TFAktar"));
    QCOMPARE(title, QString("Profile Aktar"));
    QCOMPARE(desk.app->workspace().status(), QString("Önceki"));
}

void TestMainWindow::opensWithCaptionTabsAndStartState() {
    Desk desk;
    TFKimlikTara3& w = *desk.window;
    // The caption is compared both literally and against the application version, so a version
    // change fails one of the two.
    QCOMPARE(w.windowTitle(), QStringLiteral("Zenotra V2.2.1"));
    // The version is the build's, and the window system adds no name to the caption.
    QCOMPARE(w.windowTitle(), "Zenotra V" + QCoreApplication::applicationVersion());
    const QString appended = QGuiApplication::applicationDisplayName();
    // Passes when the display name equals the application name, or when the caption ends with it.
    QVERIFY2(appended == QCoreApplication::applicationName() || w.windowTitle().endsWith(appended),
             qPrintable(appended));
    ZenotraRibbon* ribbon = w.ribbon();
    QCOMPARE(ribbon->tabCount(), 3);
    QCOMPARE(ribbon->tabCaption(0), QStringLiteral("İşlemler"));
    QCOMPARE(ribbon->tabCaption(1), QStringLiteral("Tanımlamalar"));
    QCOMPARE(ribbon->tabCaption(2), QStringLiteral("Yardım"));
    // The ribbon opens on its first tab, İşlemler.
    QCOMPARE(ribbon->currentTab(), 0);
    QCOMPARE(w.action("SBTara")->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(w.action("SBKaydet")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    // Three toggles have a fixed start state: cbHizli and bbototani down, BBDosyadanSec up.
    QVERIFY(w.action("cbHizli")->isChecked());
    QVERIFY(w.action("bbototani")->isChecked());
    QVERIFY(!w.action("BBDosyadanSec")->isChecked());
    // Commands of parts not built yet are there, greyed, saying why.
    QVERIFY(!w.action("bbOnline")->isEnabled());
    QVERIFY(!w.action("bbOnline")->toolTip().isEmpty());
    QCOMPARE(w.action("LBAktar")->shortcut(), QKeySequence(Qt::Key_F3));
    QVERIFY(w.action("LBAktar")->isEnabled());
    auto* pages = w.findChild<QTabWidget*>("PC_Tarananlar");
    QVERIFY(pages);
    QCOMPARE(pages->tabText(0), QStringLiteral("Ön Yüz"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Arka Yüz"));
    QVERIFY(!pages->isTabVisible(2)); // "Debug" only with its setting
    QCOMPARE(w.findChild<QLabel*>("Label_EDIT_TCNO")->text(), QStringLiteral("TC Kimlik No"));
    QVERIFY(!desk.edit("EDIT_SERI")->isVisibleTo(&w));
    QVERIFY(desk.edit("EDIT_KIMLIKID")->isReadOnly());
    // A box the clerk types into shows the validator's colour.
    QTest::keyClicks(desk.edit("EDIT_SERINO"), "12A");
    QCOMPARE(desk.panel().text("EDIT_SERINO"), QStringLiteral("12A"));
    QCOMPARE(desk.edit("EDIT_SERINO")->palette().color(QPalette::Base),
             FieldPanel::warningColour());
    QTest::keyClick(desk.edit("EDIT_SERINO"), Qt::Key_Backspace);
    QCOMPARE(desk.edit("EDIT_SERINO")->palette().color(QPalette::Base), FieldPanel::normalColour());
}

void TestMainWindow::readFillsThePanelOffTheUiThread() {
    Desk desk;
    // The window keeps answering while the read works: a timer every 10 ms.
    int ticks = 0;
    // The timer ticks only while the test's event loop runs. More than 5 ticks of 10 ms during the
    // wait show that events were handled while the read worked.
    QTimer heartbeat;
    connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
    heartbeat.start(10);
    QVERIFY(desk.readPath(kData + "passport-1.png"));
    QVERIFY2(ticks > 5, "the window froze during the read");
    const QJsonObject truth = truthOf("passport-1");
    // Every field in the sample's JSON must match both the panel model and the line edit of the
    // same name.
    for (auto it = truth.begin(); it != truth.end(); ++it) {
        QCOMPARE(desk.panel().text(it.key()), it.value().toString());
        QCOMPARE(desk.edit(it.key())->text(), it.value().toString());
    }
    // The first record in a new database gets id 1.
    QCOMPARE(desk.edit("EDIT_KIMLIKID")->text(), QStringLiteral("1"));
    // After a read, the front view holds the page and is fitted to the view.
    QVERIFY(desk.window->view(int(ImageHolder::On))->hasImage());
    QVERIFY(desk.window->view(int(ImageHolder::On))->isFitted());
    QVERIFY(desk.window->statusBar()
                ->findChild<QLabel*>("StatusPanel1")
                ->text()
                .startsWith("Okuma tamamlandı."));
    // A read stores its record, so the list holds exactly one row.
    QCOMPARE(desk.app->records().recordList().rowCount(), 1);
}

void TestMainWindow::f2WithFileChoiceReadsTheChosenFile() {
    Desk desk;
    // With BBDosyadanSec down, F2 opens a file dialog instead of reading from a device. The
    // handler set up by chooseFile answers it.
    desk.toggle("BBDosyadanSec", true);
    chooseFile(kData + "passport-1.png");
    QVERIFY(desk.pressAndWait(Qt::Key_F2));
    QCOMPARE(desk.edit("EDIT_PASS_NO")->text(), QStringLiteral("JE8419895"));
}

void TestMainWindow::secondF2DuringAReadIsRefused() {
    Desk desk;
    // The spy is created before the first read starts, so it counts every finish from now on.
    QSignalSpy finished(&desk.app->reader(), &ReadRunner::finished);
    // The first read is started directly, so that F2 arrives while it is still running.
    QVERIFY(desk.app->reader().startRead(kData + "tr-id-front-1.png"));
    QSignalSpy status(&desk.app->workspace(), &DocumentWorkspace::statusChanged);
    desk.key(Qt::Key_F2);
    QVERIFY(status.count() >= 1);
    // The refused F2 is seen only in the status line, whose last message is the busy text.
    QCOMPARE(status.last().first().toString(), ReadingDriver::busyText());
    QVERIFY(finished.wait(120000));
    // Exactly one finish: the second F2 started no read of its own.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(desk.panel().text("EDIT_TCNO"),
             truthOf("tr-id-front-1").value("EDIT_TCNO").toString());
}

void TestMainWindow::typedValueIsSavedWithCtrlF2AndF5Clears() {
    Desk desk;
    QVERIFY(desk.readPath(kData + "passport-1.png"));
    QLineEdit* place = desk.edit("EDIT_DOGUMYERI");
    // Ctrl+A selects the whole box, so typing replaces the read value instead of appending to it.
    QTest::keyClick(place, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(place, "AMSTERDAM");
    QCOMPARE(desk.panel().text("EDIT_DOGUMYERI"), QStringLiteral("AMSTERDAM"));
    // Ctrl+F2 saves the panel into the record the read created; the list keeps one row and its
    // current row holds the typed place.
    desk.key(Qt::Key_F2, Qt::ControlModifier);
    const RecordListModel& list = desk.app->records().recordList();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.currentValue("DOGUMYERI").toString(), QStringLiteral("AMSTERDAM"));

    // F5 clears the boxes and the front view.
    desk.key(Qt::Key_F5);
    QVERIFY(desk.edit("EDIT_SOYADI")->text().isEmpty());
    QVERIFY(desk.edit("EDIT_DOGUMYERI")->text().isEmpty());
    QVERIFY(!desk.window->view(int(ImageHolder::On))->hasImage());
    // Double-click in the list shows the stored record again.
    auto* grid = desk.window->findChild<QTableView*>("DBGx");
    QCOMPARE(grid->model()->rowCount(), 1);
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QVERIFY2(grid->isEnabled() && cell.isValid(), qPrintable(QString::number(cell.height())));
    // A single click selects the row before the double click, which shows the stored record in the
    // panel again.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(desk.edit("EDIT_SOYADI")->text(), QStringLiteral("VISSER"));
    QCOMPARE(desk.edit("EDIT_DOGUMYERI")->text(), QStringLiteral("AMSTERDAM"));
}

void TestMainWindow::saveOnlyThenReRead() {
    Desk desk;
    // With bbSadeceKaydet down, a read stores only the page image: the type box says "Sadece
    // Kaydet !", the surname stays empty and the archived front file exists.
    desk.toggle("bbSadeceKaydet", true);
    QVERIFY(desk.readPath(kData + "tr-id-front-1.png"));
    QCOMPARE(desk.edit("EDIT_BELGETIPI")->text(), QStringLiteral("Sadece Kaydet !"));
    QVERIFY(desk.edit("EDIT_SOYADI")->text().isEmpty());
    QVERIFY(QFile::exists(desk.edit("EDIT_ONYUZ")->text()));
    desk.toggle("bbSadeceKaydet", false);
    // F6 reads the stored page again with the toggle up, and this time fills the fields.
    QVERIFY(desk.pressAndWait(Qt::Key_F6));
    QCOMPARE(desk.edit("EDIT_SOYADI")->text(),
             truthOf("tr-id-front-1").value("EDIT_SOYADI").toString());
}

void TestMainWindow::reReadAsANoArchiveTypeDeletesTheArchivedFile() {
    // Default settings, under which this test expects the identity card's front image not to be
    // kept.
    Desk desk(false);
    desk.toggle("bbSadeceKaydet", true);
    QVERIFY(desk.readPath(kData + "tr-id-front-1.png"));
    // The first read in save-only mode does archive the front page; the file is checked before the
    // re-read.
    const QString archived = desk.edit("EDIT_ONYUZ")->text();
    QVERIFY(QFile::exists(archived));
    desk.toggle("bbSadeceKaydet", false);
    // Once the re-read recognises NÜFUS CUZDANI, the image name is cleared from the panel and the
    // archived file is deleted.
    QVERIFY(desk.pressAndWait(Qt::Key_F6));
    QCOMPARE(desk.edit("EDIT_BELGETIPI")->text(), QStringLiteral("NÜFUS CUZDANI"));
    QCOMPARE(desk.edit("EDIT_ONYUZ")->text(), QString());
    // The second argument false fetches the program's open connection without opening it again. No
    // record may name a front or back image.
    QSqlQuery q(QSqlDatabase::database(desk.app->recordDatabase().connect(), false));
    QVERIFY(q.exec("SELECT COUNT(*) FROM KIMLIK WHERE ONYUZ <> '' OR ARKAYUZ <> ''"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(!QFile::exists(archived));
    // The archive folder must hold no file at all.
    QCOMPARE(QDir(desk.home.filePath("Archive")).entryList(QDir::Files), QStringList());
}

void TestMainWindow::imagePurgeDestroysTheTickedTypeAndNamesItsRecord() {
    Desk desk;
    QVERIFY(desk.readPath(kData + "passport-1.png"));
    const QString archived = desk.edit("EDIT_ONYUZ")->text();
    const QString type = desk.edit("EDIT_BELGETIPI")->text();
    QVERIFY(QFile::exists(archived));
    QVERIFY(!type.isEmpty());

    QString question;
    QString recordText;
    bool openShown = false;
    // The handler drives the purge dialog to its end while trigger is running.
    whenDialog([&](QWidget* w) {
        QCOMPARE(w->objectName(), QStringLiteral("ImagePurgeDialog"));
        auto* types = w->findChild<QListWidget*>("lwBelgeTurleri");
        auto* purge = w->findChild<QPushButton*>("btnImhaEt");
        // The passport's type is listed once the count is in, unticked.
        QListWidgetItem* item = nullptr;
        // The type's item appears only once its count has been loaded, so the lookup retries for
        // up to 20 s. MatchStartsWith is used because the item text begins with the type name.
        QTRY_VERIFY_WITH_TIMEOUT(
            (item = types->findItems(type, Qt::MatchStartsWith).value(0)) != nullptr, 20000);
        QCOMPARE(item->checkState(), Qt::Unchecked);
        // Purging is disabled until at least one type is ticked.
        QVERIFY(!purge->isEnabled());
        item->setCheckState(Qt::Checked);
        QVERIFY(purge->isEnabled());
        QVERIFY(w->findChild<QLabel*>("lbOzet")->text().contains(QStringLiteral("1 resmi")));
        // The confirmation handler is registered before the purge click, which opens that
        // question. Its text is kept to check that it names the type.
        answerMessageBox(QMessageBox::Yes, &question);
        QTest::mouseClick(purge, Qt::LeftButton);
        auto* open = w->findChild<QPushButton*>("btnTutanakAc");
        // The button that opens the purge record appears when the purge is done, up to 20 s later.
        QTRY_VERIFY_WITH_TIMEOUT(open->isVisible(), 20000);
        openShown = true;
        recordText = w->findChild<QLabel*>("lbTutanak")->text();
        QTest::mouseClick(w->findChild<QPushButton*>("btnKapat"), Qt::LeftButton);
    });
    desk.window->action("sbResimImha")->trigger();
    QVERIFY(openShown);
    QVERIFY2(question.contains(QStringLiteral("belge türleri ") + type), qPrintable(question));
    QVERIFY(!QFile::exists(archived));
    // The panel no longer names the destroyed file, so a save cannot bring it back.
    QCOMPARE(desk.edit("EDIT_ONYUZ")->text(), QString());
    // Exactly one "ImhaTutanagi-*.pdf" must exist in Config, and the label shown in the dialog
    // must name that file.
    const QStringList pdfs = QDir(desk.home.filePath("Config")).entryList({"ImhaTutanagi-*.pdf"});
    QCOMPARE(pdfs.size(), 1);
    QVERIFY2(recordText.contains(pdfs.first()), qPrintable(recordText));
}

void TestMainWindow::chooserAppearsWhenDetectionFailsAndItsChoiceReads() {
    Desk desk;
    // With automatic detection off, the read stops at the chooser dialog.
    desk.toggle("bbototani", false); // no automatic detection: the clerk chooses
    QString caption;
    int shownIndex = 0;
    bool showsPage = false;
    whenDialog([&](QWidget* chooser) {
        QCOMPARE(chooser->objectName(), QStringLiteral("TFKimlikSec"));
        caption = chooser->windowTitle();
        auto* list = chooser->findChild<QComboBox*>("cbKimlik");
        // The chooser opens with no type selected (-1) and shows the page that is being read.
        shownIndex = list->currentIndex();
        showsPage = chooser->findChild<ImageView*>("IMAGE_TEMP")->hasImage();
        // Choosing the identity card front and pressing SBOk lets the same read go on with that
        // type.
        list->setCurrentIndex(list->findText(QStringLiteral("TC Nüfus Cüzdanı-Ön Yüz")));
        QTest::mouseClick(chooser->findChild<QPushButton*>("SBOk"), Qt::LeftButton);
    });
    QVERIFY(desk.readPath(kData + "tr-id-front-1.png"));
    QCOMPARE(caption, QStringLiteral("Kimlik Seçimi"));
    QCOMPARE(shownIndex, -1);
    QVERIFY(showsPage);
    QCOMPARE(desk.edit("EDIT_TCNO")->text(),
             truthOf("tr-id-front-1").value("EDIT_TCNO").toString());
}

void TestMainWindow::passwordGuardsTheDefinitionsTab_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed"); // empty: "Vazgeç"
    QTest::addColumn<bool>("opens");
    // Rows cover no password, the right password, the same password in other letter case, and
    // cancelling. Letter case matters, so "resepsiyon" is refused.
    QTest::newRow("no password set") << QString() << QString() << true;
    QTest::newRow("right password") << "Resepsiyon"
                                    << "Resepsiyon" << true;
    QTest::newRow("other letter case") << "Resepsiyon"
                                       << "resepsiyon" << false;
    QTest::newRow("cancelled") << "Resepsiyon" << QString() << false;
}

void TestMainWindow::passwordGuardsTheDefinitionsTab() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    Desk desk;
    // The password is stored in the settings before the tab is clicked, and the click asks for it.
    if (!stored.isEmpty())
        desk.app->store().write("Common", "Admin Sifre", stored);
    QString error;
    if (!stored.isEmpty()) {
        // The handler checks that the box has focus and hides what is typed, then cancels with
        // BBVazgec or types the password and presses Return.
        whenDialog([typed](QWidget* w) {
            QCOMPARE(w->objectName(), QStringLiteral("TFSifreSor"));
            auto* box = w->findChild<QLineEdit*>("EditSifre");
            QVERIFY(box->hasFocus() || w->focusWidget() == box);
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            if (typed.isEmpty()) {
                QTest::mouseClick(w->findChild<QPushButton*>("BBVazgec"), Qt::LeftButton);
                return;
            }
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Return);
        });
        if (!opens)
            QTimer::singleShot(50, [&error] { answerMessageBox(QMessageBox::Ok, &error); });
    }
    ZenotraRibbon* ribbon = desk.window->ribbon();
    QTabBar* tabs = ribbon->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    // A refused or cancelled password leaves the ribbon on tab 0, and the tab bar must agree with
    // the ribbon.
    QCOMPARE(ribbon->currentTab(), opens ? 1 : 0);
    QCOMPARE(tabs->currentIndex(), ribbon->currentTab());
    if (!opens)
        QTRY_COMPARE(error, QStringLiteral("Yetki Şifreniz Hatalı"));
}

void TestMainWindow::viewCommandsCropTurnAndFit() {
    Desk desk;
    QVERIFY(desk.readPath(kData + "tr-id-front-1.png"));
    ImageView* view = desk.window->view(int(ImageHolder::On));
    const QString archive = desk.edit("EDIT_ONYUZ")->text();
    // The size of the archived file before any command, so later steps can show which commands
    // change the file.
    const QSize before = QImage(archive).size();
    QVERIFY(before.isValid());

    // Wheel zoom leaves the fit; "Ekrana Sığdır" fits again.
    QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    QVERIFY(!view->isFitted());
    desk.window->action("SBZoom")->trigger();
    QVERIFY(view->isFitted());

    // A rubber band in the view selects image pixels; "Resmi Kırp" keeps them and
    // writes them over the archived file.
    const QRect area = view->viewport()->rect();
    // A drag from 80×50 above-left to 80×50 below-right of the centre spans 160×100 viewport
    // pixels. The selection is kept in image pixels, so its size depends on the view's scale.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, area.center() - QPoint(80, 50));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, area.center() + QPoint(80, 50));
    const QRect selection = view->selection();
    QVERIFY(!selection.isEmpty());
    // The view's selection must also be held by the workspace as the front selection.
    QCOMPARE(desk.app->workspace().frontSelection(), selection);
    desk.window->action("sbCrop")->trigger();
    // Crop shrinks both the held image and the archived file to the selection's size.
    QCOMPARE(desk.app->workspace().image(ImageHolder::On).size(), selection.size());
    QCOMPARE(QImage(archive).size(), selection.size());

    // "Resmi Döndür" turns the view only.
    desk.window->action("SBRotate")->trigger();
    // Rotate swaps the held image's sides, so 300×200 becomes 200×300, while the archived file
    // keeps the cropped size.
    QCOMPARE(desk.app->workspace().image(ImageHolder::On).size(), selection.size().transposed());
    QCOMPARE(QImage(archive).size(), selection.size());
}

void TestMainWindow::badImageShowsAnErrorAndTheWindowStaysUsable() {
    Desk desk;
    // A file with a .png name but text content, so decoding the image fails.
    const QString broken = desk.home.filePath("bozuk.png");
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is no picture");
    f.close();
    QString error;
    // The error box's handler is registered before the read starts, and the box's text is kept.
    answerMessageBox(QMessageBox::Ok, &error);
    QSignalSpy finished(&desk.app->reader(), &ReadRunner::finished);
    QVERIFY(desk.app->reader().startRead(broken));
    QVERIFY(finished.wait(120000));
    // The read reports failure and stores no record.
    QVERIFY(!finished.first().first().toBool());
    QVERIFY(!error.isEmpty());
    QCOMPARE(desk.app->records().recordList().rowCount(), 0);
    // Still usable: the next read works.
    QVERIFY(desk.readPath(kData + "passport-1.png"));
    QCOMPARE(desk.edit("EDIT_SOYADI")->text(), QStringLiteral("VISSER"));
}

void TestMainWindow::closingQuestionKeepsEverythingOnNo() {
    Desk desk;
    QString question;
    // Answering No to F11's closing question must keep the window open and the engine loaded,
    // which the read after it proves.
    answerMessageBox(QMessageBox::No, &question);
    desk.key(Qt::Key_F11);
    QTRY_COMPARE(question, QStringLiteral("Program kapatılacak ; Emin misiniz ?"));
    QVERIFY(desk.window->isVisible());
    // The engine is still there.
    QVERIFY(desk.readPath(kData + "passport-1.png"));
    QCOMPARE(desk.edit("EDIT_PASS_NO")->text(), QStringLiteral("JE8419895"));
}

void TestMainWindow::f4PreviewsTheCardAndDesignOpensTheDesignerOnce() {
    Desk desk;
    // The record is inserted directly into the table, so the panel stays empty and F4 has nothing
    // to print.
    desk.app->records().insert({QStringLiteral("ADI")}, {QStringLiteral("Ayşe")});
    // Nothing in the panel: nothing to print, and the clerk is told so.
    QString said;
    answerMessageBox(QMessageBox::Ok, &said);
    desk.key(Qt::Key_F4);
    QTRY_COMPARE(said, RegistrationCard::nothingShownText());
    // ShowRecord fills the panel from the current record, after which F4 has a card to print.
    desk.app->recordBinding().ShowRecord();
    QStringList shown;
    // Each handler handles one dialog, so a new one is registered before each of the three
    // commands. The reject is queued, so it runs once the dialog's own event loop is running.
    auto closeNext = [&shown] {
        whenDialog([&shown](QWidget* dialog) {
            shown << dialog->objectName();
            QVERIFY(dialog->objectName() != QLatin1String("CardPreview") ||
                    qobject_cast<QPrintPreviewDialog*>(dialog));
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
    };
    closeNext();
    desk.key(Qt::Key_F4);
    QTRY_COMPARE(shown.size(), 1);
    closeNext();
    desk.window->action(QStringLiteral("SBYazdirDesign"))->trigger();
    QTRY_COMPARE(shown.size(), 2);
    closeNext();
    desk.key(Qt::Key_F4);
    // The order must be preview, designer, preview. The designer leaves the card form at
    // Forms/RegCard.frx.
    QTRY_COMPARE(shown, QStringList({"CardPreview", "CardDesigner", "CardPreview"}));
    QVERIFY(QFileInfo::exists(desk.home.filePath(QStringLiteral("Forms/RegCard.frx"))));
}

void TestMainWindow::closingOnYesOnlyReleasesEngineSocketAndLock_data() {
    // Only Yes may close; No and Cancel must both leave everything as it was.
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::newRow("No") << QMessageBox::No;
    QTest::newRow("Cancel") << QMessageBox::Cancel;
    QTest::newRow("Yes") << QMessageBox::Yes;
}

void TestMainWindow::closingOnYesOnlyReleasesEngineSocketAndLock() {
    QFETCH(QMessageBox::StandardButton, button);
    const bool closes = button == QMessageBox::Yes;
    QTemporaryDir tmp;
    // The user's private runtime folder (a temporary folder is the user's alone).
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder is pointed at a temporary folder, and the channel's socket and lock are
    // created there. The old value is put back at the end.
    qputenv("XDG_RUNTIME_DIR", tmp.path().toUtf8());
    // Outlives the window, as in the program.
    std::unique_ptr<InstanceChannel> channel =
        AppContext::makeInstanceChannel(TFKimlikTara3::windowClass(), tmp.path() + "/program/");
    Desk desk;
    // Becoming the first instance creates the two "TFKimlikTara3-*" files that the count looks
    // for. QDir::System is needed so that the socket is listed.
    QVERIFY(channel->tryBecomeFirst());
    desk.session->listen(*channel);
    auto files = [&tmp] {
        return QDir(tmp.path()).entryList({"TFKimlikTara3-*"}, QDir::System | QDir::Files).size();
    };
    QCOMPARE(files(), 2); // the socket and the lock
    QVERIFY(desk.app->engineLoader().loaded());

    QString question;
    answerMessageBox(button, &question);
    desk.key(Qt::Key_F11);
    QTRY_COMPARE(question, QStringLiteral("Program kapatılacak ; Emin misiniz ?"));
    // The window is hidden only on Yes. On Yes, the socket, the lock and the loaded engine are all
    // released; otherwise all three remain.
    QTRY_COMPARE(desk.window->isVisible(), !closes);
    QCOMPARE(files(), closes ? 0 : 2);
    QCOMPARE(desk.app->engineLoader().loaded(), !closes);
    if (!closes) {
        // Hand-offs still come through.
        QLocalSocket socket;
        QByteArray answer;
        connect(&socket, &QLocalSocket::readyRead, this, [&] { answer += socket.readAll(); });
        // The filter keeps only names with no dot after their last hyphen, so a name with an
        // extension after the hyphen is passed over. value(0) is the first match, or an empty name
        // if none matches.
        socket.connectToServer(tmp.path() + "/" +
                               QDir(tmp.path())
                                   .entryList({"TFKimlikTara3-*"}, QDir::System)
                                   .filter(QRegularExpression("-[^.]*$"))
                                   .value(0));
        // A hand-off of a file that does not exist must still be answered with "R".
        socket.write(HandOffPayload::encode(tmp.path() + "/yok.png"));
        QTRY_COMPARE(answer, QByteArray("R"));
    }
    // A null value means the variable was unset before, so it is removed again rather than set to
    // empty.
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

namespace {

// Stores `surnames` as today's records; the first `yesterday` of them are
// moved to the day before. Leaves the list refreshed.
void storeRecords(Desk& desk, const QStringList& surnames, int yesterday = 0) {
    // Each surname is stored with ADI "AD". Ids count up from 1 in a new database, so "KIMLIKID <=
    // yesterday" moves the first `yesterday` records. With {"ESKİ","IŞIK","ŞAHİN","YILDIZ"} and 1,
    // ESKİ moves to yesterday; with 0, no row moves.
    RecordTable& records = desk.app->records();
    for (const QString& s : surnames)
        records.insert({QStringLiteral("ADI"), QStringLiteral("SOYADI")},
                       {QStringLiteral("AD"), s});
    QSqlQuery q(QSqlDatabase::database(desk.app->recordDatabase().connect(), false));
    q.prepare(QStringLiteral("UPDATE KIMLIK SET TARIH = ? WHERE KIMLIKID <= ?"));
    // The date is written as text at yesterday's midnight, with milliseconds, in the format this
    // UPDATE gives TARIH.
    q.addBindValue(QDate::currentDate().addDays(-1).startOfDay().toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    q.addBindValue(yesterday);
    QVERIFY(q.exec());
    // Refreshing makes the list model pick up the inserts and the moved dates.
    records.RefreshRecordList();
}

} // namespace

void TestMainWindow::recordListStartsOnTheDaySearchesAndColours() {
    Desk desk;
    RecordGrid* grid = desk.window->recordGrid();
    QVERIFY(grid);
    // The grid's table is the "DBGx" view that other tests click. SOYADI is among the columns
    // shown and SERI is not.
    QCOMPARE(grid->table()->objectName(), QStringLiteral("DBGx"));
    QCOMPARE(grid->searchRow()->placeholderText(),
             QStringLiteral("Arama yapmak için buraya yazınız"));
    QVERIFY(grid->isColumnShown("SOYADI"));
    QVERIFY(!grid->isColumnShown("SERI"));
    storeRecords(desk, {"ESKİ", "IŞIK", "ŞAHİN", "YILDIZ"}, 1);
    const RecordListModel& list = desk.app->records().recordList();
    // Four records are stored, but the list opens filtered to today, so only three rows show.
    QCOMPARE(list.rowCount(), 3); // the day filter of the first show holds
    auto* status = desk.window->findChild<QLabel*>("StatusPanel1");

    // Typed letter by letter (the test's key table knows ASCII only).
    for (const QChar c : QStringLiteral("ışı"))
        grid->searchRow()->insert(c);
    // The search "ışı" finds only IŞIK, so dotless and dotted i are matched by Turkish case rules.
    // The status shows 4 stored and 1 listed.
    QTRY_COMPARE(list.rowCount(), 1);
    QCOMPARE(grid->footer()->text(), QStringLiteral("1"));
    QVERIFY(status->text().endsWith(QStringLiteral("Kayıt Sayısı:4 Listelenen :1")));
    QCOMPARE(list.currentValue("SOYADI").toString(), QStringLiteral("IŞIK"));

    // Yesterday's record is found once the heading filter on TARIH is cleared.
    grid->searchRow()->clear();
    QTest::keyClicks(grid->searchRow(), "esk");
    // "esk" finds nothing while the TARIH filter hides yesterday's ESKİ. Clearing that filter from
    // the heading popup lists it.
    QTRY_COMPARE(grid->footer()->text(), QStringLiteral("0"));
    QWidget* popup = grid->openFilter("TARIH");
    QVERIFY(popup);
    QTest::mouseClick(popup->findChild<QPushButton*>("DBGxFilterClear"), Qt::LeftButton);
    QCOMPARE(list.rowCount(), 1);
    QVERIFY(status->text().endsWith(QStringLiteral("Kayıt Sayısı:4 Listelenen :1")));

    // Fresh records are never sent: yellow once the toggle is down.
    const QModelIndex cell = list.index(0, 0);
    // Before the colour toggle, the row has no background.
    QVERIFY(!list.data(cell, Qt::BackgroundRole).isValid());
    desk.toggle("bbAktarRenkli", true);
    // The toggle colours never-sent rows yellow, and a freshly stored record has never been sent.
    QCOMPARE(list.data(list.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));

    // A date is found as the list shows it: yesterday's record by its day.
    grid->searchRow()->clear();
    // Dates are searched in the dd.MM.yyyy form the list shows, so yesterday's date finds ESKİ.
    QTest::keyClicks(grid->searchRow(),
                     QDate::currentDate().addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
    QTRY_COMPARE(grid->footer()->text(), QStringLiteral("1"));
    QCOMPARE(list.currentValue("SOYADI").toString(), QStringLiteral("ESKİ"));
}

void TestMainWindow::heldArrowKeysShowTheRecordOnceTheyRest() {
    Desk desk;
    storeRecords(desk, {"BİR", "İKİ", "ÜÇ", "DÖRT", "BEŞ"});
    QTableView* table = desk.window->recordGrid()->table();
    table->setFocus();
    // The rows are BİR, İKİ, ÜÇ, DÖRT, BEŞ, and row 4 is BEŞ. Three Up presses end on row 1, İKİ.
    table->selectRow(4);
    QSignalSpy shown(&desk.app->workspace(), &DocumentWorkspace::fitRequested);
    // A held key: repeated presses and releases marked as repeats, then the
    // real release.
    for (int i = 0; i < 3; ++i) {
        // Only the first press is a fresh press; the next two and every release in between are
        // marked as auto-repeat, which is what a held key sends.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(table, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(table, &release);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(table, &release);
    // No view has been fitted yet right after the real release; the record is shown only once the
    // keys have rested.
    QCOMPARE(shown.count(), 0);
    QTRY_COMPARE(desk.panel().text("EDIT_SOYADI"), QStringLiteral("İKİ"));
    // Waiting twice the settle time lets any delayed show happen. Exactly two fits follow: one
    // show, with each of the two views fitted once.
    QTest::qWait(2 * RecordGrid::kKeySettleMs);
    QCOMPARE(shown.count(), 2); // one record shown: each of the two views fitted once
}

void TestMainWindow::trialTransferListsTheSelectedRecord() {
    Desk desk;
    // The same unreachable hotel connection as the guest list test, so "Gönder" later ends in a
    // failing connect.
    desk.app->store().write("Vorsel Otel", "ConnectionStr",
                            "Driver=QPSQL;Host=127.0.0.1;Port=1;Database=x;User ID=x");
    desk.app->dataModule().reloadTransferTargets();
    storeRecords(desk, {"BİR", "İKİ", "ÜÇ"});
    QTableView* table = desk.window->recordGrid()->table();
    auto* action = desk.window->findChild<QAction*>("SBDenemeAktarimi");
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Deneme Aktarımı"));
    // Listed among the table's actions, the trial transfer is offered in the row's menu.
    QVERIFY(table->actions().contains(action)); // offered in the row menu

    const RecordListModel& list = desk.app->records().recordList();
    const int soyadi = RecordSchema::indexOf(QStringLiteral("SOYADI"));
    // Rows 2 and 0 are tried in that order, so the listing follows the selection rather than a
    // fixed row.
    for (int row : {2, 0}) {
        table->selectRow(row);
        const QString surname = table->model()->index(row, soyadi).data().toString();
        QString title;
        QString listing;
        whenDialog([&](QWidget* dialog) {
            title = dialog->windowTitle();
            auto* text = dialog->findChild<QPlainTextEdit*>("Listing");
            QVERIFY(text);
            listing = text->toPlainText();
            dialog->findChild<QPushButton*>("BBKapat")->click();
        });
        action->trigger();
        QCOMPARE(title, QStringLiteral("Deneme Aktarımı"));
        // The listing must hold a line "SOYAD: " followed by the selected row's surname, with line
        // breaks on both sides.
        QVERIFY2(listing.contains(QStringLiteral("\nSOYAD: ") + surname + u'\n'),
                 qPrintable(listing));
        // The record listed is the one shown; nothing was sent or counted.
        QCOMPARE(desk.panel().text("EDIT_SOYADI"), surname);
        QCOMPARE(list.currentRow(), row);
    }
    // The trial sent nothing, so no record has an AKTARILDI value above 0.
    QSqlQuery counted(QSqlDatabase::database(desk.app->recordDatabase().connect(), false));
    QVERIFY(counted.exec(QStringLiteral("SELECT COUNT(*) FROM KIMLIK WHERE AKTARILDI > 0")));
    QVERIFY(counted.next());
    QCOMPARE(counted.value(0).toInt(), 0);

    // "Gönder" sends the record shown as "Aktar" does: here into the guest
    // list, whose connect fails (the list closes after its error).
    QString guestList;
    // The trial dialog's "Gönder" opens the guest list. The inner handler is registered after the
    // click and records the list's name, then answers whichever dialog is on top.
    whenDialog([&](QWidget* dialog) {
        dialog->findChild<QPushButton*>("BBGonder")->click();
        whenDialog([&](QWidget* next) {
            // The guest list's own window (the main window holds it as a child too).
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && qobject_cast<QDialog*>(w) &&
                    w->findChild<QTableView*>("DBGrid1"))
                    guestList = w->objectName();
            }
            if (auto* box = qobject_cast<QMessageBox*>(next))
                box->accept();
            else
                qobject_cast<QDialog*>(next)->reject();
        });
    });
    // The spy is created before the trigger, because the send runs through the reader and finishes
    // on its own.
    QSignalSpy finished(&desk.app->reader(), &ReadRunner::finished);
    action->trigger();
    QVERIFY(finished.wait(120000));
    QCOMPARE(guestList, QStringLiteral("TFAktar"));
}

namespace {

// Drags across `area` (page pixels) in `view`, as the clerk draws the rubber band.
void selectArea(ImageView* view, const QRect& area) {
    QWidget* port = view->viewport();
    // The corners are given in page pixels and mapped to viewport points. The far corner is
    // left+width and top+height, so QRect(462,250,538,44) ends at (1000,294) and not at QRect's
    // bottomRight (999,293).
    const QPoint from = view->mapFromScene(QPointF(area.topLeft()));
    const QPoint to =
        view->mapFromScene(QPointF(area.left() + area.width(), area.top() + area.height()));
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
}

// A move carries no button of its own; a press or release names the left button. `held` gives the
// buttons down after the event.
void sendMouse(QWidget* port, QEvent::Type type, QPoint local, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(local), QPointF(port->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &event);
}

// Presses inside the selection of `view` and lets go over `target`; the view
// keeps the mouse all the way, as it does on a desktop.
void dragOnto(ImageView* view, QWidget* target) {
    QWidget* port = view->viewport();
    const QPoint start = view->mapFromScene(QPointF(view->selection().center()));
    // The target's centre is turned into viewport coordinates through global coordinates, because
    // the box and the view have different parents.
    const QPoint end = port->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    sendMouse(port, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // One move to the midpoint and one to the end, so the view sees the drag go past its start
    // before the release.
    sendMouse(port, QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
    sendMouse(port, QEvent::MouseMove, end, Qt::LeftButton);
    // The release names the left button but holds none, as a real release does.
    sendMouse(port, QEvent::MouseButtonRelease, end, Qt::NoButton);
}

} // namespace

void TestMainWindow::definesACustomTypeByDraggingAndReadsTheNextPage() {
    Desk desk;
    DefinitionSession& definition = desk.app->definitionSession();
    QVERIFY(desk.readPath(kData + "tr-chip-front-1.png"));
    // The three boxes are emptied so that their later values can come only from the dragged areas.
    for (const char* box : {"EDIT_ADI", "EDIT_SOYADI", "EDIT_TCNO"})
        desk.panel().setText(QString::fromLatin1(box), QString());

    // "Form Tanıt Aktif" asks for the type; a new name is typed.
    bool showsPage = true;
    // The chooser is editable, so typing a new name, EHLIYET, creates a type. For a new type the
    // chooser does not show the page.
    whenDialog([&](QWidget* chooser) {
        QCOMPARE(chooser->objectName(), QStringLiteral("TFKimlikSec"));
        showsPage = chooser->findChild<ImageView*>("IMAGE_TEMP")->isVisible();
        auto* list = chooser->findChild<QComboBox*>("cbKimlik");
        QVERIFY(list->isEditable());
        list->setEditText(QStringLiteral("EHLIYET"));
        QTest::mouseClick(chooser->findChild<QPushButton*>("SBOk"), Qt::LeftButton);
    });
    desk.window->action("bbTanit")->trigger();
    QVERIFY(definition.definitionMode());
    QVERIFY(desk.window->action("bbTanit")->isChecked());
    QVERIFY(!showsPage);
    // The new type's name gets the side of the page added: "EHLIYET-Ön Yüz".
    QCOMPARE(desk.app->workspace().documentTypeName(), QStringLiteral("EHLIYET-Ön Yüz"));
    QTRY_VERIFY(desk.edit("ERef")->isVisible());

    // Each area of the sample page (the card's top-left corner at 118,118) is
    // dragged onto its box; the reference word "KARTI" of the title onto ERef.
    ImageView* view = desk.window->view(int(ImageHolder::On));
    const QList<QPair<QString, QRect>> areas = {{"EDIT_TCNO", QRect(462, 250, 538, 44)},
                                                {"EDIT_SOYADI", QRect(462, 332, 538, 48)},
                                                {"EDIT_ADI", QRect(462, 414, 538, 50)},
                                                {"ERef", QRect(845, 155, 123, 40)}};
    const QJsonObject sample = truthOf("tr-chip-front-1");
    bool highlighted = false;
    // Records whether the highlight frame was visible whenever a box was highlighted during the
    // drags.
    connect(&definition, &DefinitionSession::highlightChanged, this, [&] {
        if (!definition.highlightedBox().isEmpty())
            highlighted = desk.window->findChild<QWidget*>("HighlightFrame")->isVisible();
    });
    for (const auto& [box, area] : areas) {
        selectArea(view, area);
        QVERIFY(!view->selection().isEmpty());
        // The area the session remembered for the selection, taken before the drop, to compare
        // with what gets written.
        const QString recorded = definition.rememberedArea();
        QSignalSpy dropped(&definition, &DefinitionSession::dropFinished);
        // Only the reference drop asks a question, and Yes is registered before the drag that
        // causes it.
        if (box == "ERef")
            answerMessageBox(QMessageBox::Yes);
        dragOnto(view, desk.edit(box));
        QVERIFY(dropped.wait(60000));
        // Each completed drop clears the selection.
        QVERIFY(view->selection().isNull());
        const IniFile layouts =
            desk.app->store().readFile(desk.home.filePath("Config/KimlikTanim.cfg"));
        // The layout file is read again after each drop, so each area is seen written as soon as
        // it is dropped.
        const QString written = layouts.value("EHLIYET-Ön Yüz", box).value_or(QString());
        if (box != "ERef") {
            QCOMPARE(desk.edit(box)->text(), sample.value(box).toString());
            QCOMPARE(written, recorded);
        } else {
            // The reference area starts where its line of the page starts.
            QCOMPARE(written.section(u',', 0, 0), recorded.section(u',', 0, 0));
            QCOMPARE(written.section(u',', 2), recorded.section(u',', 2));
        }
        // The status line names the type, the box and the written area after each drop.
        QCOMPARE(desk.app->workspace().status(), "EHLIYET-Ön Yüz formunda " + box +
                                                     " alanı koordinatları " + written +
                                                     " olarak ayarlandı.");
    }
    QVERIFY(highlighted);
    QCOMPARE(desk.edit("ERef")->text(), QStringLiteral("KARTI"));
    const IniFile layouts =
        desk.app->store().readFile(desk.home.filePath("Config/KimlikTanim.cfg"));
    // The layout's keys keep the order in which the areas were dropped.
    QCOMPARE(layouts.keys("EHLIYET-Ön Yüz"),
             (QStringList{"EDIT_TCNO", "EDIT_SOYADI", "EDIT_ADI", "ERef"}));
    // The reference word read from the page is stored under the type's name.
    QCOMPARE(desk.app->store().text("Kimlik Ref Alanlari", "EHLIYET-Ön Yüz", QString()),
             QStringLiteral("KARTI"));

    // Triggering bbTanit again ends definition mode and hides ERef.
    desk.window->action("bbTanit")->trigger();
    QVERIFY(!definition.definitionMode());
    QVERIFY(!desk.edit("ERef")->isVisible());

    // Another person's card of the type, lying 150 pixels lower on the glass.
    DocumentSpec spec;
    // Seed 2 makes another person's card of the same kind.
    spec.kind = DocumentKind::TurkishChipFront;
    spec.seed = 2;
    const GeneratedDocument next = DocumentGenerator::render(spec);
    QVERIFY2(next.error.isEmpty(), qPrintable(next.error));
    // The card is drawn 150 pixels down on a white page 150 pixels taller, so reading it must
    // still find the type and shift the areas.
    QImage lower(next.image.width(), next.image.height() + 150, QImage::Format_RGB32);
    lower.fill(Qt::white);
    QPainter(&lower).drawImage(0, 150, next.image);
    const QString path = desk.home.filePath("ehliyet-2.png");
    QVERIFY(lower.save(path));
    QVERIFY(desk.readPath(path));
    QCOMPARE(desk.app->workspace().documentTypeName(), QStringLiteral("EHLIYET-Ön Yüz"));
    for (const char* box : {"EDIT_TCNO", "EDIT_SOYADI", "EDIT_ADI"})
        QCOMPARE(desk.edit(box)->text(), next.fields.value(QString::fromLatin1(box)));
    // The type box shows the type's name without its side, "EHLIYET-".
    QCOMPARE(desk.edit("EDIT_BELGETIPI")->text(), QStringLiteral("EHLIYET-"));
}

namespace {

// `where` is pasted into the SQL as it stands. The result is -1 when the query fails or returns no
// row, so a failure never looks like a count.
int recordCount(Desk& desk, const QString& where = QStringLiteral("1=1")) {
    QSqlQuery q(QSqlDatabase::database(desk.app->recordDatabase().connect(), false));
    if (!q.exec("SELECT COUNT(*) FROM KIMLIK WHERE " + where) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Returns "<yok>" when the query fails or finds no record, so a missing record is told apart from
// an empty column.
QString stored(Desk& desk, const QString& column, const QString& id) {
    QSqlQuery q(QSqlDatabase::database(desk.app->recordDatabase().connect(), false));
    if (!q.exec("SELECT " + column + " FROM KIMLIK WHERE KIMLIKID = " + id) || !q.next())
        return QStringLiteral("<yok>");
    return q.value(0).toString();
}

// The file a record's image column names (new records name it relative to the
// archive folder).
QString storedImage(Desk& desk, const QString& column, const QString& id) {
    // Relative names are resolved against the archive folder of the current settings, so they
    // compare with the full path shown in the panel.
    return ArchivePath::of(desk.app->dataModule().settings()).resolved(stored(desk, column, id));
}

// Double-clicks row `row` of the record list, as the clerk shows a record.
void showRow(Desk& desk, int row) {
    auto* grid = desk.window->findChild<QTableView*>("DBGx");
    // Column 1 is used as the cell to click; QVERIFY returns when the row is not laid out.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QVERIFY(cell.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void openPage(Desk& desk, int page) {
    // Page 0 is the front page and page 1 the back page.
    desk.window->findChild<QTabWidget*>("PC_Tarananlar")->setCurrentIndex(page);
}

} // namespace

void TestMainWindow::readWithTheBackPageOpenKeepsTheSavedPassport() {
    Desk desk;
    QVERIFY(desk.readPath(kData + "passport-1.png"));
    const QString passport = desk.edit("EDIT_KIMLIKID")->text();
    const QString passportImage = desk.edit("EDIT_ONYUZ")->text();
    const QString idNo = desk.edit("EDIT_PASS_IDNO")->text();
    // The clerk looks at the back page, then reads the next guest's card.
    openPage(desk, 1);
    QVERIFY(desk.readPath(kData + "german-id-1.png"));
    QCOMPARE(recordCount(desk), 2);
    const QString card = desk.edit("EDIT_KIMLIKID")->text();
    QVERIFY(card != passport);
    QCOMPARE(stored(desk, "PASS_NO", passport), QStringLiteral("JE8419895"));
    QCOMPARE(storedImage(desk, "ONYUZ", passport), passportImage);
    // The passport's back image stays empty and its front file keeps its name.
    QCOMPARE(stored(desk, "ARKAYUZ", passport), QString());
    QVERIFY(storedImage(desk, "ONYUZ", card) != passportImage);
    // The card's id number is compared only when the passport had one.
    if (!idNo.isEmpty())
        QVERIFY(stored(desk, "PASS_IDNO", card) != idNo);
    // A read switches back to the front page.
    QCOMPARE(desk.window->findChild<QTabWidget*>("PC_Tarananlar")->currentIndex(), 0);
}

void TestMainWindow::theShownRecordIsPrintedSavedAndReReadWhereverTheListMoved() {
    Desk desk;
    QVERIFY(desk.readPath(kData + "passport-1.png"));
    const QString passport = desk.edit("EDIT_KIMLIKID")->text();
    desk.key(Qt::Key_F5);
    QVERIFY(desk.readPath(kData + "german-id-1.png"));
    QCOMPARE(recordCount(desk), 2);
    desk.key(Qt::Key_F5);
    // After F5, showing row 0 brings back the passport, the first record stored.
    showRow(desk, 0);
    QCOMPARE(desk.edit("EDIT_KIMLIKID")->text(), passport);
    // A reload of the list moves its selection to the last row, the other guest.
    desk.toggle("bbSilinenler", true);
    QVERIFY(desk.app->records().recordList().currentId() != passport.toLongLong());

    // F4 previews the card of the guest on screen (its PDF is named by the record).
    QString pdfName;
    // The preview's PDF export opens a save dialog whose name box holds the proposed name. Both
    // dialogs are then rejected through queued calls.
    whenDialog([&](QWidget* preview) {
        QCOMPARE(preview->objectName(), QStringLiteral("CardPreview"));
        whenDialog([&](QWidget* save) {
            if (auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                pdfName = name->text();
            QMetaObject::invokeMethod(save, "reject", Qt::QueuedConnection);
        });
        preview->findChild<QAction*>(QStringLiteral("PdfExport"))->trigger();
        QMetaObject::invokeMethod(preview, "reject", Qt::QueuedConnection);
    });
    desk.key(Qt::Key_F4);
    // The PDF is named by the shown record's id, so id 1 gives "KayitKarti-1.pdf".
    QTRY_COMPARE(pdfName, "KayitKarti-" + passport + ".pdf");

    // Ctrl+F2 updates the guest on screen.
    QLineEdit* place = desk.edit("EDIT_DOGUMYERI");
    QTest::keyClick(place, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(place, "AMSTERDAM");
    // Ctrl+F2 updates the passport's record; no third record appears.
    desk.key(Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(recordCount(desk), 2);
    QCOMPARE(stored(desk, "DOGUMYERI", passport), QStringLiteral("AMSTERDAM"));

    // F6 reads the same guest again, into the same record, after asking.
    const QString before = desk.edit("EDIT_ONYUZ")->text();
    QVERIFY(QFile::exists(before));
    QString question;
    // F6 on a shown record asks first, and Yes is registered beforehand.
    answerMessageBox(QMessageBox::Yes, &question);
    QVERIFY(desk.pressAndWait(Qt::Key_F6));
    QCOMPARE(question, ReadingDriver::reReadQuestion());
    QCOMPARE(recordCount(desk), 2);
    QCOMPARE(desk.edit("EDIT_KIMLIKID")->text(), passport);
    const QString after = storedImage(desk, "ONYUZ", passport);
    // The re-read writes a new image file and deletes the old one. The record keeps its id and
    // names the new file.
    QVERIFY(after != before && QFile::exists(after));
    QVERIFY(!QFile::exists(before));
    QCOMPARE(QDir(QFileInfo(after).path()).entryList(QDir::Files).size(), 2);
}

void TestMainWindow::cancelledChooserSavesNothingAndArchivesNothing() {
    Desk desk;
    // As in the chooser test, the read stops at the chooser, and here the chooser is cancelled.
    desk.toggle("bbototani", false); // no automatic detection: the clerk chooses
    bool asked = false;
    whenDialog([&](QWidget* chooser) {
        asked = chooser->objectName() == QStringLiteral("TFKimlikSec");
        qobject_cast<QDialog*>(chooser)->reject();
    });
    QVERIFY(!desk.readPath(kData + "tr-id-front-1.png"));
    QVERIFY(asked);
    QCOMPARE(recordCount(desk), 0);
    QCOMPARE(desk.app->records().recordList().rowCount(), 0);
    QStringList archived;
    // Searches Archive and all its subfolders, since a page archived anywhere below it would
    // count.
    for (QDirIterator it(desk.home.filePath("Archive"), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        archived << it.next();
    QCOMPARE(archived, QStringList());
    // The panel is left empty and the status gives the text for a cancelled chooser.
    QCOMPARE(desk.app->workspace().status(), ReadingDriver::chooserCancelledText());
    QVERIFY(desk.edit("EDIT_KIMLIKID")->text().isEmpty());
    QVERIFY(!desk.window->view(int(ImageHolder::On))->hasImage());
}

void TestMainWindow::cardRecordWithoutImagesSaysWhy() {
    // Under the default settings, identity card images are not kept, so the record has no front
    // image.
    Desk desk(false); // the privacy rule keeps identity cards' images out
    QVERIFY(desk.readPath(kData + "tr-id-front-1.png"));
    QCOMPARE(desk.edit("EDIT_BELGETIPI")->text(), QStringLiteral("NÜFUS CUZDANI"));
    QCOMPARE(desk.edit("EDIT_ONYUZ")->text(), QString());
    desk.key(Qt::Key_F5);
    showRow(desk, 0);
    QCOMPARE(desk.edit("EDIT_BELGETIPI")->text(), QStringLiteral("NÜFUS CUZDANI"));
    const QString why = QStringLiteral("Nüfus cüzdanı görüntüleri saklanmaz");
    ImageView* front = desk.window->view(int(ImageHolder::On));
    QVERIFY(!front->hasImage());
    // The empty front view carries the reason as its text.
    QCOMPARE(front->emptyText(), why);
    // The view draws it: some of its pixels take the text's colour.
    const QImage drawn = front->viewport()->grab().toImage();
    // The pixel at (1,1) is taken as the background. Any other pixel of a different colour shows
    // that something, the text, was drawn.
    const QRgb background = drawn.pixel(1, 1);
    bool inked = false;
    for (int y = 0; y < drawn.height() && !inked; ++y)
        for (int x = 0; x < drawn.width() && !inked; ++x)
            inked = drawn.pixel(x, y) != background;
    QVERIFY(inked);
    // F6 has no stored page to read again, so it fails and puts the same reason in the status
    // line.
    QVERIFY(!desk.pressAndWait(Qt::Key_F6));
    QCOMPARE(desk.app->workspace().status(), why);
    // A cleared panel says nothing of it.
    desk.key(Qt::Key_F5);
    // After F5, the empty view has no text.
    QCOMPARE(front->emptyText(), QString());
}

void TestMainWindow::statusCountsFollowTheListAfterSaveAndDelete() {
    Desk desk;
    QVERIFY(desk.readPath(kData + "passport-1.png"));
    desk.key(Qt::Key_F5);
    auto* status = desk.window->findChild<QLabel*>("StatusPanel1");
    RecordGrid* grid = desk.window->recordGrid();
    // The status line counts stored and listed records; after the first read both are 1.
    QVERIFY(status->text().endsWith("Kayıt Sayısı:1 Listelenen :1"));
    desk.edit("EDIT_SOYADI")->setText("YENİ");
    QTest::keyClicks(desk.edit("EDIT_ADI"), "KONUK");
    // F5 emptied the panel, so this save stores a new record; footer and status both reach 2.
    desk.key(Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(grid->footer()->text(), QStringLiteral("2"));
    QVERIFY2(status->text().endsWith("Kayıt Sayısı:2 Listelenen :2"), qPrintable(status->text()));
    // The delete asks first; Yes is registered before the delete is requested.
    answerMessageBox(QMessageBox::Yes);
    // The grid's delete is requested by emitting its signal directly, without going through a menu
    // or key.
    emit grid->deleteRequested();
    QTRY_COMPARE(grid->footer()->text(), QStringLiteral("1"));
    QVERIFY2(status->text().endsWith("Kayıt Sayısı:1 Listelenen :1"), qPrintable(status->text()));
}

// QTEST_MAIN creates the application object and runs every slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
