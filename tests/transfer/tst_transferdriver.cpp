/*
 * Tests TransferDriver, which sends the shown guest record into another program's window, using
 * fakes for everything it touches. FakeDesktop stands in for windows, controls and keys;
 * FakeInteraction for the clerk's errors and messages; FakeTransferRecord for the record store;
 * FakeClipboard and FakePageScripting for the web-form paths. Env builds settings in a temporary
 * folder and creates the driver with a pause recorder. It opens an editor window and the front
 * window captioned "Misafir Kartı" of class "FrontOffice", and fills the panel with one guest.
 * pair() writes mapping rows and gives the windows matching controls. Each test then calls
 * transfer() or plan() and checks the desktop log, the status text, the record calls and the
 * errors.
 */
#include "records/TransferRecord.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "transfer/Clipboard.h"
#include "transfer/KeyNotation.h"
#include "transfer/PageScripting.h"
#include "transfer/TransferDriver.h"
#include "transfer/WebFormScript.h"
#include "workspace/DocumentWorkspace.h"

#include "FakeDesktop.h"
#include "FakeInteraction.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

// The record store as the driver sees it: the stored columns, and what was
// asked of it in order.
class FakeTransferRecord : public TransferRecord {
public:
    // columns is what storedColumns returns; calls lists each method in the order asked; counter
    // counts countTransfer calls.
    QList<ColumnText> columns;
    QStringList calls;
    int counter = 0;

    // Each override only logs its name, so tests can assert order, e.g. "save", "columns", "count"
    // for a key template.
    void saveUnsavedPanel() override { calls << "save"; }
    QList<ColumnText> storedColumns() override {
        calls << "columns";
        return columns;
    }
    void countTransfer() override {
        calls << "count";
        ++counter;
    }
};

class FakeClipboard : public Clipboard {
public:
    // Starts with text plus a PNG part, so a test can tell that the whole content is put back
    // afterwards, not just the text.
    Content held{{"text/plain", "önceki"}, {"image/png", QByteArray("\x89PNG", 4)}};
    Content content() override { return held; }
    void setContent(const Content& content) override { held = content; }
    // setText replaces all held content with a single text/plain part, dropping the PNG.
    void setText(const QString& text) override { held = {{"text/plain", text.toUtf8()}}; }
};

// A browser reached by its debugging port: the calls it got, "port caption
// script", and the answer it gives.
class FakePageScripting : public PageScripting {
public:
    QStringList calls;
    QString problem;
    // Logs "port caption script" and returns problem; the tests expect an empty problem to mean
    // success and a non-empty one to become the clerk's error. The last argument is ignored.
    QString runScript(quint16 port, const Page& page, const QString& script, QString*) override {
        calls << QStringLiteral("%1 %2 %3").arg(port).arg(page.caption, script);
        return problem;
    }
    // No browser ever answers on a port, and starting one does nothing.
    bool answers(quint16) override { return false; }
    qint64 startBrowser(const QString&, const QString&, const QString&) override { return 0; }
};

// Window ids: kFront is the default target form, kSecond the second form class, kOther the editor
// that holds or takes the focus.
const WindowId kFront = 7;
const WindowId kSecond = 9;
const WindowId kOther = 11;

struct Env {
    // The settings store is rooted in the temporary folder, and Config/ is created so that mapping
    // files can be saved there.
    Env() : store(dir.path() + u'/', &clerk) {
        settings.programFolder = store.programFolder();
        settings.configFolder = dir.filePath("Config/");
        QDir().mkpath(settings.configFolder);
        settings.postInfoFile = settings.configFolder + "PostInfo2.cfg";
        settings.kimlikAktarFile = settings.configFolder + "KimlikAktar2.cfg";
        settings.webAktarimFile = settings.configFolder + "WebAktarim.cfg";
        settings.formAdi = "Misafir Kartı";
        settings.formClass = "FrontOffice";
        // Used in key-string mode: sendKeysOnce is sent before each value and sendKeysSonra after
        // it; the deliveries test expects "~" to go out as "{ENTER}".
        settings.sendKeysOnce = "^A{DEL}";
        settings.sendKeysSonra = "~";
        driver =
            std::make_unique<TransferDriver>(workspace, store, settings, desktop, record, clerk);
        // Pauses are recorded instead of waited, so the tests see the milliseconds asked for, e.g.
        // 250 per control.
        driver->setPause([this](int ms) { pauses << ms; });
        desktop.addWindow(kOther, "Not Defteri", "Editor");
        desktop.addWindow(kFront, "Misafir Kartı", "FrontOffice");
        // The editor starts active; the driver's activate lines are left out by typing() and
        // checked only where a test reads desktop.log directly.
        desktop.active = kOther;
        panel().setText("EDIT_ADI", "Ayşe");
        panel().setText("EDIT_SOYADI", "Yılmaz");
        panel().setText("EDIT_DOGUMTARIHI", "01.02.1980");
        panel().setText("EDIT_PASS_UYRUK", "DEU");
        panel().setText("EDIT_DOGUMYERI", "Köln");
    }
    FieldPanel& panel() { return workspace.panel(); }

    // Pairs rows with controls of the front window in PostInfo2.cfg and gives
    // the window those controls.
    void pair(const QList<std::pair<QString, QString>>& rows, const QString& file = {}) {
        MappingTable table;
        for (const auto& [name, path] : rows) {
            // Each mapped control is a text box named "kutu <path>" inside a panel. The same steps
            // go to kSecond, so a second form with the same layout matches the same paths.
            const QList<ControlStep> steps = {{"panel", ""}, {"text", "kutu " + path}};
            table.append({name, MappingTable::cellText("text", ControlPath::parse(path)), steps});
            desktop.addControl(kFront, path, steps);
            desktop.addControl(kSecond, path, steps);
        }
        // Saves to PostInfo2.cfg unless another file is given, e.g. KimlikAktar2.cfg for the
        // second form.
        QVERIFY(table.save(file.isEmpty() ? settings.postInfoFile : file));
    }
    // Only setText, focus and keys lines remain, so the expected lists hold just what reached the
    // controls.
    QStringList typing() const {
        QStringList out;
        for (const QString& line : desktop.log)
            if (!line.startsWith("activate"))
                out << line;
        return out;
    }

    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store;
    Settings settings;
    DocumentWorkspace workspace;
    FakeDesktop desktop;
    FakeTransferRecord record;
    QList<int> pauses;
    // Declared last, so it is destroyed first, before the workspace, store, desktop and record it
    // was built on.
    std::unique_ptr<TransferDriver> driver;
};

} // namespace

class TestTransferDriver : public QObject {
    Q_OBJECT
private slots:
    void findsTarget_data();
    void findsTarget();
    void nothingToSendTo_data();
    void nothingToSendTo();
    void controlsAreAskedForOnlyWhenUsed_data();
    void controlsAreAskedForOnlyWhenUsed();
    void deliveries_data();
    void deliveries();
    void listPositionDelivery();
    void changedLayoutIsRefused();
    void targetGoneOrInactiveStopsTyping_data();
    void targetGoneOrInactiveStopsTyping();
    void keyTemplateSavesFirstAndTypesStoredRecord();
    void dryRunTouchesNothingAndListsWhatIsSent_data();
    void dryRunTouchesNothingAndListsWhatIsSent();
    void webFormThroughAddressBar_data();
    void webFormThroughAddressBar();
    void webFormWithUndefinedNamesSendsNothing();
    void webFormWithoutAddressBarIsAnError_data();
    void webFormWithoutAddressBarIsAnError();
    void webFormThroughDebuggingPort_data();
    void webFormThroughDebuggingPort();
    void nationalityIntoEmptyBirthplace();
    void emptyPanelSendsNothing();
};

void TestTransferDriver::findsTarget_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("secondOpen");
    QTest::addColumn<bool>("firstOpen");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("setText");
    // Columns: the caption setting, whether the second form and the front window are open, the
    // expected target label, and the expected setText line. An empty caption still labels the
    // target caption:class, while a caption that matches no window falls back to the class alone.
    QTest::newRow("class and caption")
        << "Misafir Kartı" << false << true << "Misafir Kartı:FrontOffice"
        << "setText 7 1 Ayşe";
    QTest::newRow("caption any") << "" << false << true << "Misafir Kartı:FrontOffice"
                                 << "setText 7 1 Ayşe";
    QTest::newRow("caption differs: class only") << "Rezervasyon" << false << true << "FrontOffice"
                                                 << "setText 7 1 Ayşe";
    QTest::newRow("both open: first wins") << "" << true << true << "Misafir Kartı:FrontOffice"
                                           << "setText 7 1 Ayşe";
    // With only the second form open, its own mapping file pairs ADI with control 2, so the text
    // goes to window 9, control 2.
    QTest::newRow("only second: its own file") << "" << true << false << "Kimlik:Second"
                                               << "setText 9 2 Ayşe";
}

void TestTransferDriver::findsTarget() {
    QFETCH(QString, caption);
    QFETCH(bool, secondOpen);
    QFETCH(bool, firstOpen);
    QFETCH(QString, label);
    QFETCH(QString, setText);
    Env env;
    env.settings.formAdi = caption;
    env.settings.form2Class = "Second";
    env.pair({{"ADI", "1"}});
    // Both mapping files are written every time; which one is used shows in the control number of
    // the expected setText line.
    env.pair({{"ADI", "2"}}, env.settings.kimlikAktarFile);
    if (!firstOpen)
        env.desktop.removeWindow(kFront);
    if (secondOpen)
        env.desktop.addWindow(kSecond, "Kimlik", "Second");
    // Exactly one mappingChanged is expected per successful transfer in every row.
    QSignalSpy mappingChanged(env.driver.get(), &TransferDriver::mappingChanged);

    QVERIFY(env.driver->transfer());
    QCOMPARE(env.typing(), QStringList{setText});
    QCOMPARE(env.workspace.status(), "Ayşe Yılmaz a ait kayıt " + label + " formuna  gönderildi.");
    // In mapped-control mode the record is only counted: the panel is not saved and no stored
    // columns are read.
    QCOMPARE(env.record.calls, QStringList{"count"});
    QCOMPARE(mappingChanged.count(), 1);
    QVERIFY(env.clerk.errors.isEmpty());
}

void TestTransferDriver::nothingToSendTo_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("hotel");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("controls");
    QTest::addColumn<QString>("status");
    // No form class at all: the driver reports noTargetText without looking for a window.
    QTest::newRow("caption without class") << ""
                                           << ""
                                           << "" << true << TransferDriver::noTargetText();
    // Defined, just not running: the clerk hears what to do and which window
    // was looked for.
    QTest::newRow("no window of the class")
        << "Yok"
        << ""
        << "" << true
        << "Ön büro programı bulunamadı; programı açıp tekrar deneyiniz. Aranan pencere: "
           "\"Misafir Kartı\" (Yok)";
    // With a hotel connection string the guest list opener runs once instead, and the status is
    // "Mesaj".
    QTest::newRow("hotel database instead") << "Yok"
                                            << "Provider=x"
                                            << "" << true << "Mesaj";
    // The desktop's own reason for not being drivable becomes the status unchanged.
    QTest::newRow("desktop cannot be driven")
        << "FrontOffice"
        << ""
        << "Bu masaüstünde aktarım yapılamıyor." << true << "Bu masaüstünde aktarım yapılamıyor.";
    // A window that shows no controls is named by its caption:class label in the status.
    QTest::newRow("window shows no controls")
        << "FrontOffice"
        << ""
        << "" << false
        << "Aktarılamadı ; Misafir Kartı:FrontOffice penceresi kontrollerini göstermiyor.";
}

void TestTransferDriver::nothingToSendTo() {
    QFETCH(QString, className);
    QFETCH(QString, hotel);
    QFETCH(QString, reason);
    QFETCH(bool, controls);
    QFETCH(QString, status);
    Env env;
    env.settings.formClass = className;
    env.settings.hotelConnectionStr = hotel;
    env.desktop.reason = reason;
    env.desktop.controlsShown = controls;
    env.pair({{"ADI", "1"}});
    int guestLists = 0;
    env.driver->setGuestListOpener([&guestLists] { ++guestLists; });
    // In every row transfer fails without typing, saving, counting or an error dialog; the guest
    // list opens only when a hotel string is set.
    QVERIFY(!env.driver->transfer());
    QCOMPARE(guestLists, hotel.isEmpty() ? 0 : 1);
    QCOMPARE(env.workspace.status(), status);
    QVERIFY(env.typing().isEmpty());
    QVERIFY(env.record.calls.isEmpty());
    QVERIFY(env.clerk.errors.isEmpty());
}

void TestTransferDriver::deliveries_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("fold");
    QTest::addColumn<bool>("sameControl");
    QTest::addColumn<QStringList>("typing");
    QTest::addColumn<QList<int>>("pauses");
    // Message mode sets each control's text directly. The birth date "01.02.1980" goes out as
    // 01021980, and the empty birthplace and ERef rows send nothing.
    QTest::newRow("message") << "message" << false << false
                             << QStringList{"setText 7 1 Ayşe", "setText 7 2 Yılmaz",
                                            "setText 7 3 01021980", "setText 7 4 DEU"}
                             << QList<int>{};
    // With folding on, Ayşe goes out as AySe while the ı in Yılmaz stays. With SOYADI on control
    // 1, name and surname are joined by a space into one setText.
    QTest::newRow("message, folded, names merged")
        << "message" << true << true
        << QStringList{"setText 7 1 AySe Yılmaz", "setText 7 3 01021980", "setText 7 4 DEU"}
        << QList<int>{};
    // Keystroke mode focuses each control, then sends ^a{DEL} and the value with only ASCII
    // letters upper-cased: Ayşe becomes AYşE, Yılmaz becomes YıLMAZ.
    QTest::newRow("keystroke: ASCII upper-cased only")
        << "keystroke" << false << false
        << QStringList{"focus 7 1", "keys ^a{DEL}AYşE",     "focus 7 2", "keys ^a{DEL}YıLMAZ",
                       "focus 7 3", "keys ^a{DEL}01021980", "focus 7 4", "keys ^a{DEL}DEU"}
        << QList<int>{};
    // Key-string mode sends "^A{DEL}", the value, then "~" as {ENTER} for each control, followed
    // by a pause of sendKeysBekleme (250): three controls give three pauses.
    QTest::newRow("key string: before, value, after, pause")
        << "keystring" << false << true
        << QStringList{"focus 7 1", "keys ^A{DEL}", "keys Ayşe Yılmaz", "keys {ENTER}",
                       "focus 7 3", "keys ^A{DEL}", "keys 01021980",    "keys {ENTER}",
                       "focus 7 4", "keys ^A{DEL}", "keys DEU",         "keys {ENTER}"}
        << QList<int>{250, 250, 250};
}

void TestTransferDriver::deliveries() {
    QFETCH(QString, mode);
    QFETCH(bool, fold);
    QFETCH(bool, sameControl);
    QFETCH(QStringList, typing);
    QFETCH(QList<int>, pauses);
    Env env;
    env.settings.keyStrokeGonder = mode == "keystroke";
    env.settings.sendKeysIleGonder = mode == "keystring";
    env.settings.sendKeysBekleme = 250;
    // The fold switch is read from the Aktarim section of the store, not from Settings.
    env.store.write("Aktarim", "ÜÇÖİŞĞ ile UCOSIG ile degistir", fold ? "1" : "0");
    // An empty birthplace, with nationality-into-birthplace off, leaves control 5 without a value.
    env.panel().setText("EDIT_DOGUMYERI", "");
    env.settings.uyrukDogumYerine = false;
    env.pair({{"ADI", "1"},
              {"SOYADI", sameControl ? "1" : "2"},
              {"DOGUMTARIHI", "3"},
              {"PASS_UYRUK", "4"},
              {"DOGUMYERI", "5"}, // empty: nothing sent
              {"ERef", "6"}});    // no box of that name is sent
    QVERIFY(env.driver->transfer());
    QCOMPARE(env.typing(), typing);
    QCOMPARE(env.pauses, pauses);
    QCOMPARE(env.record.counter, 1);
    // The nationality table filled itself with the value sent.
    QCOMPARE(env.store.text("EDIT_PASS_UYRUK Aktariminda Degistir", "DEU", "?"), QString("DEU"));
}

void TestTransferDriver::listPositionDelivery() {
    Env env;
    // Combo boxes get a list position instead of text, followed by Tab and Enter; DEU maps to
    // ALMANYA for the nationality box.
    env.store.write("Aktarim", "Comboboxlara SiraNo Gonder", "1");
    env.store.write("Aktarim", "SiraNodan Sonra Tab Gonder", "1");
    env.store.write("Aktarim", "SiraNodan Sonra Enter Gonder", "1");
    env.store.write("EDIT_PASS_UYRUK Aktariminda Degistir", "DEU", "ALMANYA");
    env.pair({{"PASS_UYRUK", "4"}, {"ADI", "1"}});
    env.desktop.active = kFront;

    // No position is known for ALMANYA yet, so only the name is sent and a "-1" position entry is
    // written for the clerk to fill in; the transfer still succeeds.
    QVERIFY(env.driver->transfer());
    QCOMPARE(env.typing(), QStringList{"setText 7 1 Ayşe"});
    QCOMPARE(env.store.text("EDIT_PASS_UYRUK", "ALMANYA SiraNosu", "?"), QString("-1"));

    // With position 2 the combo is cleared with {HOME}{DEL}, moved down twice, then left with
    // {TAB}{ENTER} before the name is set.
    env.store.write("EDIT_PASS_UYRUK", "ALMANYA SiraNosu", "2");
    env.desktop.log.clear();
    QVERIFY(env.driver->transfer());
    QCOMPARE(env.typing(), (QStringList{"focus 7 4", "keys {HOME}{DEL}{DOWN}{DOWN}{TAB}{ENTER}",
                                        "setText 7 1 Ayşe"}));
    // Both transfers were counted, including the first one that skipped the nationality.
    QCOMPARE(env.record.counter, 2);
}

void TestTransferDriver::changedLayoutIsRefused() {
    Env env;
    env.pair({{"ADI", "1"}, {"SOYADI", "2"}});
    // The surname's box is now a button: nothing at all is sent.
    env.desktop.addControl(kFront, "2", {{"panel", ""}, {"push button", "kutu 2"}});
    // Control 2 is now a push button, so the mapping no longer fits. Nothing is typed, even into
    // ADI's box, and one error names SOYADI and the changed layout.
    QVERIFY(!env.driver->transfer());
    QVERIFY(env.typing().isEmpty());
    QCOMPARE(env.clerk.errors.size(), 1);
    QVERIFY2(env.clerk.errors.first().contains("düzeni değişmiş"),
             qPrintable(env.clerk.errors.first()));
    QVERIFY(env.clerk.errors.first().contains("SOYADI"));
    QCOMPARE(env.record.counter, 0);

    // A path that leads nowhere any more is refused the same way.
    env.desktop.controls[kFront].remove("2");
    QVERIFY(!env.driver->transfer());
    QVERIFY(env.typing().isEmpty());
}

void TestTransferDriver::targetGoneOrInactiveStopsTyping_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("typing");
    QTest::addColumn<QString>("error");
    // Columns: the send mode, whether the window closes or just loses focus, the typing expected
    // up to the stop, and a fragment of the error. In keystroke mode the first value is already
    // typed when the check fails.
    QTest::newRow("keystroke, window closed")
        << "keystroke" << true << QStringList{"focus 7 1", "keys ^a{DEL}AYşE"} << "açık değil";
    QTest::newRow("keystroke, focus taken")
        << "keystroke" << false << QStringList{"focus 7 1", "keys ^a{DEL}AYşE"} << "etkin değil";
    QTest::newRow("message, window closed")
        << "message" << true << QStringList{"setText 7 1 Ayşe"} << "açık değil";
    // With a key template the first press types "Ayşe{TAB}" before the window is seen to be
    // inactive.
    QTest::newRow("key template, focus taken")
        << "template" << false << QStringList{"keys Ayşe{TAB}"} << "etkin değil";
}

void TestTransferDriver::targetGoneOrInactiveStopsTyping() {
    QFETCH(QString, mode);
    QFETCH(bool, closes);
    QFETCH(QStringList, typing);
    QFETCH(QString, error);
    Env env;
    env.settings.keyStrokeGonder = mode == "keystroke";
    env.settings.tusDizinineGoreGonder = mode == "template";
    env.settings.tusDizini = "[ADI]{TAB}[SOYADI]{TAB}";
    env.record.columns = {{"ADI", "Ayşe"}, {"SOYADI", "Yılmaz"}};
    env.pair({{"ADI", "1"}, {"SOYADI", "2"}});
    // Either removes the front window or makes the editor active again.
    auto gone = [&env, closes] {
        if (closes)
            env.desktop.removeWindow(kFront);
        else
            env.desktop.active = kOther;
    };
    // The window closes, or another takes the focus, right after the first value.
    if (mode == "message")
        env.desktop.afterSetText = gone;
    else
        env.desktop.afterPress = gone;

    // Each row stops after the first value with one error, no count, and "Mesaj" as the status.
    QVERIFY(!env.driver->transfer());
    QCOMPARE(env.typing(), typing);
    QCOMPARE(env.clerk.errors.size(), 1);
    QVERIFY2(env.clerk.errors.first().contains(error), qPrintable(env.clerk.errors.first()));
    QCOMPARE(env.record.counter, 0);
    QCOMPARE(env.workspace.status(), QString("Mesaj"));
}

void TestTransferDriver::keyTemplateSavesFirstAndTypesStoredRecord() {
    Env env;
    env.settings.tusDizinineGoreGonder = true;
    // The template names columns in brackets and mixes in key notation. Folding is on and DEU maps
    // to Almanya.
    env.settings.tusDizini = "{TAB 2}[ADI]{TAB}[DOGUMTARIHI]{TAB}[PASS_UYRUK]~";
    env.store.write("Aktarim", "ÜÇÖİŞĞ ile UCOSIG ile degistir", "1");
    env.store.write("EDIT_PASS_UYRUK Aktariminda Degistir", "DEU", "Almanya");
    env.record.columns = {{"KIMLIKID", "3"},
                          {"ADI", "Şule+Can"},
                          {"DOGUMTARIHI", "01.02.1980"},
                          {"PASS_UYRUK", "DEU"}};
    env.workspace.setActivePage(SidePage::Debug);

    QVERIFY(env.driver->transfer());
    // The panel is saved before the stored record is read, and counted after.
    QCOMPARE(env.record.calls, (QStringList{"save", "columns", "count"}));
    // Traced: ADI "Şule+Can" folds to "Sule" with + escaped as {+}, "01.02.1980" loses its dots,
    // and DEU becomes Almanya. KIMLIKID is not in the template, so it is unused.
    const QString expanded = "{TAB 2}Sule{+}Can{TAB}01021980{TAB}Almanya~";
    // With the Debug page active, the test expects the expanded template to be shown to the clerk
    // as a message.
    QCOMPARE(env.clerk.messages, QStringList{expanded});
    // The keys pressed equal the parsed expansion: {TAB 2} gives two tabs, {+} a plain +, and ~
    // gives {ENTER}.
    QCOMPARE(FakeDesktop::describe(env.desktop.pressed),
             FakeDesktop::describe(KeyNotation::parse(expanded, nullptr)));
    QCOMPARE(FakeDesktop::describe(env.desktop.pressed),
             QString("{TAB}{TAB}Sule+Can{TAB}01021980{TAB}Almanya{ENTER}"));
    // Before any key, the front window (id 7) is activated.
    QCOMPARE(env.desktop.log.first(), QString("activate 7"));
    QCOMPARE(env.record.counter, 1);
}

void TestTransferDriver::dryRunTouchesNothingAndListsWhatIsSent_data() {
    QTest::addColumn<bool>("keyTemplate");
    QTest::addColumn<bool>("open"); // the front window is open
    QTest::addColumn<QStringList>("items");
    // Items read "field target value". ADI and SOYADI share control 1 and merge; the empty
    // birthplace gets the nationality DEU; the date loses its dots. ODANO has no mapped control,
    // so it is not listed.
    QTest::newRow("mapped controls")
        << false << true
        << QStringList{"EDIT_ADI 1 Ayşe Yılmaz", "EDIT_DOGUMYERI 2 DEU",
                       "EDIT_DOGUMTARIHI 3 01021980"};
    // A closed window does not change the items; only the target label and the problem text
    // change.
    QTest::newRow("mapped controls, window not open")
        << false << false
        << QStringList{"EDIT_ADI 1 Ayşe Yılmaz", "EDIT_DOGUMYERI 2 DEU",
                       "EDIT_DOGUMTARIHI 3 01021980"};
    // In template mode each placeholder is listed with its value; braces in "{1}" are escaped as
    // {{}1{}}, and the last item is the whole expanded template.
    QTest::newRow("key template") << true << true
                                  << QStringList{"[ADI] Ayşe", "[DOGUMYERI] DEU", "[ODANO] {{}1{}}",
                                                 "Tuş Dizini Ayşe{TAB}DEU{TAB}{{}1{}}~"};
}

void TestTransferDriver::dryRunTouchesNothingAndListsWhatIsSent() {
    QFETCH(bool, keyTemplate);
    QFETCH(bool, open);
    QFETCH(QStringList, items);
    Env env;
    env.settings.uyrukDogumYerine = true;
    env.settings.dogumTarihiAyiracGonderme = true;
    env.settings.tusDizinineGoreGonder = keyTemplate;
    env.settings.tusDizini = "[ADI]{TAB}[DOGUMYERI]{TAB}[ODANO]~";
    env.panel().setText("EDIT_DOGUMYERI", "");
    env.panel().setText("Edit_ODANO", "{1}");
    env.record.columns = {{"ADI", "Ayşe"}, {"DOGUMYERI", ""}, {"ODANO", "{1}"}};
    // Name and surname share a control; the birthplace gets the nationality.
    env.pair({{"ADI", "1"}, {"SOYADI", "1"}, {"DOGUMYERI", "2"}, {"DOGUMTARIHI", "3"}});
    env.workspace.setActivePage(SidePage::Debug);
    // As at start-up: the window's mapping file is in use before any transfer.
    env.driver->reloadMapping(env.settings.postInfoFile);
    if (!open)
        env.desktop.removeWindow(kFront);
    // A known status lets the test see that plan() leaves it alone.
    env.workspace.ShowStatus("önceki");

    const TransferPlan plan = env.driver->plan();
    QStringList listed;
    for (const TransferPlan::Item& item : plan.items)
        listed << (item.target.isEmpty() ? item.field + u' ' + item.value
                                         : item.field + u' ' + item.target + u' ' + item.value);
    QCOMPARE(listed, items);
    QCOMPARE(plan.target, open ? QString("Misafir Kartı:FrontOffice")
                               : QString("\"Misafir Kartı\" (FrontOffice)"));
    QCOMPARE(plan.problem, open ? QString() : TransferDriver::notRunningText(plan.target));
    // Nothing raised, typed, set, saved, counted, shown or changed.
    QCOMPARE(env.desktop.log, QStringList());
    QCOMPARE(env.record.counter, 0);
    QVERIFY(!env.record.calls.contains("save"));
    QCOMPARE(env.clerk.messages, QStringList());
    QCOMPARE(env.workspace.status(), QString("önceki"));
    // The plan lists DEU for the birthplace but does not write it into the panel; a real transfer
    // does, see nationalityIntoEmptyBirthplace.
    QCOMPARE(env.panel().text("EDIT_DOGUMYERI"), QString());
    if (!open)
        return;

    // The real transfer sends just what was listed.
    env.desktop.active = kFront;
    // The fake store does not save: the record as saving the panel leaves it.
    env.record.columns[1].second = "DEU";
    QVERIFY(env.driver->transfer());
    // The real send must match the plan: the template's keys equal the last item parsed, and
    // mapped mode gives one setText per listed item in order.
    if (keyTemplate) {
        QCOMPARE(FakeDesktop::describe(env.desktop.pressed),
                 FakeDesktop::describe(KeyNotation::parse(plan.items.last().value, nullptr)));
    } else {
        QStringList sent;
        for (const TransferPlan::Item& item : plan.items)
            sent << "setText 7 " + item.target + u' ' + item.value;
        QCOMPARE(env.typing(), sent);
    }
}

namespace {

// The web form's names: the name box by element "ad", and the address bar
// paired as the row "ADI".
void setUpWebForm(Env& env) {
    env.settings.webSayfasinaAktarim = true;
    env.store.WriteSetting(env.settings.webAktarimFile, WebFormScript::namesSection(), "EDIT_ADI",
                           "ad");
    MappingTable table;
    // The tests below expect this row to lead to control 2;1 of the front window, the address bar.
    table.append({"ADI", "entry 2;1", {}});
    QVERIFY(table.save(env.settings.postInfoFile));
}

const QString kNameScriptPart = "f(document.getElementsByName(\"ad\")[0],\"Ay\\u015Fe\");";

} // namespace

void TestTransferDriver::webFormThroughAddressBar_data() {
    QTest::addColumn<bool>("takesText");
    QTest::newRow("set through the bar's text") << true;
    QTest::newRow("typed where the bar takes no text") << false;
}

// If the bar takes text, the script is set as its text and then sent with focus and Enter.
// Otherwise it is typed after ^a{DEL}, with Enter last.
void TestTransferDriver::webFormThroughAddressBar() {
    QFETCH(bool, takesText);
    Env env;
    setUpWebForm(env);
    FakeClipboard clipboard;
    const Clipboard::Content before = clipboard.held;
    env.driver->setClipboard(&clipboard);
    env.desktop.takesText = takesText;
    QStringList clipboardWhileSent;
    // Records the clipboard text at every key press, to show the script was on the clipboard while
    // it went.
    env.desktop.afterPress = [&] {
        clipboardWhileSent << QString::fromUtf8(clipboard.held.value(0).second);
    };

    QVERIFY(env.driver->transfer());
    const QStringList typed = env.typing();
    QVERIFY(!typed.isEmpty());
    QString script;
    if (takesText) {
        QVERIFY(typed.first().startsWith("setText 7 2;1 javascript: "));
        script = typed.first().mid(QString("setText 7 2;1 ").size());
        QCOMPARE(typed.mid(1), (QStringList{"focus 7 2;1", "keys {ENTER}"}));
    } else {
        QCOMPARE(typed.at(1), QString("focus 7 2;1"));
        QVERIFY(typed.at(2).startsWith("keys ^a{DEL}javascript: "));
        script = typed.at(2).mid(QString("keys ^a{DEL}").size());
        QCOMPARE(typed.last(), QString("keys {ENTER}"));
    }
    QVERIFY2(script.contains(kNameScriptPart), qPrintable(script));
    // The script was on the clipboard while it went; what was there before is back.
    QCOMPARE(clipboardWhileSent.last(), script);
    // The clipboard afterwards equals what it held before, including the PNG part.
    QCOMPARE(clipboard.held, before);
    QCOMPARE(env.record.counter, 1);
    QCOMPARE(env.workspace.status(), QString("Ayşe Yılmaz a ait kayıt Misafir Kartı:FrontOffice "
                                             "formuna  gönderildi."));
}

// No element names are defined for the web form: an error, nothing typed or run, clipboard
// untouched, no count.
void TestTransferDriver::webFormWithUndefinedNamesSendsNothing() {
    Env env;
    env.settings.webSayfasinaAktarim = true;
    FakeClipboard clipboard;
    const Clipboard::Content before = clipboard.held;
    env.driver->setClipboard(&clipboard);
    FakePageScripting pages;
    env.driver->setPageScripting(&pages);

    QVERIFY(!env.driver->transfer());
    QCOMPARE(env.clerk.errors, QStringList{WebFormScript::undefinedNamesText()});
    QCOMPARE(env.typing(), QStringList{});
    QCOMPARE(pages.calls, QStringList{});
    QCOMPARE(clipboard.held, before);
    QCOMPARE(env.record.counter, 0);
    // The file now lists every labelled box for the clerk to fill in.
    IniFile file;
    // The file is written with the panel's boxes as keys, e.g. EDIT_TCNO, for the clerk to name.
    QVERIFY(file.load(env.settings.webAktarimFile));
    QVERIFY(file.keys(WebFormScript::namesSection()).contains("EDIT_TCNO"));
}

void TestTransferDriver::webFormWithoutAddressBarIsAnError_data() {
    QTest::addColumn<bool>("paired");
    QTest::addColumn<QString>("error");
    // Without an ADI row there is no address bar at all; with the row but a bar that takes neither
    // text nor focus, the bar is unreachable.
    QTest::newRow("no row ADI") << false << TransferDriver::noAddressBarText();
    QTest::newRow("paired control not there") << true << TransferDriver::unreachedAddressBarText();
}

void TestTransferDriver::webFormWithoutAddressBarIsAnError() {
    QFETCH(bool, paired);
    QFETCH(QString, error);
    Env env;
    setUpWebForm(env);
    // Saving an empty table overwrites the ADI row that setUpWebForm wrote.
    if (!paired)
        QVERIFY(MappingTable().save(env.settings.postInfoFile));
    env.desktop.takesText = false;
    env.desktop.takesFocus = false;
    FakeClipboard clipboard;
    const Clipboard::Content before = clipboard.held;
    env.driver->setClipboard(&clipboard);

    // Nothing reached the form: an error, not counted, no "gönderildi".
    QVERIFY(!env.driver->transfer());
    QCOMPARE(env.clerk.errors, QStringList{error});
    QCOMPARE(env.record.counter, 0);
    QVERIFY(!env.workspace.status().contains("gönderildi"));
    // No keys went out at all, so nothing was typed into the page.
    QVERIFY(!env.typing().join(' ').contains("keys"));
    QCOMPARE(clipboard.held, before);
}

void TestTransferDriver::webFormThroughDebuggingPort_data() {
    QTest::addColumn<QString>("problem");
    QTest::newRow("run") << "";
    QTest::newRow("no browser on the port") << "Aktarılamadı ; tarayıcı yok.";
}

void TestTransferDriver::webFormThroughDebuggingPort() {
#ifdef Q_OS_WIN
    QSKIP("the Windows build has no web-form transfer by the debugging port yet (no Qt Network "
          "in its stack) and no way to tell a loopback port's owner");
#endif
    QFETCH(QString, problem);
    Env env;
    setUpWebForm(env);
    // With a debugging port set, the script goes to the page through FakePageScripting instead of
    // the address bar.
    env.store.write("Aktarim", "Web Tarayici Hata Ayiklama Portu", "9333");
    FakeClipboard clipboard;
    const Clipboard::Content before = clipboard.held;
    env.driver->setClipboard(&clipboard);
    FakePageScripting pages;
    pages.problem = problem;
    env.driver->setPageScripting(&pages);

    QCOMPARE(env.driver->transfer(), problem.isEmpty());
    QCOMPARE(pages.calls.size(), 1);
    // One call, with port 9333, the window caption as page, and a javascript: script carrying the
    // name part.
    QVERIFY(pages.calls.first().startsWith("9333 Misafir Kartı javascript: "));
    QVERIFY(pages.calls.first().contains(kNameScriptPart));
    QCOMPARE(env.typing(), QStringList{}); // the address bar is left alone
    QCOMPARE(clipboard.held, before);
    // Counted only when the page call returned no problem; otherwise the problem text is the one
    // error.
    QCOMPARE(env.record.counter, problem.isEmpty() ? 1 : 0);
    QCOMPARE(env.clerk.errors, problem.isEmpty() ? QStringList{} : QStringList{problem});
}

void TestTransferDriver::controlsAreAskedForOnlyWhenUsed_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("sent");
    // Key templates and the debugging port need only windows and keys, so they go through; mapped
    // controls and the address bar need controls and are refused.
    QTest::newRow("key template: window and keys only") << "template" << true;
    QTest::newRow("web form through the debugging port") << "port" << true;
    QTest::newRow("mapped controls") << "mapped" << false;
    QTest::newRow("web form through the address bar") << "bar" << false;
}

// A desktop whose windows and keys work but whose controls cannot be reached
// (no accessibility bus, a program that shows none): only the transfers that
// go into controls are refused, with the desktop's reason.
void TestTransferDriver::controlsAreAskedForOnlyWhenUsed() {
#ifdef Q_OS_WIN
    if (QByteArray(QTest::currentDataTag()).contains("debugging port"))
        QSKIP("the Windows build has no web-form transfer by the debugging port yet (no Qt Network "
              "in its stack) and no way to tell a loopback port's owner");
#endif
    QFETCH(QString, mode);
    QFETCH(bool, sent);
    Env env;
    const QString reason = "Ön büro programının alanlarına ulaşılamıyor.";
    // Windows and keys still work; only reaching controls fails, with this reason.
    env.desktop.controlsReason = reason;
    env.pair({{"ADI", "1"}});
    FakePageScripting pages;
    if (mode == "template") {
        env.settings.tusDizinineGoreGonder = true;
        env.settings.tusDizini = "[ADI]{TAB}";
        env.record.columns = {{"ADI", "Ayşe"}};
    } else if (mode == "port" || mode == "bar") {
        setUpWebForm(env);
        if (mode == "port") {
            env.store.write("Aktarim", "Web Tarayici Hata Ayiklama Portu", "9333");
            env.driver->setPageScripting(&pages);
        }
    }

    QCOMPARE(env.driver->transfer(), sent);
    QCOMPARE(env.record.counter, sent ? 1 : 0);
    QVERIFY(env.clerk.errors.isEmpty());
    if (sent) {
        QCOMPARE(env.workspace.status(), QString("Ayşe Yılmaz a ait kayıt Misafir "
                                                 "Kartı:FrontOffice formuna  gönderildi."));
    } else {
        // A refused transfer shows the desktop's reason as status, not as an error, and types
        // nothing.
        QCOMPARE(env.workspace.status(), reason);
        QVERIFY(env.typing().isEmpty());
    }
    if (mode == "template")
        QCOMPARE(FakeDesktop::describe(env.desktop.pressed), QString("Ayşe{TAB}"));
}

void TestTransferDriver::nationalityIntoEmptyBirthplace() {
    Env env;
    env.settings.uyrukDogumYerine = true;
    env.store.write("EDIT_PASS_UYRUK Aktariminda Degistir", "DEU", "ALMANYA");
    env.pair({{"DOGUMYERI", "5"}});
    // A filled birthplace ("Köln") is kept in the panel even with nationality-into-birthplace on.
    QVERIFY(env.driver->transfer());
    QCOMPARE(env.panel().text("EDIT_DOGUMYERI"), QString("Köln")); // filled: kept

    env.panel().setText("EDIT_DOGUMYERI", "");
    // With the birthplace empty, DEU is mapped to ALMANYA, written into the panel and set into
    // control 5.
    QVERIFY(env.driver->transfer());
    QCOMPARE(env.panel().text("EDIT_DOGUMYERI"), QString("ALMANYA"));
    QCOMPARE(env.desktop.textOf(kFront, "5"), QString("ALMANYA"));
}

void TestTransferDriver::emptyPanelSendsNothing() {
    Env env;
    env.pair({{"ADI", "1"}});
    env.panel().clearAll();
    // An empty panel stops before any record call or typing, with nothingToSendText as status.
    QVERIFY(!env.driver->transfer());
    QCOMPARE(env.workspace.status(), TransferDriver::nothingToSendText());
    QVERIFY(env.typing().isEmpty());
    QVERIFY(env.record.calls.isEmpty());
}

QTEST_GUILESS_MAIN(TestTransferDriver)
#include "tst_transferdriver.moc"
