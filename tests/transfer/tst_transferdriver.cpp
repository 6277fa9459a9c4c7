#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "transfer/KeyNotation.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferRecord.h"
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
    QList<KeyTemplate::ColumnText> columns;
    QStringList calls;
    int counter = 0;

    void saveUnsavedPanel() override { calls << "save"; }
    QList<KeyTemplate::ColumnText> storedColumns() override {
        calls << "columns";
        return columns;
    }
    void countTransfer() override {
        calls << "count";
        ++counter;
    }
};

const WindowId kFront = 7;
const WindowId kSecond = 9;
const WindowId kOther = 11;

struct Env {
    Env() : store(dir.path() + u'/', &clerk) {
        settings.programFolder = store.programFolder();
        settings.configFolder = dir.filePath("Config/");
        QDir().mkpath(settings.configFolder);
        settings.postInfoFile = settings.configFolder + "PostInfo2.cfg";
        settings.kimlikAktarFile = settings.configFolder + "KimlikAktar2.cfg";
        settings.formAdi = "Misafir Kartı";
        settings.formClass = "FrontOffice";
        settings.sendKeysOnce = "^A{DEL}";
        settings.sendKeysSonra = "~";
        driver =
            std::make_unique<TransferDriver>(workspace, store, settings, desktop, record, clerk);
        driver->setPause([this](int ms) { pauses << ms; });
        desktop.addWindow(kOther, "Not Defteri", "Editor");
        desktop.addWindow(kFront, "Misafir Kartı", "FrontOffice");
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
            const QList<ControlStep> steps = {{"panel", ""}, {"text", "kutu " + path}};
            table.append({name, MappingTable::cellText("text", ControlPath::parse(path)), steps});
            desktop.addControl(kFront, path, steps);
            desktop.addControl(kSecond, path, steps);
        }
        QVERIFY(table.save(file.isEmpty() ? settings.postInfoFile : file));
    }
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
    void deliveries_data();
    void deliveries();
    void listPositionDelivery();
    void changedLayoutIsRefused();
    void targetGoneOrInactiveStopsTyping_data();
    void targetGoneOrInactiveStopsTyping();
    void keyTemplateSavesFirstAndTypesStoredRecord();
    void webFormIsNotYetThere();
    void nationalityIntoEmptyBirthplace();
};

void TestTransferDriver::findsTarget_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("secondOpen");
    QTest::addColumn<bool>("firstOpen");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("setText");
    QTest::newRow("class and caption")
        << "Misafir Kartı" << false << true << "Misafir Kartı:FrontOffice"
        << "setText 7 1 Ayşe";
    QTest::newRow("caption any") << "" << false << true << "Misafir Kartı:FrontOffice"
                                 << "setText 7 1 Ayşe";
    QTest::newRow("caption differs: class only") << "Rezervasyon" << false << true << "FrontOffice"
                                                 << "setText 7 1 Ayşe";
    QTest::newRow("both open: first wins") << "" << true << true << "Misafir Kartı:FrontOffice"
                                           << "setText 7 1 Ayşe";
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
    env.pair({{"ADI", "2"}}, env.settings.kimlikAktarFile);
    if (!firstOpen)
        env.desktop.removeWindow(kFront);
    if (secondOpen)
        env.desktop.addWindow(kSecond, "Kimlik", "Second");
    QSignalSpy mappingChanged(env.driver.get(), &TransferDriver::mappingChanged);

    QVERIFY(env.driver->transfer());
    QCOMPARE(env.typing(), QStringList{setText});
    QCOMPARE(env.workspace.status(), "Ayşe Yılmaz a ait kayıt " + label + " formuna  gönderildi.");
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
    QTest::newRow("caption without class") << ""
                                           << ""
                                           << "" << true << TransferDriver::noTargetText();
    QTest::newRow("no window of the class") << "Yok"
                                            << ""
                                            << "" << true << TransferDriver::noTargetText();
    QTest::newRow("hotel database instead") << "Yok"
                                            << "Provider=x"
                                            << "" << true << "Mesaj";
    QTest::newRow("desktop cannot be driven")
        << "FrontOffice"
        << ""
        << "Bu masaüstünde aktarım yapılamıyor." << true << "Bu masaüstünde aktarım yapılamıyor.";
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
    QTest::newRow("message") << "message" << false << false
                             << QStringList{"setText 7 1 Ayşe", "setText 7 2 Yılmaz",
                                            "setText 7 3 01021980", "setText 7 4 DEU"}
                             << QList<int>{};
    QTest::newRow("message, folded, names merged")
        << "message" << true << true
        << QStringList{"setText 7 1 AySe Yılmaz", "setText 7 3 01021980", "setText 7 4 DEU"}
        << QList<int>{};
    QTest::newRow("keystroke: ASCII upper-cased only")
        << "keystroke" << false << false
        << QStringList{"focus 7 1", "keys ^a{DEL}AYşE",     "focus 7 2", "keys ^a{DEL}YıLMAZ",
                       "focus 7 3", "keys ^a{DEL}01021980", "focus 7 4", "keys ^a{DEL}DEU"}
        << QList<int>{};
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
    env.store.write("Aktarim", "ÜÇÖİŞĞ ile UCOSIG ile degistir", fold ? "1" : "0");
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
    env.store.write("Aktarim", "Comboboxlara SiraNo Gonder", "1");
    env.store.write("Aktarim", "SiraNodan Sonra Tab Gonder", "1");
    env.store.write("Aktarim", "SiraNodan Sonra Enter Gonder", "1");
    env.store.write("EDIT_PASS_UYRUK Aktariminda Degistir", "DEU", "ALMANYA");
    env.pair({{"PASS_UYRUK", "4"}, {"ADI", "1"}});
    env.desktop.active = kFront;

    QVERIFY(env.driver->transfer());
    QCOMPARE(env.typing(), QStringList{"setText 7 1 Ayşe"});
    QCOMPARE(env.store.text("EDIT_PASS_UYRUK", "ALMANYA SiraNosu", "?"), QString("-1"));

    env.store.write("EDIT_PASS_UYRUK", "ALMANYA SiraNosu", "2");
    env.desktop.log.clear();
    QVERIFY(env.driver->transfer());
    QCOMPARE(env.typing(), (QStringList{"focus 7 4", "keys {HOME}{DEL}{DOWN}{DOWN}{TAB}{ENTER}",
                                        "setText 7 1 Ayşe"}));
    QCOMPARE(env.record.counter, 2);
}

void TestTransferDriver::changedLayoutIsRefused() {
    Env env;
    env.pair({{"ADI", "1"}, {"SOYADI", "2"}});
    // The surname's box is now a button: nothing at all is sent.
    env.desktop.addControl(kFront, "2", {{"panel", ""}, {"push button", "kutu 2"}});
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
    QTest::newRow("keystroke, window closed")
        << "keystroke" << true << QStringList{"focus 7 1", "keys ^a{DEL}AYşE"} << "açık değil";
    QTest::newRow("keystroke, focus taken")
        << "keystroke" << false << QStringList{"focus 7 1", "keys ^a{DEL}AYşE"} << "etkin değil";
    QTest::newRow("message, window closed")
        << "message" << true << QStringList{"setText 7 1 Ayşe"} << "açık değil";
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
    const QString expanded = "{TAB 2}Sule{+}Can{TAB}01021980{TAB}Almanya~";
    QCOMPARE(env.clerk.messages, QStringList{expanded});
    QCOMPARE(FakeDesktop::describe(env.desktop.pressed),
             FakeDesktop::describe(KeyNotation::parse(expanded, nullptr)));
    QCOMPARE(FakeDesktop::describe(env.desktop.pressed),
             QString("{TAB}{TAB}Sule+Can{TAB}01021980{TAB}Almanya{ENTER}"));
    QCOMPARE(env.desktop.log.first(), QString("activate 7"));
    QCOMPARE(env.record.counter, 1);
}

void TestTransferDriver::webFormIsNotYetThere() {
    Env env;
    env.settings.webSayfasinaAktarim = true;
    QVERIFY(!env.driver->transfer());
    QCOMPARE(env.clerk.errors, QStringList{TransferDriver::webNotYetText()});
    QCOMPARE(env.record.counter, 0);
}

void TestTransferDriver::nationalityIntoEmptyBirthplace() {
    Env env;
    env.settings.uyrukDogumYerine = true;
    env.store.write("EDIT_PASS_UYRUK Aktariminda Degistir", "DEU", "ALMANYA");
    env.pair({{"DOGUMYERI", "5"}});
    QVERIFY(env.driver->transfer());
    QCOMPARE(env.panel().text("EDIT_DOGUMYERI"), QString("Köln")); // filled: kept

    env.panel().setText("EDIT_DOGUMYERI", "");
    QVERIFY(env.driver->transfer());
    QCOMPARE(env.panel().text("EDIT_DOGUMYERI"), QString("ALMANYA"));
    QCOMPARE(env.desktop.textOf(kFront, "5"), QString("ALMANYA"));
}

QTEST_GUILESS_MAIN(TestTransferDriver)
#include "tst_transferdriver.moc"
