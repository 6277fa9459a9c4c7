/*
 * Exercises BrowserSession, which either uses a browser already answering on the configured
 * debugging port or starts one of its own through PageScripting. CountingPages wraps the real
 * DevToolsPages and counts startBrowser calls, so each case can tell whether a start was
 * attempted. initTestCase starts a headless browser standing for the hotel's own, and the cases
 * compare against its port. The data-driven start case runs against that browser or a silent port.
 * The other cases cover an own browser on a random port, failure reported later through the
 * reported signal, and a port held by another user.
 */
#include "DevToolsPages.h"

#include "platform/LoopbackPorts.h"
#include "settings/SettingsStore.h"
#include "transfer/BrowserSession.h"

#include "FakeInteraction.h"
#include "HeadlessBrowser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <unistd.h>

using namespace zenotra;

namespace {

// The real browser's calls, and how often a start was asked for.
class CountingPages : public PageScripting {
public:
    DevToolsPages real;
    // Incremented before the call is forwarded, so a start that fails still counts.
    int starts = 0;
    QString runScript(quint16 port, const Page& page, const QString& script,
                      QString* value) override {
        return real.runScript(port, page, script, value);
    }
    bool answers(quint16 port) override { return real.answers(port); }
    qint64 startBrowser(const QString& commandLine, const QString& profileFolder,
                        const QString& address) override {
        ++starts;
        return real.startBrowser(commandLine, profileFolder, address);
    }
};

// Ends a browser the session started, with every process it started.
void stopFamily(qint64 pid) {
    // Zero means no process was started; kill with a pid of zero or below would signal a whole
    // process group or every process, so such values are skipped.
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGTERM);
    // Gives SIGTERM up to 100 waits of 100 ms, about ten seconds, before forcing the end with
    // SIGKILL.
    for (int i = 0; i < 100 && LoopbackPorts::processRunning(pid); ++i)
        QTest::qWait(100);
    if (LoopbackPorts::processRunning(pid))
        ::kill(pid_t(pid), SIGKILL);
}

// A port nothing listens on: the first port of the privileged range, which
// no test process binds.
constexpr quint16 kSilentPort = 1;

// Appended to the configured program so the browser runs with no window, sandbox or GPU.
const QString kHeadless = QStringLiteral(" --headless=new --no-sandbox --disable-gpu");

} // namespace

class TestBrowserSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void start_data();
    void start();
    void ownBrowserOnARandomPortOfItsOwn();
    void failedStartIsReportedFromItsThread();
    void anotherUsersPortGetsNothing();

private:
    QString settingsWith(const QString& port, const QString& program);

    // Started once in initTestCase and kept for every case.
    HeadlessBrowser m_hotelBrowser; // the hotel's own, already running
    // Holds the program link and form copy of ownBrowserOnARandomPortOfItsOwn for the whole run.
    QTemporaryDir m_dir;
};

// When no headless browser can be started, the whole test case is skipped.
void TestBrowserSession::initTestCase() {
    const QString problem =
        m_hotelBrowser.start(QStringLiteral(ZENOTRA_TEST_DATA "/transfer/konuk-formu.html"));
    if (!problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no headless browser: ") + problem));
}

void TestBrowserSession::start_data() {
    QTest::addColumn<QString>("port");    // "hotel": the running browser's port
    QTest::addColumn<QString>("program"); // [Aktarim] "Web Tarayici Programi"
    // The number of startBrowser calls expected.
    QTest::addColumn<int>("starts");
    // The text startAndWait must return, empty for success; "noport" is replaced in start.
    QTest::addColumn<QString>("problem");
    QTest::newRow("the hotel's browser answers: none started") << "hotel"
                                                               << "chromium" << 0 << "";
    QTest::newRow("no port set: nothing started") << "0"
                                                  << "chromium" << 0 << "";
    // false exits at once, so one start is made and endedText names the whole command line.
    QTest::newRow("a browser that ends at once")
        << QString::number(kSilentPort) << "false --ignored" << 1
        << BrowserSession::endedText("false --ignored");
    QTest::newRow("a program that is not there")
        << QString::number(kSilentPort) << "\"/yok/Web Tarayici\" --x" << 1
        << BrowserSession::notStartedText("\"/yok/Web Tarayici\" --x");
    // It writes the hotel browser's port, held by another process, as its own.
    QTest::newRow("a port file naming another process's port")
        << QString::number(kSilentPort) << "portfile" << 1 << "noport";
}

// Placeholders are resolved first. "hotel" becomes the running browser's port. "portfile" becomes
// a shell command that writes that port into the session's port file for this profile and stays
// alive three seconds. The session then sees a port not held by its own process and must answer
// noPortText.
void TestBrowserSession::start() {
    QFETCH(QString, port);
    QFETCH(QString, program);
    QFETCH(int, starts);
    QFETCH(QString, problem);
    QTemporaryDir home;
    FakeInteraction clerk;
    SettingsStore store(home.path() + u'/', &clerk);
    const QString profile = home.filePath("Config/Tarayici");
    if (port == u"hotel")
        port = QString::number(m_hotelBrowser.port());
    if (program == u"portfile") {
        program = QStringLiteral("sh -c \"echo %1 > '%2'; sleep 3\"")
                      .arg(m_hotelBrowser.port())
                      .arg(BrowserSession::portFile(profile));
        problem = BrowserSession::noPortText(program);
    }
    store.write("Aktarim", "Web Tarayici Hata Ayiklama Portu", port);
    store.write("Aktarim", "Web Tarayici Programi", program);
    CountingPages pages;
    BrowserSession session(store, pages);
    // A limit of 1500 keeps the failing rows short.
    session.setStartTimeout(1500);
    QCOMPARE(session.startAndWait(profile), problem);
    QCOMPARE(pages.starts, starts);
    // In every row the session ends without a browser of its own, whether none was started or the
    // started one failed.
    QCOMPARE(session.ownPort(), quint16(0));
    QCOMPARE(session.ownProcess(), qint64(0));
    // Receives any refusal text; it is not checked here.
    QString refused;
    // Transfers go to the configured port: the hotel's browser there.
    QCOMPARE(session.transferPort(port.toUShort(), &refused), port.toUShort());
}

void TestBrowserSession::ownBrowserOnARandomPortOfItsOwn() {
    // The program named with a blank in its folder and arguments of its own.
    const QString folder = m_dir.filePath("Web Tarayıcı");
    QVERIFY(QDir().mkpath(folder));
    // A link gives the real browser a path with a blank and non-ASCII letters in its folder.
    QVERIFY(QFile::link(HeadlessBrowser::program(), folder + "/chromium"));
    QFile::copy(ZENOTRA_TEST_DATA "/transfer/konuk-formu.html", m_dir.filePath("form.html"));
    const QString address = QUrl::fromLocalFile(m_dir.filePath("form.html")).toString();
    QTemporaryDir home;
    FakeInteraction clerk;
    SettingsStore store(home.path() + u'/', &clerk);
    store.write("Aktarim", "Web Tarayici Hata Ayiklama Portu", QString::number(kSilentPort));
    // The path is quoted because of the blank, and kHeadless adds arguments after it.
    store.write("Aktarim", "Web Tarayici Programi", "\"" + folder + "/chromium\"" + kHeadless);
    store.write("Aktarim", "Web Tarayici Acilis Adresi", address);
    CountingPages pages;
    BrowserSession session(store, pages);
    const QString profile = home.filePath("Config/Tarayici");
    // Nothing answers on the configured silent port, so the session has to start its own browser.
    const QString problem = session.startAndWait(profile);
    // Set up right after the start so the browser is stopped even when a later check fails;
    // stopFamily ignores a zero pid.
    const auto stop = qScopeGuard([&] { stopFamily(session.ownProcess()); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(pages.starts, 1);
    const quint16 port = session.ownPort();
    // The session's own port is chosen at start, never the configured one.
    QVERIFY(port != 0 && port != kSilentPort);
    QVERIFY(LoopbackPorts::heldByProcess(port, session.ownProcess()));
    // Not the hotel browser's process, though it is this user's.
    QVERIFY(!LoopbackPorts::heldByProcess(m_hotelBrowser.port(), session.ownProcess()));
    // While its own browser runs, transfers go to its port instead of the configured one.
    QCOMPARE(session.transferPort(kSilentPort, nullptr), port);
    // The page it opened is there, found by its address.
    QString title;
    QDeadlineTimer deadline(20000);
    // runScript returns an empty problem once the page is found by its address; the loop also
    // waits for the title, up to 20 seconds.
    while (pages.runScript(port, {address, QString()}, "document.title", &title) != QString() ||
           title.isEmpty()) {
        QVERIFY2(!deadline.hasExpired(), "the page did not load");
        QTest::qWait(100);
    }
    QCOMPARE(title, "Konuk Formu");

    // A second session (the next start of the window) finds it instead of
    // starting another one with the same profile.
    CountingPages again;
    // Same store and profile, so this session finds the running browser, makes no start and takes
    // over its port.
    BrowserSession next(store, again);
    QCOMPARE(next.startAndWait(profile), QString());
    QCOMPARE(again.starts, 0);
    QCOMPARE(next.ownPort(), port);
    QCOMPARE(next.transferPort(kSilentPort, nullptr), port);

    // Once it is closed, its port is no longer used.
    stopFamily(session.ownProcess());
    // With that browser gone, transferPort falls back to the configured port.
    QVERIFY(!LoopbackPorts::processRunning(session.ownProcess()));
    QCOMPARE(session.transferPort(kSilentPort, nullptr), kSilentPort);
}

void TestBrowserSession::failedStartIsReportedFromItsThread() {
    QTemporaryDir home;
    FakeInteraction clerk;
    SettingsStore store(home.path() + u'/', &clerk);
    store.write("Aktarim", "Web Tarayici Hata Ayiklama Portu", QString::number(kSilentPort));
    store.write("Aktarim", "Web Tarayici Programi", "false");
    CountingPages pages;
    BrowserSession session(store, pages);
    QSignalSpy reported(&session, &BrowserSession::reported);
    // start returns at once. The failure arrives later through the reported signal, with the same
    // endedText seen in the start rows.
    session.start(home.filePath("Config/Tarayici")); // returns at once
    QVERIFY(reported.wait(20000));
    QCOMPARE(reported.first().first().toString(), BrowserSession::endedText("false"));
}

void TestBrowserSession::anotherUsersPortGetsNothing() {
    // Runs only as root with runuser and python3 present. A listener started as nobody binds a
    // free loopback port and prints it.
    if (::geteuid() != 0 || QStandardPaths::findExecutable("runuser").isEmpty() ||
        QStandardPaths::findExecutable("python3").isEmpty())
        QSKIP("needs root to listen as another user (runuser, python3)");
    // Another user's program listening where the settings point.
    QProcess other;
    other.start("runuser", {"-u", "nobody", "--", "python3", "-c",
                            "import socket,time\n"
                            "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen(1)\n"
                            "print(s.getsockname()[1], flush=True); time.sleep(30)"});
    // The first printed line is the port; since it is printed after listen, the socket is already
    // listening.
    QVERIFY(other.waitForReadyRead(10000));
    const quint16 port = other.readLine().trimmed().toUShort();
    const auto stop = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });
    QVERIFY(port != 0);
    QCOMPARE(LoopbackPorts::holder(port), LoopbackPorts::Holder::OtherUser);
    // For contrast, the hotel browser's port belongs to this user.
    QCOMPARE(LoopbackPorts::holder(m_hotelBrowser.port()), LoopbackPorts::Holder::ThisUser);
    QString problem;
    // checkedPort refuses the foreign port with 0 and fills problem with foreignPortText.
    QCOMPARE(BrowserSession::checkedPort(port, &problem), quint16(0));
    QCOMPARE(problem, BrowserSession::foreignPortText(port));
}

QTEST_GUILESS_MAIN(TestBrowserSession)
#include "tst_browsersession.moc"
