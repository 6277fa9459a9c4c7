// What each page of the set-up assistant writes, read back the way the rest
// of the program reads it, and its test transfer of a made-up guest.
#include "FakeDesktop.h"
#include "FakeInteraction.h"
#include "FakeScanner.h"

#include "settings/IniFile.h"
#include "settings/SecretStore.h"
#include "settings/SettingsStore.h"
#include "settings/Windows1254.h"
#include "setup/SampleTransfer.h"
#include "setup/SetupAssistant.h"
#include "transfer/WebFormScript.h"
#include "workspace/FieldBoxNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

// One desk set up in a fresh temporary directory. Members are built in the order they are
// declared, so dir comes before home, and store, secrets and desktop all come before the assistant
// that is handed all three. The constructor loads the assistant, so every test starts from what
// the empty directory holds.
struct Desk {
    QTemporaryDir dir;
    QString home = dir.path() + u'/';
    FakeInteraction clerk;
    SettingsStore store{home, &clerk};
    SecretStore secrets{dir.filePath("keys")};
    FakeDesktop desktop;
    SetupAssistant assistant{store, secrets, desktop};

    Desk() { assistant.load(); }
    // The settings file as another station reads it: Windows-1254 bytes.
    IniFile settingsFile() const {
        IniFile ini;
        ini.load(store.settingsFile());
        return ini;
    }
    // A key that is absent comes back as "<yok>", so a test can tell a missing key from one
    // written empty; the hotel database row expects an empty form class, not "<yok>".
    QString value(const char* section, const char* key) const {
        return settingsFile()
            .value(QString::fromUtf8(section), QString::fromUtf8(key))
            .value_or(QStringLiteral("<yok>"));
    }
};

} // namespace

class TestSetupAssistant : public QObject {
    Q_OBJECT
private slots:
    void modeWritesTheTransferFlags_data();
    void modeWritesTheTransferFlags();
    void pickedWindowIsTheTarget();
    void webPageWritesWhatTheWebTransferReads();
    void hotelAndPrivacyAndScannerAreWrittenAndReadBack();
    void testScanSaysWhatCame_data();
    void testScanSaysWhatCame();
    void pageFieldListIsReadBack_data();
    void pageFieldListIsReadBack();
    void sampleGuestIsTypedAndNothingIsStored();
};

void TestSetupAssistant::modeWritesTheTransferFlags_data() {
    // Each row gives the four transfer flags the mode must leave behind: the web form and the two
    // key modes set one flag each, while messages and the hotel database set none.
    QTest::addColumn<FrontOfficeMode>("mode");
    // web, key template, keystroke, key string; then the window's class
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("formClass");
    QTest::newRow("key template") << FrontOfficeMode::KeyTemplate << QStringList{"0", "1", "0", "0"}
                                  << "onburo";
    QTest::newRow("keystrokes") << FrontOfficeMode::Keystrokes << QStringList{"0", "0", "1", "0"}
                                << "onburo";
    QTest::newRow("messages") << FrontOfficeMode::Messages << QStringList{"0", "0", "0", "0"}
                              << "onburo";
    QTest::newRow("web form") << FrontOfficeMode::WebForm << QStringList{"1", "0", "0", "0"}
                              << "onburo";
    // No window: the transfer opens the hotel database's guest list.
    QTest::newRow("hotel database")
        << FrontOfficeMode::HotelDatabase << QStringList{"0", "0", "0", "0"} << "";
}

void TestSetupAssistant::modeWritesTheTransferFlags() {
    QFETCH(FrontOfficeMode, mode);
    QFETCH(QStringList, flags);
    QFETCH(QString, formClass);
    Desk desk;
    // An earlier setting of every flag is overwritten.
    for (const char* key : {"Web Sayfasina Aktarim Yapilacak", "Aktarırken TusDizinineGore Gonder",
                            "Aktarırken KeyStroke Gonder", "Aktarırken SendKeys Ile Gonder"})
        desk.store.write("Aktarim", QString::fromUtf8(key), "1");
    SetupChoices& c = desk.assistant.choices();
    c.mode = mode;
    c.keyTemplate = "[ADI]{TAB}[SOYADI]~";
    c.targetCaption = "Ön Büro - Konuk Kaydı";
    c.targetClass = "onburo";
    // Both saves run before any check, and each value is read through a fresh IniFile load, as
    // another station would read it.
    desk.assistant.saveMode();
    desk.assistant.saveTarget();

    QCOMPARE((QStringList{desk.value("Aktarim", "Web Sayfasina Aktarim Yapilacak"),
                          desk.value("Aktarim", "Aktarırken TusDizinineGore Gonder"),
                          desk.value("Aktarim", "Aktarırken KeyStroke Gonder"),
                          desk.value("Aktarim", "Aktarırken SendKeys Ile Gonder")}),
             flags);
    // For the hotel database the class and caption are written empty even though targetClass was
    // set, since that transfer opens no window.
    QCOMPARE(desk.value("Aktarim", "Aktarilacak Form Class"), formClass);
    QCOMPARE(desk.value("Aktarim", "Aktarilacak Form Adi"),
             formClass.isEmpty() ? QString() : QStringLiteral("Ön Büro - Konuk Kaydı"));
    // The template is checked only for the mode that uses it.
    if (mode == FrontOfficeMode::KeyTemplate)
        QCOMPARE(desk.value("Aktarim", "Tus Dizini"), "[ADI]{TAB}[SOYADI]~");

    // A new assistant finds the mode again.
    SetupAssistant again(desk.store, desk.secrets, desk.desktop);
    again.load();
    if (mode != FrontOfficeMode::HotelDatabase) // needs a connection string as well
        QCOMPARE(again.choices().mode, mode);
}

void TestSetupAssistant::pickedWindowIsTheTarget() {
    Desk desk;
    // The fake desktop reports window 7 under the cursor, whatever the point.
    desk.desktop.picked = PickedControl{
        DesktopWindow{7, "Misafir Kartı", "FrontOffice", QRect(0, 0, 400, 300), QString()},
        ControlPath(), DesktopControl()};
    // Window 9 is the assistant's own window, which a drop must not choose.
    desk.assistant.setOwnWindow(9);
    // pickStart, pickMove and pickRelease follow one drag; as the later drops show, a release
    // straight after pickStart also counts.
    desk.assistant.pickStart();
    desk.assistant.pickMove(QPoint(10, 10));
    desk.assistant.pickRelease(QPoint(10, 10));
    QCOMPARE(desk.assistant.choices().targetCaption, "Misafir Kartı");
    QCOMPARE(desk.assistant.choices().targetClass, "FrontOffice");
    // The frame shown while dragging is taken away again.
    QCOMPARE(desk.desktop.highlighted, (QList<WindowId>{7, 0}));

    // A drop on the assistant itself, or on no window, changes nothing.
    desk.desktop.picked->window = DesktopWindow{9, "Kurulum Sihirbazı", "zenotra", {}, {}};
    desk.assistant.pickStart();
    desk.assistant.pickRelease(QPoint(1, 1));
    // With no picked control, the drop finds no window at all.
    desk.desktop.picked.reset();
    desk.assistant.pickStart();
    desk.assistant.pickRelease(QPoint(1, 1));
    QCOMPARE(desk.assistant.choices().targetClass, "FrontOffice");
}

void TestSetupAssistant::webPageWritesWhatTheWebTransferReads() {
    Desk desk;
    SetupChoices& c = desk.assistant.choices();
    c.mode = FrontOfficeMode::WebForm;
    c.browserPort = 9222;
    c.browserProgram = "chromium --force-renderer-accessibility";
    c.pageAddress = "http://onburo.local/konuk";
    // Each guest box is mapped to the name of a field on the web page; the birthplace box is left
    // out.
    c.webFields = {{Box::EDIT_ADI, "ad"}, {Box::EDIT_SOYADI, "soyad"}, {Box::EDIT_TCNO, "tcno"}};
    desk.assistant.saveWeb();

    QCOMPARE(desk.value("Aktarim", "Web Tarayici Hata Ayiklama Portu"), "9222");
    QCOMPARE(desk.value("Aktarim", "Web Tarayici Programi"),
             "chromium --force-renderer-accessibility");
    QCOMPARE(desk.value("Aktarim", "Web Tarayici Acilis Adresi"), "http://onburo.local/konuk");
    // The mapping file as the web-form transfer reads it: by name, the boxes
    // chosen set from the guest's boxes, the others not named.
    const QString file = desk.home + "Config/WebAktarim.cfg";
    QVERIFY(QFile::exists(file));
    // Four guest values go in but only three boxes are mapped, so three assignments are made and
    // the birthplace value never reaches the script.
    const WebFormScript::Built built = WebFormScript::build(desk.store, file,
                                                            {{Box::EDIT_ADI, "Ayşe"},
                                                             {Box::EDIT_SOYADI, "Yılmaz"},
                                                             {Box::EDIT_TCNO, "10000000146"},
                                                             {Box::EDIT_DOGUMYERI, "İzmir"}});
    QCOMPARE(built.mode, WebFormScript::Mode::ByName);
    QCOMPARE(built.assignments, 3);
    // The page field name appears in the script in its literal form.
    QVERIFY(built.script.contains(WebFormScript::literal("tcno")));
    QVERIFY(!built.script.contains(WebFormScript::literal("İzmir")));

    // Choosing again drops the field no longer chosen.
    c.webFields.remove(Box::EDIT_TCNO);
    // Saving again rewrites the mapping file from the current choices, so the reloaded map no
    // longer holds tcno.
    desk.assistant.saveWeb();
    SetupAssistant again(desk.store, desk.secrets, desk.desktop);
    again.load();
    QCOMPARE(again.choices().webFields,
             (QHash<QString, QString>{{Box::EDIT_ADI, "ad"}, {Box::EDIT_SOYADI, "soyad"}}));
}

void TestSetupAssistant::hotelAndPrivacyAndScannerAreWrittenAndReadBack() {
    Desk desk;
    SetupChoices& c = desk.assistant.choices();
    c.scanner = "fujitsu:fi-7160:12345";
    c.resolution = 600;
    c.hotel.engine = RecordEngine::PostgreSql;
    c.hotel.server = "otel-db";
    c.hotel.database = "onburo";
    c.hotel.user = "zenotra";
    // The password holds a semicolon and a Turkish letter, and both must survive the connection
    // string round trip.
    c.hotel.password = "Gizli;Şifre";
    c.noArchiveTypes = "NUFUS CUZDANI,PASAPORT";
    c.keepSpecialCategory = true;
    c.imageRetentionDays = 30;
    c.recordRetentionDays = 365;
    c.mode = FrontOfficeMode::HotelDatabase;
    // saveAll writes every page at once, the hotel connection included.
    desk.assistant.saveAll();

    QCOMPARE(desk.value("Common", "Default Scanner"), "fujitsu:fi-7160:12345");
    QCOMPARE(desk.value("Scanner", "Default Resolution"), "600");
    QCOMPARE(desk.value("Gizlilik", "Arsivlenmeyecek Belge Turleri"), "NUFUS CUZDANI,PASAPORT");
    QCOMPARE(desk.value("Gizlilik", "Ozel Nitelikli Verileri Kaydet"), "1");
    QCOMPARE(desk.value("Gizlilik", "Resim Saklama Suresi (Gun)"), "30");
    QCOMPARE(desk.value("Gizlilik", "Kayit Saklama Suresi (Gun)"), "365");
    // The password is never stored in plain form.
    const QString stored = desk.value("Vorsel Otel", "ConnectionStr");
    QVERIFY(!stored.contains("Gizli"));
    // The secret store turns the stored form back into the full connection string built from the
    // hotel choices.
    QCOMPARE(desk.secrets.revealConnectionString(stored), c.hotel.connectionString());
    // The file is Windows-1254 text another station reads as it is.
    QFile raw(desk.store.settingsFile());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The key is searched for as Windows-1254 bytes, because that is how the file is encoded.
    QVERIFY(raw.readAll().contains(Windows1254::encode("Ozel Nitelikli Verileri Kaydet=1")));

    // A fresh assistant on the same store and secrets restores every choice, the password
    // included.
    SetupAssistant again(desk.store, desk.secrets, desk.desktop);
    again.load();
    const SetupChoices& r = again.choices();
    QCOMPARE(r.scanner, c.scanner);
    QCOMPARE(r.resolution, 600);
    QCOMPARE(r.mode, FrontOfficeMode::HotelDatabase);
    QCOMPARE(r.hotel.server, "otel-db");
    QCOMPARE(r.hotel.password, "Gizli;Şifre");
    QCOMPARE(r.noArchiveTypes, c.noArchiveTypes);
    QVERIFY(r.keepSpecialCategory);
    QCOMPARE(r.imageRetentionDays, 30);
    QCOMPARE(r.recordRetentionDays, 365);
}

void TestSetupAssistant::testScanSaysWhatCame_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a page") << "fujitsu:1" << int(ScanResult::Outcome::Acquired) << "";
    // hp:2 is not among the scanner's sources, so the test scan reports it as not installed and
    // returns a null image, even though the fake would have delivered a page.
    QTest::newRow("not installed") << "hp:2" << int(ScanResult::Outcome::Acquired)
                                   << "hp:2 Adlı Tarayıcı Yüklü Değil ! Lütfen Önce Yükleyiniz.";
    QTest::newRow("cancelled") << "fujitsu:1" << int(ScanResult::Outcome::Cancelled)
                               << "Tarama iptal edildi.";
    QTest::newRow("failed") << "fujitsu:1" << int(ScanResult::Outcome::Failed)
                            << "Tarayıcıdan resim alınamadı; kâğıdı ve kabloyu denetleyip "
                               "yeniden deneyiniz.";
}

void TestSetupAssistant::testScanSaysWhatCame() {
    QFETCH(QString, name);
    QFETCH(int, outcome);
    QFETCH(QString, problem);
    FakeScanner scanner;
    // The source list pairs each scanner name with a label; fujitsu:1 sits at index 1.
    scanner.sourceList = {{"test:0", "Test"}, {"fujitsu:1", "FUJITSU"}};
    scanner.nextResult.outcome = ScanResult::Outcome(outcome);
    if (scanner.nextResult.outcome == ScanResult::Outcome::Acquired) {
        scanner.nextResult.image = QImage(40, 30, QImage::Format_RGB32);
        scanner.nextResult.image.fill(Qt::white);
    }
    QString said;
    const QImage image = SetupAssistant::testScan(scanner, name, &said);
    QCOMPARE(said, problem);
    // A null image goes with a message, and a real image goes with none.
    QCOMPARE(image.isNull(), !problem.isEmpty());
    if (problem.isEmpty())
        QCOMPARE(scanner.calls, (QStringList{"select:1", "reset", "acquire"}));
}

void TestSetupAssistant::pageFieldListIsReadBack_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("fields");
    // Duplicates and empty names are dropped, and each name keeps the place of its first
    // appearance.
    QTest::newRow("in page order, each once")
        << R"(["ad","soyad","ad","","tc_no"])" << QStringList{"ad", "soyad", "tc_no"};
    // JSON null and text that is not JSON both give an empty list.
    QTest::newRow("no list") << "null" << QStringList{};
    QTest::newRow("not JSON") << "ad,soyad" << QStringList{};
}

void TestSetupAssistant::pageFieldListIsReadBack() {
    QFETCH(QString, value);
    QFETCH(QStringList, fields);
    QCOMPARE(SetupAssistant::parseFieldList(value), fields);
}

void TestSetupAssistant::sampleGuestIsTypedAndNothingIsStored() {
    Desk desk;
    // The target window exists and is in front, so the sample transfer can find it by its caption
    // and class.
    const WindowId window = desk.desktop.addWindow(3, "Ön Büro - Konuk Kaydı", "onburo");
    desk.desktop.active = window;
    SetupChoices& c = desk.assistant.choices();
    c.mode = FrontOfficeMode::KeyTemplate;
    c.keyTemplate = "[ADI]{TAB}[DOGUMYERI]";
    c.targetCaption = "Ön Büro - Konuk Kaydı";
    c.targetClass = "onburo";
    desk.assistant.saveMode();
    desk.assistant.saveTarget();

    // The sample gets only the store, the desktop and the clerk, so it works from what was saved,
    // not from the assistant's choices.
    const SampleTransfer sample{desk.store, desk.desktop, desk.clerk};
    const SampleTransfer::Outcome outcome = sample.run();
    QVERIFY2(outcome.sent, qPrintable(outcome.text));
    QCOMPARE(desk.clerk.errors, QStringList());
    QVERIFY(outcome.text.contains("formuna  gönderildi."));
    QString typed;
    // Special keys are rebuilt as {NAME} and characters as themselves, which gives back the text
    // the template produced.
    for (const KeyStroke& k : desk.desktop.pressed)
        typed += k.key ? QStringLiteral("{%1}").arg(FakeDesktop::keyName(*k.key))
                       : QString::fromUcs4(&k.character, 1);
    // The made-up guest's name and birthplace arrive in upper case, with the Turkish dotted İ,
    // joined by the TAB key from the template.
    QCOMPARE(typed, "AYŞE GÜL{TAB}İZMİR");
    // No record database was made for the made-up guest.
    QVERIFY(QDir(desk.home + "db").isEmpty());

    // Without the window the clerk is told what is missing.
    desk.desktop.removeWindow(window);
    // The same sample run again after the window is gone must fail and say why.
    const SampleTransfer::Outcome missing = sample.run();
    QVERIFY(!missing.sent);
    QVERIFY(!missing.text.isEmpty());
}

QTEST_GUILESS_MAIN(TestSetupAssistant)
#include "tst_setupassistant.moc"
