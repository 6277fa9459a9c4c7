// The transfer on an X11 desktop without an accessibility bus (no session bus
// at all): the windows are found through the window manager and the keys go
// through XTest, so a key template reaches the front-office stand-in; what
// needs the controls says what to do, and the technical cause goes to the log.
#include "../../records/RecordTestEnv.h"
#include "DesktopSession.h"
#include "X11Desktop.h"

#include "settings/LoadSettings.h"
#include "transfer/StoredTransferRecord.h"
#include "transfer/TransferDriver.h"
#include "workspace/FieldBoxNames.h"

#include <QRegularExpression>
#include <QTest>

using namespace zenotra;

namespace {

// Written as the form caption in init() and used to build the expected message in
// closedFrontOfficeIsNamed(), so both depend on this one string.
const QString standInCaption = QStringLiteral("Ön Büro - Konuk Kaydı");

// Words of the machinery that the clerk never reads.
void verifyPlainWords(const QString& text) {
    // Each word is matched case-sensitively as a substring, and on failure the whole text is
    // printed so the leaked term can be seen.
    for (const char* word : {"AT-SPI", "DISPLAY", "XTEST"})
        QVERIFY2(!text.contains(QLatin1String(word)), qPrintable(text));
}

} // namespace

class TestX11WithoutBus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsSayWhatToDo();
    void keyTemplateTypesIntoTheStandIn();
    void mappedTransferSaysWhatToDo();
    void closedFrontOfficeIsNamed();

private:
    DesktopSession m_session;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<RecordTestEnv> m_env;
    Settings m_settings;
    std::unique_ptr<StoredTransferRecord> m_record;
    // Members are destroyed in reverse order, so the driver goes before the record, settings,
    // environment and desktop it was built from, and the session outlives them all.
    std::unique_ptr<TransferDriver> m_driver;
};

void TestX11WithoutBus::initTestCase() {
    const QString problem = m_session.start(DesktopSession::Bus::None);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_desktop = makeX11Desktop();
    // The desktop as a whole must report no reason even without a bus; only its controls are
    // unavailable, which controlsSayWhatToDo() checks.
    QCOMPARE(m_desktop->unavailableReason(), QString());
}

void TestX11WithoutBus::init() {
    const QString problem = m_session.readyStandInWindow(*m_desktop);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_env = std::make_unique<RecordTestEnv>();
    m_env->store.write(QStringLiteral("Aktarim"), QStringLiteral("Aktarilacak Form Adi"),
                       standInCaption);
    m_env->store.write(QStringLiteral("Aktarim"), QStringLiteral("Aktarilacak Form Class"),
                       QStringLiteral("onburo"));
    m_settings = LoadSettings(m_env->store, m_env->workspace, QDate(2026, 12, 16));
    m_env->table->openRecords();
    m_record =
        std::make_unique<StoredTransferRecord>(*m_env->table, *m_env->binding, m_env->workspace);
    m_driver = std::make_unique<TransferDriver>(m_env->workspace, m_env->store, m_settings,
                                                *m_desktop, *m_record, m_env->interaction);
}

void TestX11WithoutBus::cleanup() {
    m_driver.reset();
    m_record.reset();
    m_env.reset();
}

void TestX11WithoutBus::controlsSayWhatToDo() {
    // The warning is declared expected, so the technical cause has to reach the log while the
    // returned reason stays in plain words.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("AT-SPI")));
    const QString reason = m_desktop->controlsUnavailableReason();
    QVERIFY(!reason.isEmpty());
    verifyPlainWords(reason);
}

void TestX11WithoutBus::keyTemplateTypesIntoTheStandIn() {
    m_settings.tusDizinineGoreGonder = true;
    m_settings.tusDizini = QStringLiteral("[ADI]{TAB}[SOYADI]");
    // The stand-in opens with its first box, the name, focused and empty.
    QCOMPARE(m_session.standInFocus(), QStringLiteral("adi"));
    m_env->panel().setText(Box::EDIT_ADI, QStringLiteral("Şule Işıl"));
    m_env->panel().setText(Box::EDIT_SOYADI, QStringLiteral("GÜNDOĞDU"));

    QVERIFY(m_driver->transfer());
    QCOMPARE(m_env->interaction.errors, QStringList());
    QCOMPARE(m_session.standInValue(QStringLiteral("adi")), QStringLiteral("Şule Işıl"));
    QCOMPARE(m_session.standInValue(QStringLiteral("soyadi")), QStringLiteral("GÜNDOĞDU"));
    QCOMPARE(m_env->sql(QStringLiteral("SELECT AKTARILDI FROM KIMLIK")).toLongLong(), 1);
    QVERIFY(m_env->workspace.status().endsWith(QStringLiteral(" formuna  gönderildi.")));
}

void TestX11WithoutBus::mappedTransferSaysWhatToDo() {
    m_env->panel().setText(Box::EDIT_ADI, QStringLiteral("Ayşe"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("AT-SPI")));
    // Template sending is left off, so the transfer needs the controls and fails; the status must
    // be the desktop's own reason and mention "tuş dizini".
    QVERIFY(!m_driver->transfer());
    const QString status = m_env->workspace.status();
    QCOMPARE(status, m_desktop->controlsUnavailableReason());
    verifyPlainWords(status);
    QVERIFY2(status.contains(QStringLiteral("tuş dizini")), qPrintable(status));
}

void TestX11WithoutBus::closedFrontOfficeIsNamed() {
    m_settings.tusDizinineGoreGonder = true;
    // No window has this class, so the front office is not found; the expected status comes from
    // notRunningText() with the caption quoted and the class in parentheses: "Ön Büro - Konuk
    // Kaydı" (kapalibüro).
    m_settings.formClass = QStringLiteral("kapalibüro");
    QVERIFY(!m_driver->transfer());
    QCOMPARE(
        m_env->workspace.status(),
        TransferDriver::notRunningText(u'"' + standInCaption + QStringLiteral("\" (kapalibüro)")));
    // The opening sentence is also checked as literal text, so a change inside notRunningText()
    // cannot pass unseen.
    QVERIFY(m_env->workspace.status().startsWith(
        QStringLiteral("Ön büro programı bulunamadı; programı açıp tekrar deneyiniz.")));
    QCOMPARE(m_env->count(), 0);
}

QTEST_GUILESS_MAIN(TestX11WithoutBus)
#include "tst_x11withoutbus.moc"
