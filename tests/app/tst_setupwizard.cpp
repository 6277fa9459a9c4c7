// "Kurulum Sihirbazı" driven page by page from a fresh program folder, as an
// installer would: to a key-template transfer into the front-office stand-in
// on an X session started here, and to a web-form transfer into a test page
// in headless chromium.
#include "DesktopSession.h"
#include "DevToolsPages.h"
#include "FakeDesktop.h"
#include "FakeInteraction.h"
#include "FakeScanner.h"
#include "HeadlessBrowser.h"
#include "X11Desktop.h"

#include "window/TFKurulumSihirbazi.h"

#include "acquire/ScannerListing.h"
#include "settings/IniFile.h"
#include "settings/SecretStore.h"
#include "settings/SettingsStore.h"
#include "setup/SetupAssistant.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

using Wizard = TFKurulumSihirbazi;

// A program folder without a settings file, and what the assistant needs.
struct Station {
    // Declared first on purpose: members are built in declaration order, so home, store and
    // secrets read the path of a folder that already exists, and the whole folder goes away with
    // the Station.
    QTemporaryDir dir;
    QString home = dir.path() + u'/';
    // Collects what the settings store and the sample transfer report to the user; the
    // key-template test expects its errors list to stay empty.
    FakeInteraction clerk;
    SettingsStore store{home, &clerk};
    SecretStore secrets{dir.filePath("keys")};
    FakeScanner scanner;
    ScannerListing listing{&scanner};
    // desktop and pages sit before assistant in declaration order, so the reference bound in the
    // constructor's initializer list is already set when assistant is built from it.
    Desktop& desktop;
    PageScripting* pages;
    SetupAssistant assistant{store, secrets, desktop};
    // Built last, in the constructor body, because its services refer to listing, scanner, pages
    // and this Station.
    std::unique_ptr<Wizard> wizard;

    Station(Desktop& d, PageScripting* p) : desktop(d), pages(p) {
        // Two sources, so chooseScanner can insist on a count of 2 and pick index 1,
        // "fujitsu:fi-7160:1", which is the value later expected under Common / Default Scanner.
        scanner.sourceList = {{"test:0", "Noname frontend-tester"},
                              {"fujitsu:fi-7160:1", "FUJITSU fi-7160"}};
        // The sample transfer runs on the same store, desktop and clerk as the wizard, so it sends
        // with exactly the settings the pages just wrote. The lambda captures this and lives in
        // the wizard the Station owns, so it never outlives the Station.
        Wizard::Services services{
            listing, &scanner, pages, [this] {
                return SampleTransfer{store, desktop, clerk, nullptr, pages, nullptr}.run();
            }};
        wizard = std::make_unique<Wizard>(assistant, std::move(services));
    }
    // Looks a widget up by object name, so every name used in these tests must match the one the
    // wizard gives its widget.
    template <typename T> T* child(const QString& name) const {
        return wizard->findChild<T*>(name);
    }
    // Polls isWorking while processing the event loop, for at most 30 s; false means the wizard
    // was still working when time ran out.
    bool idle() const {
        return QTest::qWaitFor([this] { return !wizard->isWorking(); }, 30000);
    }
    // Reads the settings file from disk on each call, so the check sees what was actually written;
    // a missing key comes back as "<yok>", which tells it apart from an empty value.
    QString setting(const char* section, const char* key) const {
        IniFile ini;
        ini.load(store.settingsFile());
        return ini.value(QString::fromUtf8(section), QString::fromUtf8(key)).value_or("<yok>");
    }
    // The scanner page: the second scanner listed; on to the mode page.
    void chooseScanner() {
        // Waits first, so the scanner list is counted only once the wizard has stopped working.
        QVERIFY(idle());
        QCOMPARE(child<QComboBox>("CBTarayici")->count(), 2);
        child<QComboBox>("CBTarayici")->setCurrentIndex(1);
        wizard->next();
        QCOMPARE(wizard->currentId(), int(Wizard::OnBuro));
    }
    // The target symbol dragged from the assistant and let go at `point`.
    void dropTargetAt(QPoint point) {
        // Press at (4,4) inside the label, then a release that carries `point` both as its global
        // position and mapped into the label, with no move events in between; e.g. the web test
        // lets go at (400,300), the centre of its 800x600 fake window.
        QLabel* target = child<QLabel>("ImgTarget");
        const QPoint inside(4, 4);
        QMouseEvent press(QEvent::MouseButtonPress, inside, target->mapToGlobal(inside),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(target->mapFromGlobal(point)),
                            QPointF(point), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    // Hotel database left empty, privacy as it comes: on to the test page.
    void skipToTest() {
        QCOMPARE(wizard->currentId(), int(Wizard::OtelVeritabani));
        wizard->next();
        QCOMPARE(wizard->currentId(), int(Wizard::Gizlilik));
        wizard->next();
        QCOMPARE(wizard->currentId(), int(Wizard::Deneme));
    }
    // A timeout yields "still sending", so the caller's startsWith check fails and prints that
    // text as its message.
    QString sendSample() {
        child<QPushButton>("BBDeneme")->click();
        if (!idle())
            return "still sending";
        return wizard->resultLabel(Wizard::Deneme)->text();
    }
};

} // namespace

class TestSetupWizard : public QObject {
    Q_OBJECT
private slots:
    // Keeps the application running when a wizard window is hidden, as reject does at the end of
    // the last test.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void keyTemplateIntoTheStandIn();
    void webFormIntoTheTestPage();
    void closingWaitsForTheTestTransfer();
};

void TestSetupWizard::keyTemplateIntoTheStandIn() {
    DesktopSession session;
    const QString problem = session.start();
    if (!problem.isEmpty())
        QSKIP(qPrintable("no X session: " + problem));
    std::unique_ptr<Desktop> desktop = makeX11Desktop();
    QVERIFY2(session.readyStandIn(*desktop).isEmpty(), "the stand-in did not start");
    // No page scripting here: the key-template path reaches the window through the X desktop
    // alone.
    Station station(*desktop, nullptr);
    station.wizard->show();
    station.chooseScanner();

    station.child<QRadioButton>("RBMod0")->click(); // the key template
    auto* keys = station.child<QPlainTextEdit>("MemoTusDizini");
    QVERIFY(keys->isVisible());
    keys->setPlainText("[ADI]{TAB}[SOYADI]");
    station.wizard->next();
    // Mode 0 with a template leads to the target page, which then refuses to move on until a
    // window is dropped.
    QCOMPARE(station.wizard->currentId(), int(Wizard::Hedef));
    // Not without a window.
    station.wizard->next();
    QCOMPARE(station.wizard->currentId(), int(Wizard::Hedef));

    // The window's frame is taken from the top-level list, so the drop lands on its centre in
    // screen coordinates.
    const WindowId standIn = DesktopSession::standInWindow(*desktop);
    QRect frame;
    for (const DesktopWindow& w : desktop->topLevelWindows()) {
        if (w.id == standIn)
            frame = w.frame;
    }
    station.dropTargetAt(frame.center());
    QCOMPARE(station.child<QLabel>("LBFormAdi")->text(), "Ön Büro - Konuk Kaydı");
    station.wizard->next();
    station.skipToTest();

    // The clerk opens an empty guest form in the front-office program.
    QVERIFY(desktop->setText(standIn, ControlPath::parse("1;2"), "ESKİ"));
    QVERIFY(desktop->setText(standIn, ControlPath::parse("1;4"), "ESKİ"));
    QVERIFY(desktop->focus(standIn, ControlPath::parse("1;2")));
    KeyStroke selectAll;
    selectAll.character = U'a';
    selectAll.control = true;
    QVERIFY(desktop->pressKeys({selectAll}));
    const QString result = station.sendSample();
    QVERIFY2(result.startsWith("Deneme aktarımı başarılı"), qPrintable(result));
    // The clerk must have been shown no error during the sample transfer.
    QCOMPARE(station.clerk.errors, QStringList());
    QCOMPARE(session.standInValue("adi"), "AYŞE GÜL");
    QCOMPARE(session.standInValue("soyadi"), "DENEME");

    // Written where every station reads them.
    QCOMPARE(station.setting("Common", "Default Scanner"), "fujitsu:fi-7160:1");
    QCOMPARE(station.setting("Aktarim", "Aktarırken TusDizinineGore Gonder"), "1");
    QCOMPARE(station.setting("Aktarim", "Tus Dizini"), "[ADI]{TAB}[SOYADI]");
    QCOMPARE(station.setting("Aktarim", "Aktarilacak Form Adi"), "Ön Büro - Konuk Kaydı");
    // Any recorded class passes; only a missing key fails.
    QVERIFY(station.setting("Aktarim", "Aktarilacak Form Class") != "<yok>");
}

void TestSetupWizard::webFormIntoTheTestPage() {
    HeadlessBrowser browser;
    // Any problem text from starting the browser on the form page skips the test instead of
    // failing it.
    const QString problem = browser.start(ZENOTRA_TEST_DATA "/transfer/konuk-formu.html");
    if (!problem.isEmpty())
        QSKIP(qPrintable("no headless browser: " + problem));
    DevToolsPages pages;
    // The page is identified by its title alone, with an empty first field.
    const PageScripting::Page page{QString(), "Konuk Formu - Chromium"};
    QDeadlineTimer loaded(20000);
    // runScript returns an empty string on success, so evaluating "1" is retried every 100 ms
    // until the page answers or 20 s pass.
    while (!pages.runScript(browser.port(), page, "1").isEmpty()) {
        QVERIFY2(!loaded.hasExpired(), "the form page did not load");
        QTest::qWait(100);
    }
    // The browser's window as the desktop shows it.
    FakeDesktop desktop;
    const DesktopWindow window{5, "Konuk Formu - Chromium", "chromium", QRect(0, 0, 800, 600), {}};
    desktop.windows << window;
    desktop.active = window.id;
    desktop.picked = PickedControl{window, ControlPath(), DesktopControl()};
    Station station(desktop, &pages);
    station.wizard->show();
    station.chooseScanner();

    station.child<QRadioButton>("RBMod3")->click(); // the web form
    station.wizard->next();
    station.dropTargetAt(QPoint(400, 300));
    station.wizard->next();
    // In web-form mode the page after the target is WebFormu, and only after it comes the
    // hotel-database page that skipToTest expects.
    QCOMPARE(station.wizard->currentId(), int(Wizard::WebFormu));

    // The wizard reaches the browser's pages through this port.
    station.child<QSpinBox>("SEPort")->setValue(browser.port());
    station.child<QPushButton>("BBAlanlar")->click();
    QVERIFY(station.idle());
    // BBAlanlar reads the page's fields; the test page has four inputs.
    QCOMPARE(station.wizard->resultLabel(Wizard::WebFormu)->text(), "Sayfada 4 alan bulundu.");
    // Each box's field chosen from the page's list, not typed.
    const QList<std::pair<const char*, const char*>> chosen = {{"EDIT_ADI", "ad"},
                                                               {"EDIT_SOYADI", "soyad"},
                                                               {"EDIT_TCNO", "tckimlik"},
                                                               {"EDIT_DOGUMYERI", "dogumyeri"}};
    for (const auto& [box, field] : chosen) {
        auto* list = station.child<QComboBox>(QStringLiteral("CBWeb_") + QLatin1String(box));
        // findText gives -1 for a name not listed; requiring more than 0 also refuses index 0, so
        // each box gets a field the page actually reported.
        const int entry = list->findText(QLatin1String(field));
        QVERIFY2(entry > 0, box);
        list->setCurrentIndex(entry);
    }
    station.wizard->next();
    station.skipToTest();

    const QString result = station.sendSample();
    QVERIFY2(result.startsWith("Deneme aktarımı başarılı"), qPrintable(result));
    QString values;
    // Reads every input's value, in document order, as a JSON array of strings.
    QCOMPARE(pages.runScript(browser.port(), page,
                             "JSON.stringify(Array.from(document.querySelectorAll(\"input\"), "
                             "i => i.value))",
                             &values),
             QString());
    QCOMPARE(QJsonDocument::fromJson(values.toUtf8()).array().toVariantList(),
             (QVariantList{"AYŞE GÜL", "DENEME", "10000000146", "İZMİR"}));
    // Both the web-form switch and the browser's port are stored for later transfers.
    QCOMPARE(station.setting("Aktarim", "Web Sayfasina Aktarim Yapilacak"), "1");
    QCOMPARE(station.setting("Aktarim", "Web Tarayici Hata Ayiklama Portu"),
             QString::number(browser.port()));
}

void TestSetupWizard::closingWaitsForTheTestTransfer() {
    // The same pieces as a Station, but with no scanners listed and a transfer that blocks, so
    // closing can be tried while a test transfer is still running.
    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    SecretStore secrets(dir.filePath("keys"));
    FakeDesktop desktop;
    FakeScanner scanner;
    ScannerListing listing(&scanner);
    SetupAssistant assistant(store, secrets, desktop);
    QSemaphore sending;
    // A QSemaphore starts with no resources, so acquire blocks until the release below; the click
    // can return at all only if this runs off the test's own thread.
    Wizard::Services services{listing, &scanner, nullptr, [&sending] {
                                  sending.acquire();
                                  return SampleTransfer::Outcome{true, "gönderildi"};
                              }};
    Wizard wizard(assistant, std::move(services));
    // setStartId and restart put the wizard straight on the Deneme page, skipping every earlier
    // page.
    wizard.setStartId(Wizard::Deneme);
    wizard.show();
    wizard.restart();
    wizard.findChild<QPushButton*>("BBDeneme")->click();
    // The app's transfer waits for the window's thread: İptal must not wait for it.
    wizard.reject();
    QVERIFY(wizard.isVisible());
    sending.release();
    // Once released, the transfer finishes and its outcome text is shown; only then does reject
    // hide the wizard.
    QVERIFY(QTest::qWaitFor([&] { return !wizard.isWorking(); }, 10000));
    QCOMPARE(wizard.resultLabel(Wizard::Deneme)->text(), "Deneme aktarımı başarılı: gönderildi");
    wizard.reject();
    QVERIFY(!wizard.isVisible());
}

QTEST_MAIN(TestSetupWizard)
#include "tst_setupwizard.moc"
