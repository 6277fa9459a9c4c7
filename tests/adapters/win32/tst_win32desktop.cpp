// The Windows desktop against a real Win32 program: the plain Win32 stand-in
// of tests/support/win32, started here; the transfer end to end through the
// real driver and record store into it.
#include "../../records/RecordTestEnv.h"
#include "Win32Desktop.h"

#include "settings/LoadSettings.h"
#include "transfer/MappingTable.h"
#include "transfer/StoredTransferRecord.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferValues.h"
#include "workspace/FieldBoxNames.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <windows.h>

using namespace zenotra;

namespace {

const QString standInClass = QStringLiteral("TOnBuroForm");
const QString standInCaption = QStringLiteral("Ön Büro - Konuk Kaydı");
const QString turkish = QStringLiteral("ŞİĞÜÖÇ ışığ");

// The paths of the stand-in's fields (see FrontOfficeStandIn.cpp).
const char* const namePath = "1;2";
const char* const surnamePath = "1;4";
const char* const birthPlacePath = "1;5;4";
const char* const nationalityPath = "2;4";
const char* const editPaths[] = {"1;2", "1;4", "1;5;2", "1;5;4", "2;2", "2;6"};

using Values = QMap<QString, QString>; // the stand-in's field names and texts

// Only the key is set; the character and the control flag keep their defaults.
KeyStroke named(NamedKey key) {
    KeyStroke stroke;
    stroke.key = key;
    return stroke;
}
// Gives a character stroke with the control flag set, which the typing test uses for Ctrl+A.
KeyStroke withControl(char32_t c) {
    KeyStroke stroke;
    stroke.character = c;
    stroke.control = true;
    return stroke;
}
// Gives one stroke per UCS-4 code point, so a character outside the 16-bit range is one stroke
// rather than two UTF-16 halves.
QList<KeyStroke> characters(const QString& text) {
    QList<KeyStroke> keys;
    for (char32_t c : text.toUcs4())
        keys.append(KeyStroke{std::nullopt, c});
    return keys;
}

// Polls every 20 ms through QTest::qWait, which runs the event loop between tries. The condition
// is checked before the deadline, so a condition that is already true returns true at once.
// Otherwise the function gives false once ms milliseconds have passed without success.
template <typename Condition> bool waitFor(Condition condition, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// A box of the field panel, the stand-in's field it is paired with and its path.
struct Pairing {
    // Must match both the keys given to fillPanel and the names given to pair, or the pairing is
    // skipped.
    QLatin1String box;
    const char* field;
    const char* path;
};
// These are the only boxes pair can map; pair skips every entry whose box it was not asked for.
const Pairing pairings[] = {
    {Box::EDIT_ADI, "adi", "1;2"},
    {Box::EDIT_SOYADI, "soyadi", "1;4"},
    {Box::EDIT_DOGUMYERI, "dogumyeri", "1;5;4"},
    {Box::EDIT_PASS_NO, "belgeno", "2;2"},
    {Box::EDIT_PASS_UYRUK, "uyruk", "2;4"},
    {Box::Edit_ODANO, "odano", "2;6"},
};

} // namespace

class TestWin32Desktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void listsAndActivatesWindows();
    void reachesControlsByPath_data();
    void reachesControlsByPath();
    void setsText_data();
    void setsText();
    void typesIntoFocusedControl_data();
    void typesIntoFocusedControl();
    void pickFindsThePathOfAControl_data();
    void pickFindsThePathOfAControl();

    void deliveriesFillThePairedBoxes_data();
    void deliveriesFillThePairedBoxes();
    void listPositionPicksTheEntry_data();
    void listPositionPicksTheEntry();
    void changedLayoutRefusesEverything();
    void targetClosedMidTransferStops();

private:
    void startStandIn();
    void stopStandIn();
    Values standInValues() { return valuesOf(m_window, QStringLiteral("values.txt")); }
    // What the stand-in of that window wrote to that file in the folder.
    Values valuesOf(WindowId window, const QString& file);
    // Starts a stand-in with that caption and file; its window, 0 if none came.
    WindowId startOther(QProcess& process, const QString& caption, const QString& file);
    // Gives an empty string both for an empty field and for a failed read, because valuesOf
    // returns an empty map on failure.
    QString value(const QString& field) { return standInValues().value(field); }
    ControlPath path(const char* text) { return ControlPath::parse(QLatin1String(text)); }
    // A program folder, settings naming the stand-in, a record store and the driver.
    void makeDriver();
    void pair(const QStringList& boxes);
    void fillPanel(const Values& boxes);
    // The tests compare this with 0 before a transfer and with 1 after a successful one. The query
    // has no filter, so it relies on the record store holding the one saved record.
    qlonglong counted() {
        return m_env->sql(QStringLiteral("SELECT AKTARILDI FROM KIMLIK")).toLongLong();
    }

    QTemporaryDir m_dir;
    QProcess m_standIn;
    // Stays 0 until startStandIn finds the window; stopStandIn sets it back to 0.
    WindowId m_window = 0;
    bool m_shifted = false;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<RecordTestEnv> m_env;
    // Filled by makeDriver. Tests then set delivery options on this member after it has been
    // handed to the driver.
    Settings m_settings;
    std::unique_ptr<StoredTransferRecord> m_record;
    std::unique_ptr<TransferDriver> m_driver;
};

void TestWin32Desktop::initTestCase() {
    m_desktop = makeWin32Desktop();
    QCOMPARE(m_desktop->unavailableReason(), QString());
}

void TestWin32Desktop::cleanupTestCase() {
    stopStandIn();
}

// Here --class and --caption set the window's identity, and --out names the file it writes its
// values to. If several windows match, the last one in the list wins. A fresh process has the
// original layout, which is why m_shifted is cleared.
void TestWin32Desktop::startStandIn() {
    m_standIn.start(QStringLiteral(ZENOTRA_BIN_DIR "/zenotra-win32-standin.exe"),
                    {QStringLiteral("--class"), standInClass, QStringLiteral("--caption"),
                     standInCaption, QStringLiteral("--out"),
                     QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("values.txt")))});
    QVERIFY2(m_standIn.waitForStarted(), qPrintable(m_standIn.errorString()));
    m_shifted = false;
    QVERIFY(waitFor([this] {
        for (const DesktopWindow& window : m_desktop->topLevelWindows()) {
            if (window.caption == standInCaption && window.className == standInClass)
                m_window = window.id;
        }
        return m_window != 0;
    }));
}

void TestWin32Desktop::stopStandIn() {
    if (m_standIn.state() == QProcess::NotRunning)
        return;
    PostMessageW(reinterpret_cast<HWND>(m_window), WM_CLOSE, 0, 0);
    if (!m_standIn.waitForFinished(5000))
        m_standIn.kill();
    m_standIn.waitForFinished(5000);
    m_window = 0;
}

void TestWin32Desktop::init() {
    if (m_shifted)
        stopStandIn();
    // The windowExists check also restarts a process whose window is gone while it still runs.
    if (m_standIn.state() == QProcess::NotRunning || !m_desktop->windowExists(m_window))
        startStandIn();
    for (const char* p : editPaths)
        QVERIFY(m_desktop->setText(m_window, path(p), QString()));
    QVERIFY(m_desktop->activate(m_window));
    QVERIFY(m_desktop->focus(m_window, path(nationalityPath)));
    QVERIFY(m_desktop->pressKeys({named(NamedKey::Home)}));
    QCOMPARE(value(QStringLiteral("uyruk")), QString());
}

Values TestWin32Desktop::valuesOf(WindowId window, const QString& name) {
    static const UINT write = RegisterWindowMessageW(L"ZenotraStandInWrite");
    DWORD_PTR written = 0;
    if (!SendMessageTimeoutW(reinterpret_cast<HWND>(window), write, 0, 0, SMTO_ABORTIFHUNG, 5000,
                             &written) ||
        written != 1)
        return {};
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Values values;
    // The UTF-8 text is split on newlines and empty lines are skipped. Each line is cut at its
    // first '=', so a value may itself hold '='. A line without '=' gives indexOf -1: left(-1)
    // then returns the whole line as the key, and mid(0) the whole line as the value.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

WindowId TestWin32Desktop::startOther(QProcess& process, const QString& caption,
                                      const QString& file) {
    process.start(QStringLiteral(ZENOTRA_BIN_DIR "/zenotra-win32-standin.exe"),
                  {QStringLiteral("--caption"), caption, QStringLiteral("--out"),
                   QDir::toNativeSeparators(m_dir.filePath(file))});
    WindowId found = 0;
    waitFor([&] {
        for (const DesktopWindow& window : m_desktop->topLevelWindows()) {
            if (window.caption == caption)
                found = window.id;
        }
        return found != 0;
    });
    return found;
}

void TestWin32Desktop::listsAndActivatesWindows() {
    const QList<DesktopWindow> windows = m_desktop->topLevelWindows();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [this](const DesktopWindow& w) { return w.id == m_window; });
    QVERIFY(found != windows.end());
    // The class is TOnBuroForm but is checked in lower case, so this passes only if hasClass
    // ignores case.
    QVERIFY(found->hasClass(QStringLiteral("tonburoform")));
    QVERIFY(found->frame.width() >= 400 && found->frame.height() >= 400);
    QVERIFY(m_desktop->hasControls(m_window));
    QVERIFY(m_desktop->activate(m_window));
    QCOMPARE(m_desktop->activeWindow(), m_window);
    // A control is not a top-level window.
    const auto control = m_desktop->control(m_window, path(namePath));
    QVERIFY(control);
    // WindowFromPoint at the centre of the name box gives the child control's handle. The desktop
    // must treat that handle as no top-level window, and it must refuse to activate window 0.
    const WindowId child = WindowId(reinterpret_cast<quintptr>(
        WindowFromPoint(POINT{control->frame.center().x(), control->frame.center().y()})));
    QVERIFY(child != m_window);
    QVERIFY(!m_desktop->windowExists(child));
    QVERIFY(!m_desktop->activate(0));
}

// The kinds column lists one kind per step, outermost first, and name is the last step's name. For
// example, "1;5;4" passes through the panel and then a nested panel before reaching an Edit.
void TestWin32Desktop::reachesControlsByPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("name");

    const QString panel = QStringLiteral("OnBuroPanel");
    QTest::newRow("name") << namePath << QStringList{panel, "Edit"} << "";
    QTest::newRow("surname label") << "1;3" << QStringList{panel, "Static"} << "Soyadı";
    QTest::newRow("nested group") << "1;5" << QStringList{panel, panel} << "";
    QTest::newRow("birth place") << birthPlacePath << QStringList{panel, panel, "Edit"} << "";
    QTest::newRow("nationality") << nationalityPath << QStringList{panel, "ComboBox"} << "";
    QTest::newRow("button") << "3" << QStringList{"Button"} << "Kaydet";
    QTest::newRow("0 and 1 are the first child") << "0;1" << QStringList{panel, "Static"} << "Adı";
}

void TestWin32Desktop::reachesControlsByPath() {
    QFETCH(QString, path);
    QFETCH(QStringList, kinds);
    QFETCH(QString, name);
    const auto control = m_desktop->control(m_window, ControlPath::parse(path));
    QVERIFY(control);
    QStringList found;
    for (const ControlStep& step : control->steps)
        found.append(step.kind);
    QCOMPARE(found, kinds);
    QCOMPARE(control->steps.last().name, name);
    QVERIFY(control->frame.isValid());
    // Each row also requires that its path, extended by a ninth step, finds no control.
    QVERIFY(!m_desktop->control(m_window, ControlPath::parse(path + QStringLiteral(";9"))));
}

// Rows with taken false are the label, the list and a step past the last child. For them setText
// must return false and the field must keep its value.
void TestWin32Desktop::setsText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");

    QTest::newRow("ascii") << namePath << "adi"
                           << "JOHN PETER" << true;
    QTest::newRow("turkish") << surnamePath << "soyadi" << turkish << true;
    QTest::newRow("nested") << birthPlacePath << "dogumyeri"
                            << "İZMİR/Çiğli" << true;
    QTest::newRow("emptied") << namePath << "adi"
                             << "" << true;
    QTest::newRow("label") << "1;1"
                           << "adi"
                           << "X" << false;
    QTest::newRow("list") << nationalityPath << "uyruk"
                          << "FRANSA" << false;
    QTest::newRow("beyond the last child") << "1;40"
                                           << "adi"
                                           << "X" << false;
}

void TestWin32Desktop::setsText() {
    QFETCH(QString, path);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    // The name box is set to ÖNCE first. This gives the "emptied" row text to clear, and gives the
    // refused rows that write to adi a non-empty value that must survive.
    QVERIFY(m_desktop->setText(m_window, this->path(namePath), QStringLiteral("ÖNCE")));
    const QString before = value(field);
    QCOMPARE(m_desktop->setText(m_window, ControlPath::parse(path), text), taken);
    QCOMPARE(value(field), taken ? text : before);
}

// The before column is the name box's text ahead of the keys. The surname column is what soyadi
// ends as, where ÖNCE means the keys never reached it.
void TestWin32Desktop::typesIntoFocusedControl_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<KeyStroke>>("keys");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");

    // Mixes Turkish letters, shifted symbols, circumflex letters and the euro sign, all of which
    // must come out unchanged in the name box.
    const QString typed = QStringLiteral("Ayşe Gül ŞİĞÜÖÇ ışığ çö #12-(A)! âÂ €");
    QTest::newRow("turkish, shifted and foreign") << "" << characters(typed) << typed << "ÖNCE";
    // Tab selects the next box's text, so typing replaces it.
    QTest::newRow("tab moves on") << ""
                                  << characters("Ali") + QList<KeyStroke>{named(NamedKey::Tab)} +
                                         characters("Yılmaz")
                                  << "Ali"
                                  << "Yılmaz";
    // Ctrl+A selects the whole name box and Delete clears it. Only the typed Ümit remains, and the
    // surname box is not touched.
    QTest::newRow("ctrl+a and delete clear")
        << "ÖNCE"
        << QList<KeyStroke>{withControl(U'a'), named(NamedKey::Delete)} + characters("Ümit")
        << "Ümit"
        << "ÖNCE";
    // Backspace removes only the last typed character: "Aliş" becomes "Ali".
    QTest::newRow("backspace") << ""
                               << characters("Aliş") + QList<KeyStroke>{named(NamedKey::Backspace)}
                               << "Ali"
                               << "ÖNCE";
}

void TestWin32Desktop::typesIntoFocusedControl() {
    QFETCH(QString, before);
    QFETCH(QList<KeyStroke>, keys);
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QVERIFY(m_desktop->setText(m_window, path(surnamePath), QStringLiteral("ÖNCE")));
    QVERIFY(m_desktop->setText(m_window, path(namePath), before));
    QVERIFY(m_desktop->focus(m_window, path(namePath)));
    QCOMPARE(value(QStringLiteral("focus")), QStringLiteral("adi"));
    QVERIFY(m_desktop->pressKeys(keys));
    QCOMPARE(value(QStringLiteral("adi")), name);
    QCOMPARE(value(QStringLiteral("soyadi")), surname);
}

void TestWin32Desktop::pickFindsThePathOfAControl_data() {
    QTest::addColumn<QString>("path");
    // The value that pick must report as editable; only the two edit boxes are true.
    QTest::addColumn<bool>("editable");
    QTest::newRow("name") << namePath << true;
    QTest::newRow("label") << "1;3" << false;
    QTest::newRow("nested") << birthPlacePath << true;
    QTest::newRow("list") << nationalityPath << false;
    QTest::newRow("button") << "3" << false;
}

void TestWin32Desktop::pickFindsThePathOfAControl() {
    QFETCH(QString, path);
    QFETCH(bool, editable);
    const auto control = m_desktop->control(m_window, ControlPath::parse(path));
    QVERIFY(control);
    // The frame lets the pick through.
    m_desktop->highlight(m_window);
    const auto picked = m_desktop->pick(control->frame.center());
    // The highlight is removed before any check, so a failing QVERIFY returning early cannot leave
    // it on.
    m_desktop->highlight(0);
    QVERIFY(picked);
    QCOMPARE(picked->window.id, m_window);
    QCOMPARE(picked->window.className, standInClass);
    QCOMPARE(picked->path.toString(), path);
    QCOMPARE(picked->control.steps, control->steps);
    QCOMPARE(picked->control.editable, editable);
}

void TestWin32Desktop::makeDriver() {
    m_env = std::make_unique<RecordTestEnv>();
    m_env->store.write(QStringLiteral("Aktarim"), QStringLiteral("Aktarilacak Form Adi"),
                       standInCaption);
    m_env->store.write(QStringLiteral("Aktarim"), QStringLiteral("Aktarilacak Form Class"),
                       standInClass);
    m_settings = LoadSettings(m_env->store, m_env->workspace, QDate(2026, 12, 16));
    m_env->table->openRecords();
    m_record =
        std::make_unique<StoredTransferRecord>(*m_env->table, *m_env->binding, m_env->workspace);
    m_driver = std::make_unique<TransferDriver>(m_env->workspace, m_env->store, m_settings,
                                                *m_desktop, *m_record, m_env->interaction);
}

// Pairs the boxes with the controls picked at their centres, as the mapping
// editor's drag does, and writes the mapping file.
void TestWin32Desktop::pair(const QStringList& boxes) {
    // For each requested pairing, the control is found by its path and then picked at its centre.
    // The pick must give back the same path before its kind, path and steps become a row. The
    // table is saved to the file the settings name as postInfoFile.
    MappingTable table;
    for (const Pairing& p : pairings) {
        if (!boxes.contains(p.box))
            continue;
        const auto control = m_desktop->control(m_window, path(p.path));
        QVERIFY(control);
        const auto picked = m_desktop->pick(control->frame.center());
        QVERIFY(picked);
        QCOMPARE(picked->path.toString(), QLatin1String(p.path));
        table.append({MappingTable::rowName(p.box),
                      MappingTable::cellText(picked->control.kind(), picked->path),
                      picked->control.steps});
    }
    QVERIFY(table.save(m_settings.postInfoFile));
}

void TestWin32Desktop::fillPanel(const Values& boxes) {
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        m_env->panel().setText(it.key(), it.value());
}

void TestWin32Desktop::deliveriesFillThePairedBoxes_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Values>("arrived");

    const Values sent = {{"adi", turkish},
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

void TestWin32Desktop::deliveriesFillThePairedBoxes() {
    QFETCH(QString, mode);
    QFETCH(Values, arrived);
    makeDriver();
    m_settings.keyStrokeGonder = mode == QLatin1String("keystroke");
    m_settings.sendKeysIleGonder = mode == QLatin1String("keystring");
    // A zero wait keeps the key-string delivery from pausing.
    m_settings.sendKeysBekleme = 0;
    pair(
        {Box::EDIT_ADI, Box::EDIT_SOYADI, Box::EDIT_DOGUMYERI, Box::EDIT_PASS_NO, Box::Edit_ODANO});
    // What the boxes held before is replaced by every delivery.
    for (const char* p : editPaths)
        QVERIFY(m_desktop->setText(m_window, path(p), QStringLiteral("ESKİ")));
    // Every edit box now holds ESKİ. Afterwards uyruk must be empty, because the list ignores
    // setText. dogumtarihi, whose box is unpaired, must still read ESKİ, and focus is dropped
    // because it only names the last box reached.
    fillPanel({{Box::EDIT_ADI, turkish},
               {Box::EDIT_SOYADI, "Yılmaz"},
               {Box::EDIT_DOGUMYERI, "İzmir/Çiğli"},
               {Box::EDIT_PASS_NO, "U1234567"},
               {Box::Edit_ODANO, "305"},
               {Box::EDIT_BABAADI, "Ali"}}); // not paired: goes nowhere
    // The record is saved first, so counted() sees it unmarked at 0 and marked at 1 after the
    // transfer.
    m_env->binding->SaveRecord();
    QCOMPARE(counted(), 0);

    QVERIFY(m_driver->transfer());
    QCOMPARE(m_env->interaction.errors, QStringList());
    Values values = standInValues();
    QCOMPARE(values.take(QStringLiteral("uyruk")), QString());
    QCOMPARE(values.take(QStringLiteral("dogumtarihi")), QStringLiteral("ESKİ"));
    values.remove(QStringLiteral("focus"));
    QCOMPARE(values, arrived);
    // The expected status joins name, surname, caption and class, the last two separated by a
    // colon.
    QCOMPARE(m_env->workspace.status(), turkish + QStringLiteral(" Yılmaz a ait kayıt ") +
                                            standInCaption + u':' + standInClass +
                                            QStringLiteral(" formuna  gönderildi."));
    QCOMPARE(counted(), 1);
}

// code is the panel value, which the replacement section turns into entry. position is written as
// "<entry> SiraNosu". The value -1 writes no position, and the list then keeps RUSYA.
void TestWin32Desktop::listPositionPicksTheEntry_data() {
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

void TestWin32Desktop::listPositionPicksTheEntry() {
    QFETCH(QString, code);
    QFETCH(QString, entry);
    QFETCH(int, position);
    QFETCH(QString, chosen);
    makeDriver();
    SettingsStore& store = m_env->store;
    // These are written to the store after makeDriver has loaded m_settings. For example, in the
    // "second" row DEU is replaced by ALMANYA, which has position 2, and the list must then show
    // ALMANYA.
    store.write(QStringLiteral("Aktarim"), QStringLiteral("Comboboxlara SiraNo Gonder"),
                QStringLiteral("1"));
    store.write(TransferValues::replacementSection(Box::EDIT_PASS_UYRUK), code, entry);
    if (position >= 0)
        store.write(Box::EDIT_PASS_UYRUK, entry + QStringLiteral(" SiraNosu"),
                    QString::number(position));
    pair({Box::EDIT_PASS_UYRUK, Box::EDIT_ADI});
    // The list shows another entry before.
    QVERIFY(m_desktop->focus(m_window, path(nationalityPath)));
    QVERIFY(m_desktop->pressKeys({named(NamedKey::End)}));
    QCOMPARE(value(QStringLiteral("uyruk")), QStringLiteral("RUSYA"));
    fillPanel({{Box::EDIT_ADI, "Jürgen"}, {Box::EDIT_PASS_UYRUK, code}});

    QVERIFY(m_driver->transfer());
    QCOMPARE(value(QStringLiteral("uyruk")), chosen);
    QCOMPARE(value(QStringLiteral("adi")), QStringLiteral("Jürgen"));
}

void TestWin32Desktop::changedLayoutRefusesEverything() {
    makeDriver();
    pair({Box::EDIT_ADI, Box::EDIT_SOYADI, Box::EDIT_PASS_NO});
    static const UINT shift = RegisterWindowMessageW(L"ZenotraStandInShift");
    QVERIFY(SendMessageW(reinterpret_cast<HWND>(m_window), shift, 0, 0) == 1);
    m_shifted = true;
    fillPanel({{Box::EDIT_ADI, "Ayşe"}, {Box::EDIT_SOYADI, "Yılmaz"}, {Box::EDIT_PASS_NO, "U1"}});

    QVERIFY(!m_driver->transfer());
    QCOMPARE(m_env->interaction.errors.size(), 1);
    QVERIFY2(m_env->interaction.errors.first().contains(QStringLiteral("düzeni değişmiş")),
             qPrintable(m_env->interaction.errors.first()));
    // Not even the document number, whose path still leads to an edit box.
    Values values = standInValues();
    values.remove(QStringLiteral("focus"));
    for (const QString& text : std::as_const(values))
        QCOMPARE(text, QString());
}

void TestWin32Desktop::targetClosedMidTransferStops() {
    makeDriver();
    m_settings.sendKeysIleGonder = true;
    m_settings.sendKeysBekleme = 50;
    pair({Box::EDIT_ADI, Box::EDIT_SOYADI});
    fillPanel({{Box::EDIT_ADI, "Ayşe"}, {Box::EDIT_SOYADI, "Yılmaz"}});
    m_env->binding->SaveRecord();
    // Another program keeps running and may take the focus once the target is gone.
    QProcess otherProcess;
    const WindowId other =
        startOther(otherProcess, QStringLiteral("Başka Program"), QStringLiteral("other.txt"));
    QVERIFY(other);
    // This is copied because stopStandIn sets m_window to 0, while the callback still needs the
    // old id.
    const WindowId window = m_window;
    QVERIFY(m_desktop->activate(window));
    m_driver->setPause([&](int) {
        stopStandIn();
        QVERIFY(waitFor([&] { return !m_desktop->windowExists(window); }));
    });

    QVERIFY(!m_driver->transfer());
    QCOMPARE(m_env->interaction.errors.size(), 1);
    QVERIFY2(m_env->interaction.errors.first().contains(QStringLiteral("açık değil")),
             qPrintable(m_env->interaction.errors.first()));
    QCOMPARE(counted(), 0);
    Values typedElsewhere = valuesOf(other, QStringLiteral("other.txt"));
    QVERIFY(!typedElsewhere.isEmpty());
    typedElsewhere.remove(QStringLiteral("focus"));
    for (const QString& text : std::as_const(typedElsewhere))
        QCOMPARE(text, QString());
    PostMessageW(reinterpret_cast<HWND>(other), WM_CLOSE, 0, 0);
    QVERIFY(otherProcess.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestWin32Desktop)
#include "tst_win32desktop.moc"
