// The transfer end to end: the real driver, the X11 desktop and a real record
// store sending into the front-office stand-in on a session started here.
// Setting ZENOTRA_TRANSFER_SHOT to a file name saves a PNG of the stand-in
// filled with a Turkish identity card record.
#include "../../records/RecordTestEnv.h"
#include "DesktopSession.h"
#include "X11Desktop.h"

#include "settings/LoadSettings.h"
#include "transfer/MappingTable.h"
#include "transfer/StoredTransferRecord.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferValues.h"
#include "workspace/FieldBoxNames.h"

#include <QTest>

using namespace zenotra;

namespace {

const QString standInCaption = QStringLiteral("Ön Büro - Konuk Kaydı");

// A box of the field panel, the stand-in's field it is paired with and the
// path of that field (see StandInForm).
struct Pairing {
    QLatin1String box;
    const char* field;
    const char* path;
};
const Pairing pairings[] = {
    {Box::EDIT_ADI, "adi", "1;2"},
    {Box::EDIT_SOYADI, "soyadi", "1;4"},
    {Box::EDIT_DOGUMTARIHI, "dogumtarihi", "1;5;2"},
    {Box::EDIT_DOGUMYERI, "dogumyeri", "1;5;4"},
    {Box::EDIT_PASS_NO, "belgeno", "2;2"},
    {Box::EDIT_TCNO, "belgeno", "2;2"},
    {Box::EDIT_PASS_UYRUK, "uyruk", "2;4"},
    {Box::Edit_ODANO, "odano", "2;6"},
};

using Values = QMap<QString, QString>; // the stand-in's field names and texts

} // namespace

class TestX11Transfer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deliveriesFillThePairedBoxes_data();
    void deliveriesFillThePairedBoxes();
    void listPositionPicksTheEntry_data();
    void listPositionPicksTheEntry();
    void readRecordsArriveAndAreCounted_data();
    void readRecordsArriveAndAreCounted();
    void keyTemplateTypesTheStoredRecord();
    void targetClosedMidTransferStops();

private:
    WindowId standInWindow();
    // Pairs the boxes with the controls picked at their centres, as the mapping
    // editor's drag does, and writes the mapping file.
    void pair(const QStringList& boxes);
    Values standInValues();
    void fillStandIn(const QString& text);
    void fillPanel(const Values& boxes);
    qlonglong counted() {
        return m_env->sql(QStringLiteral("SELECT AKTARILDI FROM KIMLIK")).toLongLong();
    }

    DesktopSession m_session;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<RecordTestEnv> m_env;
    Settings m_settings;
    std::unique_ptr<StoredTransferRecord> m_record;
    std::unique_ptr<TransferDriver> m_driver;
};

void TestX11Transfer::initTestCase() {
    const QString problem = m_session.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_desktop = makeX11Desktop();
    QCOMPARE(m_desktop->unavailableReason(), QString());
    QCOMPARE(m_desktop->controlsUnavailableReason(), QString());
}

void TestX11Transfer::init() {
    const QString problem = m_session.readyStandIn(*m_desktop);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // A program folder of its own per test: settings, mapping file, records.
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

void TestX11Transfer::cleanup() {
    m_driver.reset();
    m_record.reset();
    m_env.reset();
}

WindowId TestX11Transfer::standInWindow() {
    return DesktopSession::standInWindow(*m_desktop);
}

void TestX11Transfer::pair(const QStringList& boxes) {
    const WindowId window = standInWindow();
    MappingTable table;
    for (const Pairing& p : pairings) {
        if (!boxes.contains(p.box))
            continue;
        const auto control = m_desktop->control(window, ControlPath::parse(p.path));
        QVERIFY(control);
        const auto picked = m_desktop->pick(control->frame.center());
        QVERIFY(picked);
        QCOMPARE(picked->window.id, window);
        QCOMPARE(picked->path.toString(), QLatin1String(p.path));
        table.append({MappingTable::rowName(p.box),
                      MappingTable::cellText(picked->control.kind(), picked->path),
                      picked->control.steps});
    }
    QVERIFY(table.save(m_settings.postInfoFile));
}

Values TestX11Transfer::standInValues() {
    Values values;
    for (const QString& line : m_session.standInValues()) {
        const qsizetype equals = line.indexOf(u'=');
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

// Puts the text into every line edit of the stand-in and empties its list.
void TestX11Transfer::fillStandIn(const QString& text) {
    const WindowId window = standInWindow();
    for (const char* path : {"1;2", "1;4", "1;5;4", "2;2", "2;6"})
        QVERIFY(m_desktop->setText(window, ControlPath::parse(QLatin1String(path)), text));
    QVERIFY(m_desktop->focus(window, ControlPath::parse(QStringLiteral("2;4"))));
    KeyStroke home;
    home.key = NamedKey::Home;
    QVERIFY(m_desktop->pressKeys({home}));
    QCOMPARE(standInValues().value(QStringLiteral("uyruk")), QString());
}

void TestX11Transfer::fillPanel(const Values& boxes) {
    FieldPanel& panel = m_env->panel();
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        panel.setText(it.key(), it.value());
}

void TestX11Transfer::deliveriesFillThePairedBoxes_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Values>("arrived");

    const Values sent = {{"adi", "ŞİĞÜÖÇ ışığ"},
                         {"soyadi", "Yılmaz"},
                         {"dogumyeri", "İzmir/Çiğli"},
                         {"belgeno", "U1234567"},
                         {"odano", "305"}};
    QTest::newRow("message") << "message" << sent;
    QTest::newRow("key string") << "keystring" << sent;
    // Typing a value key by key upper-cases its ASCII letters only.
    Values upper = sent;
    upper["soyadi"] = "YıLMAZ";
    upper["dogumyeri"] = "İZMIR/ÇIğLI";
    QTest::newRow("keystroke") << "keystroke" << upper;
}

void TestX11Transfer::deliveriesFillThePairedBoxes() {
    QFETCH(QString, mode);
    QFETCH(Values, arrived);
    m_settings.keyStrokeGonder = mode == QLatin1String("keystroke");
    m_settings.sendKeysIleGonder = mode == QLatin1String("keystring");
    m_settings.sendKeysBekleme = 0;
    QCOMPARE(m_settings.sendKeysOnce, QStringLiteral("^A{DEL}"));
    QCOMPARE(m_settings.sendKeysSonra, QStringLiteral("~"));
    pair(
        {Box::EDIT_ADI, Box::EDIT_SOYADI, Box::EDIT_DOGUMYERI, Box::EDIT_PASS_NO, Box::Edit_ODANO});
    // What the boxes held before is replaced by every delivery.
    fillStandIn(QStringLiteral("ESKİ"));
    fillPanel({{Box::EDIT_ADI, "ŞİĞÜÖÇ ışığ"},
               {Box::EDIT_SOYADI, "Yılmaz"},
               {Box::EDIT_DOGUMYERI, "İzmir/Çiğli"},
               {Box::EDIT_PASS_NO, "U1234567"},
               {Box::Edit_ODANO, "305"},
               {Box::EDIT_BABAADI, "Ali"}}); // not paired: goes nowhere

    QVERIFY(m_driver->transfer());
    QCOMPARE(m_env->interaction.errors, QStringList());
    Values values = standInValues();
    QCOMPARE(values.take(QStringLiteral("uyruk")), QString());
    values.remove(QStringLiteral("dogumtarihi"));
    QCOMPARE(values, arrived);
}

void TestX11Transfer::listPositionPicksTheEntry_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("second") << "DEU"
                            << "ALMANYA" << 2 << "ALMANYA";
    QTest::newRow("Turkish key") << "GBR"
                                 << "İNGİLTERE" << 4 << "İNGİLTERE";
    QTest::newRow("first") << "TUR"
                           << "TÜRKİYE" << 1 << "TÜRKİYE";
    QTest::newRow("no position: left as it was") << "FRA"
                                                 << "FRANSA" << -1 << "RUSYA";
}

void TestX11Transfer::listPositionPicksTheEntry() {
    QFETCH(QString, code);
    QFETCH(QString, entry);
    QFETCH(int, position);
    QFETCH(QString, chosen);
    SettingsStore& store = m_env->store;
    store.write(QStringLiteral("Aktarim"), QStringLiteral("Comboboxlara SiraNo Gonder"),
                QStringLiteral("1"));
    store.write(TransferValues::replacementSection(Box::EDIT_PASS_UYRUK), code, entry);
    if (position >= 0)
        store.write(Box::EDIT_PASS_UYRUK, entry + QStringLiteral(" SiraNosu"),
                    QString::number(position));
    pair({Box::EDIT_PASS_UYRUK, Box::EDIT_ADI});
    // The list shows another entry before.
    const WindowId window = standInWindow();
    QVERIFY(m_desktop->focus(window, ControlPath::parse(QStringLiteral("2;4"))));
    KeyStroke end;
    end.key = NamedKey::End;
    QVERIFY(m_desktop->pressKeys({end}));
    QCOMPARE(standInValues().value(QStringLiteral("uyruk")), QStringLiteral("RUSYA"));
    fillPanel({{Box::EDIT_ADI, "Jürgen"}, {Box::EDIT_PASS_UYRUK, code}});

    QVERIFY(m_driver->transfer());
    const Values values = standInValues();
    QCOMPARE(values.value(QStringLiteral("uyruk")), chosen);
    QCOMPARE(values.value(QStringLiteral("adi")), QStringLiteral("Jürgen"));
}

void TestX11Transfer::readRecordsArriveAndAreCounted_data() {
    QTest::addColumn<Values>("panel");
    QTest::addColumn<Values>("arrived");
    QTest::addColumn<QString>("shot");

    QTest::newRow("passport") << Values{{Box::EDIT_BELGETIPI, "P"},
                                        {Box::EDIT_PASS_NO, "C01X00T47"},
                                        {Box::EDIT_SOYADI, "MUSTERMANN"},
                                        {Box::EDIT_ADI, "ERIKA"},
                                        {Box::EDIT_DOGUMTARIHI, "12.08.1983"},
                                        {Box::EDIT_PASS_CINSIYET, "F"},
                                        {Box::EDIT_PASS_UYRUK, "D"},
                                        {Box::EDIT_PASS_EXPIRE, "31.10.2030"},
                                        {Box::Edit_ODANO, "214"}}
                              << Values{{"adi", "ERIKA"},
                                        {"soyadi", "MUSTERMANN"},
                                        {"dogumtarihi", "12.08.1983"},
                                        // A passport has no birthplace: the
                                        // nationality's name goes in its place.
                                        {"dogumyeri", "ALMANYA"},
                                        {"belgeno", "C01X00T47"},
                                        {"uyruk", "ALMANYA"},
                                        {"odano", "214"}}
                              << QString();
    QTest::newRow("Turkish identity card") << Values{{Box::EDIT_BELGETIPI, "I"},
                                                     {Box::EDIT_TCNO, "10000000146"},
                                                     {Box::EDIT_SERINO, "A01B23456"},
                                                     {Box::EDIT_SOYADI, "GÜNDOĞDU"},
                                                     {Box::EDIT_ADI, "ŞEYMA IŞIL"},
                                                     {Box::EDIT_DOGUMTARIHI, "29.02.1996"},
                                                     {Box::EDIT_DOGUMYERI, "İSTANBUL/Çiğli"},
                                                     {Box::EDIT_PASS_CINSIYET, "K"},
                                                     {Box::EDIT_PASS_UYRUK, "TUR"},
                                                     {Box::EDIT_BABAADI, "ÖMER"},
                                                     {Box::EDIT_ANAADI, "ÜMMÜHAN"},
                                                     {Box::Edit_ODANO, "107"}}
                                           << Values{{"adi", "ŞEYMA IŞIL"},
                                                     {"soyadi", "GÜNDOĞDU"},
                                                     {"dogumtarihi", "29.02.1996"},
                                                     {"dogumyeri", "İSTANBUL/Çiğli"},
                                                     {"belgeno", "10000000146"},
                                                     {"uyruk", "TÜRKİYE"},
                                                     {"odano", "107"}}
                                           << qEnvironmentVariable("ZENOTRA_TRANSFER_SHOT");
}

void TestX11Transfer::readRecordsArriveAndAreCounted() {
    QFETCH(Values, panel);
    QFETCH(Values, arrived);
    QFETCH(QString, shot);
    SettingsStore& store = m_env->store;
    store.write(QStringLiteral("Aktarim"), QStringLiteral("Comboboxlara SiraNo Gonder"),
                QStringLiteral("1"));
    store.write(TransferValues::replacementSection(Box::EDIT_PASS_UYRUK), QStringLiteral("D"),
                QStringLiteral("ALMANYA"));
    store.write(TransferValues::replacementSection(Box::EDIT_PASS_UYRUK), QStringLiteral("TUR"),
                QStringLiteral("TÜRKİYE"));
    store.write(Box::EDIT_PASS_UYRUK, QStringLiteral("ALMANYA SiraNosu"), QStringLiteral("2"));
    store.write(Box::EDIT_PASS_UYRUK, QStringLiteral("TÜRKİYE SiraNosu"), QStringLiteral("1"));
    // Dates go as they are shown: the date box takes them with their dots.
    m_settings.dogumTarihiAyiracGonderme = false;
    QStringList boxes;
    for (const Pairing& p : pairings)
        boxes << p.box;
    pair(boxes);
    fillStandIn(QString());
    // As a read leaves it: the panel filled and saved as a record.
    fillPanel(panel);
    m_env->binding->SaveRecord();
    QCOMPARE(m_env->count(), 1);
    QCOMPARE(counted(), 0);

    QVERIFY(m_driver->transfer());
    QCOMPARE(m_env->interaction.errors, QStringList());
    QCOMPARE(standInValues(), arrived);
    QCOMPARE(m_env->workspace.status(), panel.value(Box::EDIT_ADI) + u' ' +
                                            panel.value(Box::EDIT_SOYADI) +
                                            QStringLiteral(" a ait kayıt ") + standInCaption +
                                            QStringLiteral(":zenotra-frontoffice-standin formuna  "
                                                           "gönderildi."));
    QCOMPARE(counted(), 1);
    if (!shot.isEmpty())
        QVERIFY(m_session.shootStandIn(shot));

    QVERIFY(m_driver->transfer());
    QCOMPARE(counted(), 2);
    QCOMPARE(m_env->count(), 1);
}

void TestX11Transfer::keyTemplateTypesTheStoredRecord() {
    m_settings.tusDizinineGoreGonder = true;
    // From the first name on along the form's Tab order; the date goes without
    // its dots, and the date box steps through its parts as they are typed.
    m_settings.tusDizini = QStringLiteral(
        "[ADI]{TAB}[SOYADI]{TAB}[DOGUMTARIHI]{TAB}[DOGUMYERI]{TAB}[TCNO]{TAB 2}[ODANO]");
    fillStandIn(QStringLiteral("ESKİ"));
    fillPanel({{Box::EDIT_ADI, "ŞİĞÜÖÇ ışığ"},
               {Box::EDIT_SOYADI, "GÜNDOĞDU"},
               {Box::EDIT_DOGUMTARIHI, "29.02.1996"},
               {Box::EDIT_DOGUMYERI, "İzmir (Çiğli) 100%"},
               {Box::EDIT_TCNO, "10000000146"},
               {Box::Edit_ODANO, "12+3"}});
    QVERIFY(m_desktop->focus(standInWindow(), ControlPath::parse(QStringLiteral("1;2"))));
    KeyStroke selectAll;
    selectAll.character = U'a';
    selectAll.control = true;
    QVERIFY(m_desktop->pressKeys({selectAll}));

    // The panel was never saved: the transfer stores it first and sends the record.
    QCOMPARE(m_env->count(), 0);
    QVERIFY(m_driver->transfer());
    QCOMPARE(m_env->interaction.errors, QStringList());
    QCOMPARE(m_env->count(), 1);
    QCOMPARE(counted(), 1);
    const Values values = standInValues();
    QCOMPARE(values.value(QStringLiteral("adi")), QStringLiteral("ŞİĞÜÖÇ ışığ"));
    QCOMPARE(values.value(QStringLiteral("soyadi")), QStringLiteral("GÜNDOĞDU"));
    QCOMPARE(values.value(QStringLiteral("dogumtarihi")), QStringLiteral("29.02.1996"));
    QCOMPARE(values.value(QStringLiteral("dogumyeri")), QStringLiteral("İzmir (Çiğli) 100%"));
    QCOMPARE(values.value(QStringLiteral("belgeno")), QStringLiteral("10000000146"));
    QCOMPARE(values.value(QStringLiteral("odano")), QStringLiteral("12+3"));
}

void TestX11Transfer::targetClosedMidTransferStops() {
    m_settings.sendKeysIleGonder = true;
    m_settings.sendKeysBekleme = 50;
    pair({Box::EDIT_ADI, Box::EDIT_SOYADI});
    fillPanel({{Box::EDIT_ADI, "Ayşe"}, {Box::EDIT_SOYADI, "Yılmaz"}});
    m_env->binding->SaveRecord();
    const WindowId window = standInWindow();
    // Another program keeps running and takes the focus once the target is gone.
    const QString otherCaption = QStringLiteral("Başka Program");
    QVERIFY2(m_session.startOtherStandIn(otherCaption).isEmpty(), "no other stand-in");
    QVERIFY(m_desktop->activate(window));
    m_driver->setPause([&](int) {
        m_session.stopStandIn();
        QVERIFY(DesktopSession::waitFor([&] { return !m_desktop->windowExists(window); }));
    });

    QVERIFY(!m_driver->transfer());
    QCOMPARE(m_env->interaction.errors.size(), 1);
    QVERIFY2(m_env->interaction.errors.first().contains(QStringLiteral("açık değil")),
             qPrintable(m_env->interaction.errors.first()));
    QCOMPARE(counted(), 0);
}

QTEST_GUILESS_MAIN(TestX11Transfer)
#include "tst_x11transfer.moc"
