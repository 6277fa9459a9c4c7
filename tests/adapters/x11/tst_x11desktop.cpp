// The X11 desktop against a real session: Xvfb, openbox, the accessibility
// bus and the front-office stand-in (a Qt Widgets form), all started here.
#include "DesktopSession.h"
#include "X11Desktop.h"

#include <QRegularExpression>
#include <QTest>

#include <csignal>

using namespace zenotra;

namespace {

const QString standInCaption = QStringLiteral("Ön Büro - Konuk Kaydı");

// The paths of the stand-in's fields (see StandInForm).
const QString namePath = QStringLiteral("1;2");
const QString surnamePath = QStringLiteral("1;4");
const QString birthPlacePath = QStringLiteral("1;5;4");
const QString nationalityPath = QStringLiteral("2;4");

QList<KeyStroke> characters(const QString& text) {
    QList<KeyStroke> keys;
    for (char32_t c : text.toUcs4())
        keys.append(KeyStroke{std::nullopt, c});
    return keys;
}
KeyStroke named(NamedKey key, bool control = false) {
    KeyStroke stroke;
    stroke.key = key;
    stroke.control = control;
    return stroke;
}
KeyStroke withControl(char32_t c) {
    KeyStroke stroke;
    stroke.character = c;
    stroke.control = true;
    return stroke;
}

} // namespace

class TestX11Desktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listsWindowsWithClassAndCaption();
    void activatesWindows();
    void reachesControlsByPath_data();
    void reachesControlsByPath();
    void setsText_data();
    void setsText();
    void typesIntoFocusedControl_data();
    void typesIntoFocusedControl();
    void choosesComboEntryByKeys();
    void pickFindsThePathOfAControl_data();
    void pickFindsThePathOfAControl();
    void highlightIsNeitherWindowNorPicked();
    void changedLayoutShowsInKinds();
    void vanishedWindowTakesNothing();
    void programThatDoesNotAnswerShowsNoControls();
    void namesWhyTheDesktopCannotBeDriven_data();
    void namesWhyTheDesktopCannotBeDriven();

private:
    WindowId standInWindow();
    bool fillAndRead(const QString& path, const QString& field, const QString& text);

    DesktopSession m_session;
    std::unique_ptr<Desktop> m_desktop;
};

void TestX11Desktop::initTestCase() {
    const QString problem = m_session.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_desktop = makeX11Desktop();
    QCOMPARE(m_desktop->unavailableReason(), QString());
    QCOMPARE(m_desktop->controlsUnavailableReason(), QString());
}

void TestX11Desktop::init() {
    const QString problem = m_session.readyStandIn(*m_desktop);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

WindowId TestX11Desktop::standInWindow() {
    return DesktopSession::standInWindow(*m_desktop);
}

void TestX11Desktop::listsWindowsWithClassAndCaption() {
    const QList<DesktopWindow> windows = m_desktop->topLevelWindows();
    const auto found = std::find_if(windows.begin(), windows.end(), [](const DesktopWindow& w) {
        return w.caption == standInCaption;
    });
    QVERIFY(found != windows.end());
    // The fixture sets the instance part; Qt puts the program's name as class.
    QCOMPARE(found->instanceName, QStringLiteral("onburo"));
    QCOMPARE(found->className, QStringLiteral("zenotra-frontoffice-standin"));
    QVERIFY(found->hasClass(QStringLiteral("ZENOTRA-FRONTOFFICE-STANDIN")));
    QVERIFY(found->hasClass(QStringLiteral("Onburo")));
    QVERIFY(!found->hasClass(QStringLiteral("zenotra")));
    QVERIFY(found->frame.width() >= 420 && found->frame.height() >= 380);
    QVERIFY(m_desktop->windowExists(found->id));
}

void TestX11Desktop::activatesWindows() {
    const QString otherCaption = QStringLiteral("İkinci Form");
    const QString problem = m_session.startOtherStandIn(otherCaption);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    WindowId other = 0;
    QVERIFY(DesktopSession::waitFor([&] {
        for (const DesktopWindow& window : m_desktop->topLevelWindows()) {
            if (window.caption == otherCaption)
                other = window.id;
        }
        return other != 0;
    }));
    const WindowId standIn = standInWindow();
    QVERIFY(other != standIn);
    for (WindowId window : {other, standIn, other}) {
        QVERIFY(m_desktop->activate(window));
        QCOMPARE(m_desktop->activeWindow(), window);
        // Topmost last.
        QCOMPARE(m_desktop->topLevelWindows().last().id, window);
    }
    QVERIFY(!m_desktop->activate(0));
    QVERIFY(!m_desktop->activate(0x7fffff));
}

void TestX11Desktop::reachesControlsByPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("name");

    const QStringList guest = {QStringLiteral("panel")};
    const QStringList document = guest;
    const QStringList birth = {QStringLiteral("panel"), QStringLiteral("panel")};
    const QString label = QStringLiteral("label");
    const QString text = QStringLiteral("text");
    QTest::newRow("name") << namePath << guest + QStringList{text} << QStringLiteral("Adı");
    QTest::newRow("surname label")
        << "1;3" << guest + QStringList{label} << QStringLiteral("Soyadı");
    QTest::newRow("surname") << surnamePath << guest + QStringList{text}
                             << QStringLiteral("Soyadı");
    QTest::newRow("nested group") << "1;5" << birth << QStringLiteral("Doğum");
    QTest::newRow("birth date") << "1;5;2" << birth + QStringList{QStringLiteral("spin button")}
                                << QStringLiteral("Tarihi");
    QTest::newRow("birth place") << birthPlacePath << birth + QStringList{text}
                                 << QStringLiteral("Yeri");
    QTest::newRow("document no") << "2;2" << document + QStringList{text}
                                 << QStringLiteral("Belge No");
    QTest::newRow("nationality") << nationalityPath
                                 << document + QStringList{QStringLiteral("combo box")}
                                 << QStringLiteral("Uyruğu");
    QTest::newRow("room") << "2;6" << document + QStringList{text} << QStringLiteral("Oda No");
    QTest::newRow("button") << "3" << QStringList{QStringLiteral("push button")}
                            << QStringLiteral("Kaydet");
    QTest::newRow("0 and 1 are the first child")
        << "0;1" << QStringList{"panel", label} << QStringLiteral("Adı");
}

void TestX11Desktop::reachesControlsByPath() {
    QFETCH(QString, path);
    QFETCH(QStringList, kinds);
    QFETCH(QString, name);
    const auto control = m_desktop->control(standInWindow(), ControlPath::parse(path));
    QVERIFY(control);
    QStringList found;
    for (const ControlStep& step : control->steps)
        found.append(step.kind);
    QCOMPARE(found, kinds);
    QCOMPARE(control->steps.last().name, name);
    QVERIFY(control->frame.isValid());
    QVERIFY(!m_desktop->control(standInWindow(), ControlPath::parse(path + QStringLiteral(";9"))));
}

void TestX11Desktop::setsText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");

    QTest::newRow("ascii") << namePath << "adi"
                           << "JOHN PETER" << true;
    QTest::newRow("turkish") << surnamePath << "soyadi"
                             << "ŞİĞÜÖÇ ışığ" << true;
    QTest::newRow("nested") << birthPlacePath << "dogumyeri"
                            << "İZMİR/Çiğli" << true;
    QTest::newRow("emptied") << namePath << "adi"
                             << "" << true;
    QTest::newRow("label") << "1;1"
                           << "adi"
                           << "X" << false;
    QTest::newRow("beyond the last child") << "1;40"
                                           << "adi"
                                           << "X" << false;
}

bool TestX11Desktop::fillAndRead(const QString& path, const QString& field, const QString& text) {
    return m_desktop->setText(standInWindow(), ControlPath::parse(path), text) &&
           m_session.standInValue(field) == text;
}

void TestX11Desktop::setsText() {
    QFETCH(QString, path);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QVERIFY(fillAndRead(namePath, QStringLiteral("adi"), QStringLiteral("ÖNCE")));
    QCOMPARE(m_desktop->setText(standInWindow(), ControlPath::parse(path), text), taken);
    QCOMPARE(m_session.standInValue(field), taken ? text : QStringLiteral("ÖNCE"));
}

void TestX11Desktop::typesIntoFocusedControl_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<KeyStroke>>("keys");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");

    const QString typed = QStringLiteral("Ayşe Gül ŞİĞÜÖÇ ışığ çö #12-(A)! âÂ €");
    QTest::newRow("turkish, shifted and foreign") << "" << characters(typed) << typed << "ÖNCE";
    // Tab selects the next box's text, so typing replaces it.
    QTest::newRow("tab moves on") << ""
                                  << characters("Ali") + QList<KeyStroke>{named(NamedKey::Tab)} +
                                         characters("Yılmaz")
                                  << "Ali"
                                  << "Yılmaz";
    QTest::newRow("ctrl+a and delete clear")
        << "ÖNCE"
        << QList<KeyStroke>{withControl(U'a'), named(NamedKey::Delete)} + characters("Ümit")
        << "Ümit"
        << "ÖNCE";
    QTest::newRow("ctrl+A is ctrl+a")
        << "ÖNCE" << QList<KeyStroke>{withControl(U'A'), named(NamedKey::Delete)} + characters("Ç")
        << "Ç"
        << "ÖNCE";
    QTest::newRow("doubled") << "" << characters("aabbcc  dd11") << "aabbcc  dd11"
                             << "ÖNCE";
    QTest::newRow("backspace and enter")
        << ""
        << characters("Aliş") + QList<KeyStroke>{named(NamedKey::Backspace)} + characters("\n")
        << "Ali"
        << "ÖNCE";
}

void TestX11Desktop::typesIntoFocusedControl() {
    QFETCH(QString, before);
    QFETCH(QList<KeyStroke>, keys);
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QVERIFY(fillAndRead(surnamePath, QStringLiteral("soyadi"), QStringLiteral("ÖNCE")));
    QVERIFY(fillAndRead(namePath, QStringLiteral("adi"), before));
    QVERIFY(m_desktop->focus(standInWindow(), ControlPath::parse(namePath)));
    QCOMPARE(m_session.standInFocus(), QStringLiteral("adi"));
    QVERIFY(m_desktop->pressKeys(keys));
    QCOMPARE(m_session.standInValue(QStringLiteral("adi")), name);
    QCOMPARE(m_session.standInValue(QStringLiteral("soyadi")), surname);
}

void TestX11Desktop::choosesComboEntryByKeys() {
    const WindowId window = standInWindow();
    QVERIFY(m_desktop->focus(window, ControlPath::parse(nationalityPath)));
    QCOMPARE(m_session.standInFocus(), QStringLiteral("uyruk"));
    const QList<KeyStroke> secondEntry = {named(NamedKey::Delete), named(NamedKey::Down),
                                          named(NamedKey::Down)};
    QVERIFY(m_desktop->pressKeys(secondEntry));
    QCOMPARE(m_session.standInValue(QStringLiteral("uyruk")), QStringLiteral("ALMANYA"));
    QVERIFY(m_desktop->pressKeys(QList<KeyStroke>{named(NamedKey::Home)} + secondEntry +
                                 secondEntry.mid(1)));
    QCOMPARE(m_session.standInValue(QStringLiteral("uyruk")), QStringLiteral("İNGİLTERE"));
    // Named after its label, not after the entry it shows.
    const auto control = m_desktop->control(window, ControlPath::parse(nationalityPath));
    QVERIFY(control);
    QCOMPARE(control->steps.last().name, QStringLiteral("Uyruğu"));
    QVERIFY(
        !m_desktop->setText(window, ControlPath::parse(nationalityPath), QStringLiteral("FRANSA")));
}

void TestX11Desktop::pickFindsThePathOfAControl_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("editable"); // an edit box takes a dropped text; -1: not asked
    QTest::newRow("name") << namePath << 1;
    QTest::newRow("label") << "1;3" << 0;
    QTest::newRow("nested") << birthPlacePath << 1;
    QTest::newRow("date") << "1;5;2" << -1;
    QTest::newRow("combo") << nationalityPath << 0;
    QTest::newRow("button") << "3" << 0;
}

void TestX11Desktop::pickFindsThePathOfAControl() {
    QFETCH(QString, path);
    const WindowId window = standInWindow();
    const auto control = m_desktop->control(window, ControlPath::parse(path));
    QVERIFY(control);
    const auto picked = m_desktop->pick(control->frame.center());
    QVERIFY(picked);
    QCOMPARE(picked->window.id, window);
    QCOMPARE(picked->path.toString(), path);
    QCOMPARE(picked->control.steps, control->steps);
    QFETCH(int, editable);
    if (editable >= 0)
        QCOMPARE(picked->control.editable, editable == 1);
}

void TestX11Desktop::highlightIsNeitherWindowNorPicked() {
    const WindowId window = standInWindow();
    const QList<DesktopWindow> before = m_desktop->topLevelWindows();
    const QRect frame = m_desktop->control(window, ControlPath()) ? before.last().frame : QRect();
    m_desktop->highlight(window);
    QCOMPARE(m_desktop->topLevelWindows().size(), before.size());
    const auto onFrame = m_desktop->pick(frame.topLeft() + QPoint(1, 1));
    QVERIFY(onFrame);
    QCOMPARE(onFrame->window.id, window);
    QVERIFY(onFrame->path.steps.isEmpty());
    m_desktop->highlight(0);
    QCOMPARE(m_desktop->topLevelWindows().size(), before.size());
}

void TestX11Desktop::changedLayoutShowsInKinds() {
    const WindowId window = standInWindow();
    const auto before = m_desktop->control(window, ControlPath::parse(namePath));
    QVERIFY(before);
    QVERIFY(m_session.shiftStandIn());
    const auto after = m_desktop->control(window, ControlPath::parse(namePath));
    QVERIFY(after);
    QCOMPARE(after->steps.first(), before->steps.first());
    QVERIFY(after->kind() != before->kind());
    m_session.stopStandIn();
}

void TestX11Desktop::vanishedWindowTakesNothing() {
    const WindowId window = standInWindow();
    QVERIFY(m_desktop->setText(window, ControlPath::parse(namePath), QStringLiteral("A")));
    m_session.stopStandIn();
    QVERIFY(DesktopSession::waitFor([&] { return !m_desktop->windowExists(window); }));
    QVERIFY(!m_desktop->setText(window, ControlPath::parse(namePath), QStringLiteral("B")));
    QVERIFY(!m_desktop->control(window, ControlPath::parse(namePath)));
    QVERIFY(!m_desktop->focus(window, ControlPath::parse(namePath)));
    QVERIFY(!m_desktop->hasControls(window));
    QVERIFY(!m_desktop->activate(window));
}

void TestX11Desktop::programThatDoesNotAnswerShowsNoControls() {
    const WindowId window = standInWindow();
    const auto control = m_desktop->control(window, ControlPath::parse(namePath));
    QVERIFY(control);
    // The window stays on the X server; its program answers nothing.
    const pid_t standIn = pid_t(m_session.standInPid());
    QVERIFY(::kill(standIn, SIGSTOP) == 0);
    // Whether the library's own time limit or ours ends the wait, the answer
    // is the same.
    const auto picked = m_desktop->pick(control->frame.center());
    const auto asked = m_desktop->control(window, ControlPath::parse(namePath));
    ::kill(standIn, SIGCONT);
    // The window alone, as a drop on a program without controls finds it.
    QVERIFY(picked);
    QCOMPARE(picked->window.id, window);
    QVERIFY(picked->path.steps.isEmpty());
    QVERIFY(!asked);
    m_session.stopStandIn();
}

void TestX11Desktop::namesWhyTheDesktopCannotBeDriven_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("reasonHas");
    QTest::addColumn<QString>("logged"); // what the log says instead

    QTest::newRow("wayland display")
        << QByteArray("WAYLAND_DISPLAY") << QByteArray("wayland-0") << "Wayland"
        << "";
    QTest::newRow("wayland session")
        << QByteArray("XDG_SESSION_TYPE") << QByteArray("wayland") << "Wayland"
        << "";
    QTest::newRow("no display") << QByteArray("DISPLAY") << QByteArray()
                                << "Masaüstüne bağlanılamadı"
                                << "DISPLAY is not set";
    QTest::newRow("display without server")
        << QByteArray("DISPLAY") << QByteArray(":4095") << "Masaüstüne bağlanılamadı"
        << "No X server answers on DISPLAY";
    QTest::newRow("x11 session") << QByteArray("XDG_SESSION_TYPE") << QByteArray("x11") << ""
                                 << "";
}

void TestX11Desktop::namesWhyTheDesktopCannotBeDriven() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, reasonHas);
    QFETCH(QString, logged);
    const QByteArray saved = qgetenv(variable.constData());
    const bool wasSet = qEnvironmentVariableIsSet(variable.constData());
    if (value.isEmpty())
        qunsetenv(variable.constData());
    else
        qputenv(variable.constData(), value);
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(logged)));
    const QString reason = makeX11Desktop()->unavailableReason();
    if (wasSet)
        qputenv(variable.constData(), saved);
    else
        qunsetenv(variable.constData());
    if (reasonHas.isEmpty())
        QCOMPARE(reason, QString());
    else
        QVERIFY2(reason.contains(reasonHas), qPrintable(reason));
    // The clerk reads what to do; the machinery's names are for the log.
    for (const char* word : {"AT-SPI", "DISPLAY", "XTEST"})
        QVERIFY2(!reason.contains(QLatin1String(word)), qPrintable(reason));
}

QTEST_GUILESS_MAIN(TestX11Desktop)
#include "tst_x11desktop.moc"
