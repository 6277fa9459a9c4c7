/*
 * Drives TransferDriver end to end against a headless browser showing the guest form page, with
 * DevToolsPages as its page scripting. Each case resets the form through runScript and builds a
 * temporary settings folder with a WebAktarim.cfg that names form elements by name or by position.
 * It then fills the workspace panel's boxes, transfers, and reads the page back. FakeDesktop
 * supplies a browser window whose caption is kPage's caption, and CountingRecord counts successful
 * transfers. The cases cover plain and hostile values, leftovers from a previous guest, unknown
 * pages, failing scripts, a page chosen by its address, and the shipped example configuration.
 */
#include "DevToolsPages.h"

#include "records/TransferRecord.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "transfer/TransferDriver.h"
#include "transfer/WebFormScript.h"
#include "workspace/DocumentWorkspace.h"

#include "FakeDesktop.h"
#include "FakeInteraction.h"
#include "HeadlessBrowser.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

using namespace zenotra;

namespace {

// Stores nothing; it only counts countTransfer calls, so a case can check one count on success and
// none on error.
class CountingRecord : public TransferRecord {
public:
    int counter = 0;
    void saveUnsavedPanel() override {}
    QList<ColumnText> storedColumns() override { return {}; }
    void countTransfer() override { ++counter; }
};

// The browser's window as the desktop shows it: the page's title and the
// browser's name.
const QString kCaption = QStringLiteral("Konuk Formu - Chromium");
const WindowId kBrowser = 5;
// No address, so the page is looked up by the window caption alone.
const PageScripting::Page kPage{QString(), kCaption};

// INI text mapping each panel box to the name attribute of an input on the form.
const QString kNames = QStringLiteral("[Web Formundaki Editlerin Adlari]\n"
                                      "EDIT_ADI=ad\nEDIT_SOYADI=soyad\nEDIT_TCNO=tckimlik\n"
                                      "EDIT_DOGUMYERI=dogumyeri\n");
// The same boxes placed by their index among the page's inputs, with a setting in another section
// set to 1.
const QString kPositions = QStringLiteral("[Weba Aktarim Sekli]\nAdı:0 SiraNo:1=1\n"
                                          "[Web Formundaki Editlerin Siralari]\n"
                                          "EDIT_ADI=0\nEDIT_SOYADI=1\nEDIT_TCNO=2\n"
                                          "EDIT_DOGUMYERI=3\n");

// Quotes, a backslash, a slash and Turkish letters, all of which must arrive unchanged.
const QStringList kGuest{"Ayşe Gül", "Çağlar \"Öz\" \\ İğneci", "12345678901",
                         "Şırnak/Iğdır 'ÜÖ' ğüşiöç"};
// Strings shaped to close a script string or a script tag, one with a line separator; they must
// end up as plain input values with no alert run.
const QStringList kHostile{"\"; alert(1); \"", "</script><script>alert(2)</script>",
                           "\\\"); alert(3); //", "%22);alert(4);// \u2028 #x"};

} // namespace

class TestDevToolsTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void transfer_data();
    void transfer();
    void previousGuestLeavesNothing_data();
    void previousGuestLeavesNothing();
    void unknownPageIsAnError();
    void failingScriptIsAnError();
    void pageChosenByItsAddress();
    void shippedExampleFillsSamplePage();

private:
    // The form's values, the events it saw and the alerts tried.
    QJsonObject pageState();

    // A single browser serves all cases, so each case resets the form before using it.
    HeadlessBrowser m_browser;
    DevToolsPages m_pages;
};

void TestDevToolsTransfer::initTestCase() {
    const QString problem =
        m_browser.start(QStringLiteral(ZENOTRA_TEST_DATA "/transfer/konuk-formu.html"));
    if (!problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no headless browser: ") + problem));
    // The page carries its title once it has loaded.
    QDeadlineTimer deadline(20000);
    // An empty answer means the script ran on the page found by kPage, so this waits, up to 20
    // seconds, until the page has loaded.
    while (!m_pages.runScript(m_browser.port(), kPage, "1").isEmpty()) {
        QVERIFY2(!deadline.hasExpired(), "the form page did not load");
        QTest::qWait(100);
    }
}

// Returns an empty object when the script fails or its result is not JSON, after logging the
// problem.
QJsonObject TestDevToolsTransfer::pageState() {
    QString value;
    const QString problem = m_pages.runScript(
        m_browser.port(), kPage,
        "JSON.stringify({values: Array.from(document.querySelectorAll(\"input\"), i => i.value),"
        " events: window.events, alerts: window.alerts})",
        &value);
    if (!problem.isEmpty())
        qWarning() << problem;
    return QJsonDocument::fromJson(value.toUtf8()).object();
}

void TestDevToolsTransfer::transfer_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("panel"); // name, surname, TC number, birthplace
    // The four input values after the transfer.
    QTest::addColumn<QStringList>("expected");
    // The single message the clerk must get, empty for success.
    QTest::addColumn<QString>("error");
    const QStringList untouched{"", "", "", ""};
    QTest::newRow("by name") << kNames << kGuest << kGuest << "";
    QTest::newRow("by position") << kPositions << kGuest << kGuest << "";
    // A WebAktarim.cfg with no names fails with undefinedNamesText and leaves every input empty.
    QTest::newRow("no element names")
        << "" << kGuest << untouched << WebFormScript::undefinedNamesText();
    QTest::newRow("hostile values arrive as text") << kNames << kHostile << kHostile << "";
    QTest::newRow("hostile values by position") << kPositions << kHostile << kHostile << "";
}

void TestDevToolsTransfer::transfer() {
    QFETCH(QString, file);
    QFETCH(QStringList, panel);
    QFETCH(QStringList, expected);
    QFETCH(QString, error);

    // Clears the inputs and resets the page's event and alert counters, so each row starts from
    // the same state.
    QCOMPARE(m_pages.runScript(m_browser.port(), kPage,
                               "document.querySelectorAll(\"input\").forEach(i => i.value = \"\");"
                               "window.events = 0; window.alerts = [];"),
             QString());

    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    Settings settings;
    settings.programFolder = store.programFolder();
    settings.configFolder = dir.filePath("Config/");
    // The folder must exist before the cfg file is saved in it.
    QDir().mkpath(settings.configFolder);
    settings.postInfoFile = settings.configFolder + "PostInfo2.cfg";
    settings.webAktarimFile = settings.configFolder + "WebAktarim.cfg";
    settings.formClass = "chromium";
    settings.webSayfasinaAktarim = true;
    QVERIFY(IniFile::fromText(file).save(settings.webAktarimFile));
    // The transfer reaches the page through the test browser's debugging port.
    store.write("Aktarim", "Web Tarayici Hata Ayiklama Portu", QString::number(m_browser.port()));
    DocumentWorkspace workspace;
    const QStringList boxes{"EDIT_ADI", "EDIT_SOYADI", "EDIT_TCNO", "EDIT_DOGUMYERI"};
    for (qsizetype i = 0; i < boxes.size(); ++i)
        workspace.panel().setText(boxes.at(i), panel.at(i));
    FakeDesktop desktop;
    desktop.addWindow(kBrowser, kCaption, "Chromium");
    CountingRecord record;
    TransferDriver driver(workspace, store, settings, desktop, record, clerk);
    driver.setPageScripting(&m_pages);

    // transfer returns true only when no error is expected. On error the clerk gets exactly that
    // message and nothing is counted.
    QCOMPARE(driver.transfer(), error.isEmpty());
    QCOMPARE(clerk.errors, error.isEmpty() ? QStringList{} : QStringList{error});
    QCOMPARE(record.counter, error.isEmpty() ? 1 : 0);

    const QJsonObject state = pageState();
    QStringList values;
    for (const QJsonValue& v : state.value("values").toArray())
        values << v.toString();
    QCOMPARE(values, expected);
    // No alert means none of the hostile text ran as script. For the four boxes a successful
    // transfer leaves 2 times 4, so 8 events, and a failed one leaves 0.
    QCOMPARE(state.value("alerts").toArray(), QJsonArray{});
    // An "input" and a "change" for every value set.
    QCOMPARE(state.value("events").toInt(), error.isEmpty() ? 2 * int(boxes.size()) : 0);

    // scripts/webform-screenshot: the form as the transfer filled it.
    const QString shot = qEnvironmentVariable("ZENOTRA_WEBFORM_SHOT");
    // Only when the environment variable is set, and only for the "by name" row, the filled form
    // is saved as a 560 by 300 image.
    if (!shot.isEmpty() && QByteArrayView(QTest::currentDataTag()) == "by name") {
        QString html;
        // Copies each live value into its value attribute so that the serialized HTML shows what
        // was filled in.
        QCOMPARE(m_pages.runScript(m_browser.port(), kPage,
                                   "document.querySelectorAll(\"input\").forEach("
                                   "i => i.setAttribute(\"value\", i.value));"
                                   "document.documentElement.outerHTML",
                                   &html),
                 QString());
        QCOMPARE(m_browser.screenshot("<!doctype html>" + html.toUtf8(), shot, QSize(560, 300)),
                 QString());
    }
}

void TestDevToolsTransfer::previousGuestLeavesNothing_data() {
    // The value written for that setting key before both transfers.
    QTest::addColumn<QString>("skipEmpty"); // [Aktarim] "Web Formunda Bos Alanlari Atla"
    QTest::addColumn<QStringList>("expected");
    // With 0, the second guest's empty number and birthplace overwrite the first guest's.
    QTest::newRow("emptied by default") << "0" << QStringList{"Ali", "Kaya", "", ""};
    // With 1, empty boxes are skipped, so the first guest's U1234567 and Berlin stay in place.
    QTest::newRow("kept when the page fills them itself")
        << "1" << QStringList{"Ali", "Kaya", "U1234567", "Berlin"};
}

void TestDevToolsTransfer::previousGuestLeavesNothing() {
    QFETCH(QString, skipEmpty);
    QFETCH(QStringList, expected);
    QCOMPARE(
        m_pages.runScript(m_browser.port(), kPage,
                          "document.querySelectorAll(\"input\").forEach(i => i.value = \"\");"),
        QString());
    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    Settings settings;
    settings.configFolder = dir.filePath("Config/");
    QDir().mkpath(settings.configFolder);
    settings.postInfoFile = settings.configFolder + "PostInfo2.cfg";
    settings.webAktarimFile = settings.configFolder + "WebAktarim.cfg";
    settings.formClass = "chromium";
    settings.webSayfasinaAktarim = true;
    QVERIFY(IniFile::fromText(kNames).save(settings.webAktarimFile));
    store.write("Aktarim", "Web Tarayici Hata Ayiklama Portu", QString::number(m_browser.port()));
    store.write("Aktarim", "Web Formunda Bos Alanlari Atla", skipEmpty);
    DocumentWorkspace workspace;
    FakeDesktop desktop;
    desktop.addWindow(kBrowser, kCaption, "Chromium");
    CountingRecord record;
    TransferDriver driver(workspace, store, settings, desktop, record, clerk);
    driver.setPageScripting(&m_pages);
    const QStringList boxes{"EDIT_ADI", "EDIT_SOYADI", "EDIT_TCNO", "EDIT_DOGUMYERI"};
    // A passport guest, then a guest whose card gives neither number nor birthplace.
    for (const QStringList& guest : {QStringList{"Anna", "Schmidt", "U1234567", "Berlin"},
                                     QStringList{"Ali", "Kaya", "", ""}}) {
        for (qsizetype i = 0; i < boxes.size(); ++i)
            workspace.panel().setText(boxes.at(i), guest.at(i));
        // Both transfers use the same driver, page and settings, one after the other.
        QVERIFY(driver.transfer());
    }
    QVERIFY2(clerk.errors.isEmpty(), qPrintable(clerk.errors.join(u'\n')));
    QStringList values;
    for (const QJsonValue& v : pageState().value("values").toArray())
        values << v.toString();
    QCOMPARE(values, expected);
}

void TestDevToolsTransfer::unknownPageIsAnError() {
    // A caption that matches no page gives a problem naming that caption.
    const QString problem =
        m_pages.runScript(m_browser.port(), {QString(), "Başka Sayfa - Chromium"}, "1");
    QVERIFY(problem.contains("Başka Sayfa - Chromium"));
    // Port 1 has no listener, so any script there gives a problem.
    QVERIFY(!m_pages.runScript(1, kPage, "1").isEmpty()); // nothing listens there
}

void TestDevToolsTransfer::failingScriptIsAnError() {
    // A page whose form changed under the names: the script stops half way.
    const QString problem = m_pages.runScript(m_browser.port(), kPage,
                                              "document.getElementsByName(\"yok\")[0].value = 1;");
    // A script error gives this fixed text, whatever the script was.
    QCOMPARE(problem, QString("Aktarılamadı ; web formu doldurulurken sayfada hata oluştu."));
    // The page stays usable: a later script on it still runs.
    QCOMPARE(m_pages.runScript(m_browser.port(), kPage, "1"), QString());
}

void TestDevToolsTransfer::pageChosenByItsAddress() {
    // A newer page with the same title (another copy of the form, as a second
    // browser window would show it) opens after the front office's page.
    const QString front = QUrl::fromLocalFile(m_browser.folder() + "/konuk-formu.html").toString();
    // Both copies of the form have the same title, so only the address can tell them apart.
    const QString newer = m_browser.folder() + "/konuk-formu-yeni.html";
    QVERIFY(QFile::copy(ZENOTRA_TEST_DATA "/transfer/konuk-formu.html", newer));
    const PageScripting::Page newerPage{QUrl::fromLocalFile(newer).toString(), QString()};
    // The newer copy is opened from the front page with window.open, after the front page's inputs
    // are cleared.
    QCOMPARE(m_pages.runScript(m_browser.port(), {front, QString()},
                               "document.querySelectorAll(\"input\").forEach(i => i.value = \"\");"
                               "window.open(\"" +
                                   newerPage.address + "\");"),
             QString());
    QString ready;
    QDeadlineTimer deadline(20000);
    // The newer page is addressed by its URL, and the wait ends when its readyState is "complete".
    while (
        !m_pages.runScript(m_browser.port(), newerPage, "document.readyState", &ready).isEmpty() ||
        ready != u"complete") {
        QVERIFY2(!deadline.hasExpired(), "the second page did not open");
        QTest::qWait(100);
    }
    // Closes the newer page whatever the checks below find, so later cases see only the front
    // page.
    const auto close =
        qScopeGuard([&] { m_pages.runScript(m_browser.port(), newerPage, "window.close()"); });

    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    Settings settings;
    settings.configFolder = dir.filePath("Config/");
    QDir().mkpath(settings.configFolder);
    settings.postInfoFile = settings.configFolder + "PostInfo2.cfg";
    settings.webAktarimFile = settings.configFolder + "WebAktarim.cfg";
    settings.formClass = "chromium";
    settings.webSayfasinaAktarim = true;
    QVERIFY(IniFile::fromText(kNames).save(settings.webAktarimFile));
    store.write("Aktarim", "Web Tarayici Hata Ayiklama Portu", QString::number(m_browser.port()));
    // This setting holds the front page's address; the checks below show the transfer filled that
    // page and not the newer one.
    store.write("Aktarim", "Web Tarayici Acilis Adresi", front);
    DocumentWorkspace workspace;
    workspace.panel().setText("EDIT_ADI", "Ayşe");
    FakeDesktop desktop;
    desktop.addWindow(kBrowser, kCaption, "Chromium");
    CountingRecord record;
    TransferDriver driver(workspace, store, settings, desktop, record, clerk);
    driver.setPageScripting(&m_pages);
    QVERIFY2(driver.transfer(), qPrintable(clerk.errors.join(u'\n')));

    const QString firstName = "document.getElementsByName(\"ad\")[0].value";
    QString value;
    QCOMPARE(m_pages.runScript(m_browser.port(), {front, QString()}, firstName, &value), QString());
    QCOMPARE(value, "Ayşe");
    // The newer copy was not touched: its first-name input is still empty.
    QCOMPARE(m_pages.runScript(m_browser.port(), newerPage, firstName, &value), QString());
    QCOMPARE(value, "");
}

void TestDevToolsTransfer::shippedExampleFillsSamplePage() {
    // The sample page and its WebAktarim.cfg as an installer finds them, the
    // page opened where it is kept.
    const QString examples = QStringLiteral(ZENOTRA_EXAMPLES_DIR "/");
    // The sample page is opened from the front page, then waited for until loaded, up to 20
    // seconds.
    const QString front = QUrl::fromLocalFile(m_browser.folder() + "/konuk-formu.html").toString();
    const PageScripting::Page sample{QUrl::fromLocalFile(examples + "ornek-form.html").toString(),
                                     QString()};
    QCOMPARE(m_pages.runScript(m_browser.port(), {front, QString()},
                               "window.open(\"" + sample.address + "\");"),
             QString());
    QString ready;
    QDeadlineTimer deadline(20000);
    while (!m_pages.runScript(m_browser.port(), sample, "document.readyState", &ready).isEmpty() ||
           ready != u"complete") {
        QVERIFY2(!deadline.hasExpired(), "the sample page did not open");
        QTest::qWait(100);
    }
    const auto close =
        qScopeGuard([&] { m_pages.runScript(m_browser.port(), sample, "window.close()"); });

    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    Settings settings;
    settings.configFolder = dir.filePath("Config/");
    QDir().mkpath(settings.configFolder);
    settings.postInfoFile = settings.configFolder + "PostInfo2.cfg";
    settings.webAktarimFile = settings.configFolder + "WebAktarim.cfg";
    settings.formClass = "chromium";
    settings.webSayfasinaAktarim = true;
    // The transfer completes the file it reads: it gets a copy.
    QVERIFY(QFile::copy(examples + "WebAktarim.cfg", settings.webAktarimFile));
    IniFile pairs;
    // Loaded before the transfer, so the expected pairs come from the file as it was copied.
    QVERIFY(pairs.load(settings.webAktarimFile));
    store.write("Aktarim", "Web Tarayici Hata Ayiklama Portu", QString::number(m_browser.port()));
    store.write("Aktarim", "Web Tarayici Acilis Adresi", sample.address);
    DocumentWorkspace workspace;
    QStringList expected;
    // Each box in the names section gets its own value, holding a quote and Turkish letters. For
    // example, box B mapped to element e expects e=Çağ "B"; a missing key would give an empty
    // element name.
    for (const QString& box : pairs.keys(WebFormScript::namesSection())) {
        const QString value = QStringLiteral("Çağ \"") + box + u'"';
        workspace.panel().setText(box, value);
        expected << pairs.value(WebFormScript::namesSection(), box).value_or(QString()) + u'=' +
                        value;
    }
    FakeDesktop desktop;
    desktop.addWindow(kBrowser, kCaption, "Chromium");
    CountingRecord record;
    TransferDriver driver(workspace, store, settings, desktop, record, clerk);
    driver.setPageScripting(&m_pages);
    QVERIFY2(driver.transfer(), qPrintable(clerk.errors.join(u'\n')));

    QString filled;
    QCOMPARE(m_pages.runScript(m_browser.port(), sample,
                               "JSON.stringify(Array.from(document.querySelectorAll(\"input\"),"
                               " i => i.name + \"=\" + i.value))",
                               &filled),
             QString());
    QStringList values;
    for (const QJsonValue& v : QJsonDocument::fromJson(filled.toUtf8()).array())
        values << v.toString();
    // Both lists are sorted, because the page's input order need not follow the file's key order.
    values.sort();
    expected.sort();
    // Sixteen inputs, each holding its box's value, so every input of the sample page was filled.
    QCOMPARE(values.size(), 16);
    QCOMPARE(values, expected);
}

QTEST_GUILESS_MAIN(TestDevToolsTransfer)
#include "tst_devtoolstransfer.moc"
