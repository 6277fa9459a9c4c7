/*
 * Starts the built program as separate processes on a private Xvfb display and judges each case
 * from the log file the program writes in its folder. A start given a path while another copy
 * listens hands the path over and ends with exit code 0. The tests check that malformed hand-offs
 * are answered and ignored, that ten simultaneous starts leave one running copy, that a killed
 * copy does not block the next, and that each configured hotkey starts reads. initTestCase must
 * create the shared XServer before any Desk starts or key presses, since both read its display.
 */
#include "settings/Windows1254.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <vector>

using namespace zenotra;

namespace {

const QString kData = QStringLiteral(ZENOTRA_TEST_DATA "/generated/");
const QString kProgram = QStringLiteral(ZENOTRA_BIN_DIR "/zenotra");
const QString kPassport = kData + QStringLiteral("passport-1.png");

// A private X server on a display number it picks itself.
struct XServer {
    QProcess process;
    QString display;

    bool start() {
        // -displayfd 1 makes Xvfb choose a free display number and write it to its standard
        // output; -nolisten tcp keeps it to local connections.
        process.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1366x768x24"});
        if (!process.waitForStarted(10000))
            return false;
        QElapsedTimer t;
        t.start();
        // Waits up to 20 s for that line; if none comes, readLine gives nothing, display stays ":"
        // and start returns false.
        while (!process.canReadLine() && t.elapsed() < 20000)
            process.waitForReadyRead(500);
        display = u':' + QString::fromLatin1(process.readLine().trimmed());
        return display.size() > 1;
    }
    // Asks Xvfb to stop, and kills it only if it has not ended within 5 s.
    ~XServer() {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
};

// Created in initTestCase and deleted in cleanupTestCase; every Desk start and pressKeys reads its
// display.
XServer* xserver = nullptr;

// One clerk's desk: a program folder, a temporary folder for the lock and the
// socket (so that nothing meets the starts of other tests or users), and every
// start of the program made there.
struct Desk {
    QTemporaryDir home;
    QTemporaryDir tmp;
    // Owns every process started here; the raw pointers handed out stay valid until the Desk is
    // destroyed.
    std::vector<std::unique_ptr<QProcess>> starts;

    // Writes Zenotra.Ini in Windows-1254 with CR LF line ends, a debug log level and the
    // global-key choice. Config/ is created because the log is read from Config/ZenotraLog.txt.
    // The default 0 matches the Print row of the hotkey test.
    explicit Desk(int globalKey = 0) {
        QDir().mkpath(home.path() + "/Config");
        QFile ini(home.path() + "/Zenotra.Ini");
        if (ini.open(QIODevice::WriteOnly))
            ini.write(Windows1254::encode(
                QStringLiteral("[Gunluk]\r\nSeviye=debug\r\n[Common]\r\nTarih Ayiraci=.\r\n"
                               "Global Key (Ins:0 CtrALtT:1 CtrW:2 CtrlS:3)=%1\r\n")
                    .arg(globalKey)));
    }
    ~Desk() {
        // The destructor body runs before the temporary folders are removed, so every start,
        // including ones already ended, is killed and reaped while its folders still exist.
        for (auto& p : starts) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    QProcess* start(const QStringList& args = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TMPDIR and XDG_RUNTIME_DIR both point at tmp, so the lock and socket land where the
        // malformed-block test looks for them; standard error is forwarded to the test's own.
        env.insert("DISPLAY", xserver->display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TMPDIR", tmp.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/xdg");
        env.insert("XDG_RUNTIME_DIR", tmp.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Not waited for: callers decide whether to wait for a log line or for the process to end.
        p->start(kProgram, QStringList{"--home", home.path()} + args);
        starts.push_back(std::move(p));
        return starts.back().get();
    }

    QString log() const {
        QFile f(home.path() + "/Config/ZenotraLog.txt");
        if (!f.open(QIODevice::ReadOnly))
            return {}; // not written yet
        return QString::fromUtf8(f.readAll());
    }
    // Counts occurrences in the whole log; each Desk has its own log, so counts start at zero.
    int count(const QString& text) const { return int(log().count(text)); }
    // Waits until the log holds `text` at least `times` times.
    bool waitFor(const QString& text, int times = 1, int ms = 120000) const {
        QElapsedTimer t;
        t.start();
        // Re-reads the log every 50 ms while processing events; returns false once `ms` have
        // passed.
        while (count(text) < times) {
            if (t.elapsed() > ms)
                return false;
            QTest::qWait(50);
        }
        return true;
    }
    QProcess* first() {
        QProcess* p = start();
        // Null when the copy does not log that it listens within 120 s, which callers check with
        // QVERIFY.
        return waitFor("listening for hand-offs") ? p : nullptr;
    }
};

const QString kRead = QStringLiteral("zenotra.reading: read \"PASAPORT\"");

// Presses the keys in order, holds them `holdMs`, releases them in reverse.
void pressKeys(const QStringList& keys, int holdMs) {
    // A display connection of its own, closed at the end, so the fake events come from outside the
    // program.
    Display* d = XOpenDisplay(xserver->display.toLatin1().constData());
    QVERIFY(d);
    QList<KeyCode> codes;
    for (const QString& k : keys)
        codes << XKeysymToKeycode(d, XStringToKeysym(k.toLatin1().constData()));
    for (KeyCode c : codes)
        XTestFakeKeyEvent(d, c, True, 0);
    // XSync makes the server take the presses before the hold starts; e.g. {"Control_L", "Alt_L",
    // "t"} goes down in that order and comes up as t, Alt_L, Control_L.
    XSync(d, False);
    QTest::qWait(holdMs);
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        XTestFakeKeyEvent(d, *it, False, 0);
    XSync(d, False);
    XCloseDisplay(d);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        xserver = new XServer;
        QVERIFY2(xserver->start(), "Xvfb did not start");
    }
    void cleanupTestCase() { delete xserver; }
    void secondStartEndsAfterTheRunningCopysRead_data();
    void secondStartEndsAfterTheRunningCopysRead();
    void malformedBlockIsRefusedAndTheCopyGoesOn();
    void tenStartsAtOnceLeaveOneCopyAndReadEveryPathOnce();
    void killedCopyLeavesNoLockThatBlocks();
    void hotkeyStartsARead_data();
    void hotkeyStartsARead();
    void keyHeldByAnotherProgramLeavesNoHotkey();
};

void TestSingleInstance::secondStartEndsAfterTheRunningCopysRead_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("reads");
    QTest::newRow("image") << kPassport << 1;
    // A missing file must give no read and one "missing file" line, checked below as 1 - reads.
    QTest::newRow("missing file") << QStringLiteral("/yok/kimlik.png") << 0;
}

void TestSingleInstance::secondStartEndsAfterTheRunningCopysRead() {
    QFETCH(QString, path);
    QFETCH(int, reads);
    Desk desk;
    QProcess* first = desk.first();
    QVERIFY(first);
    QProcess* second = desk.start({path});
    QVERIFY(second->waitForFinished(120000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // The read was over before the second start ended.
    QCOMPARE(desk.count("hand-off: read ended, ok: true"), reads);
    QCOMPARE(desk.count(kRead), reads);
    QCOMPARE(desk.count("hand-off of a missing file"), 1 - reads);
    QCOMPARE(first->state(), QProcess::Running);
}

void TestSingleInstance::malformedBlockIsRefusedAndTheCopyGoesOn() {
    Desk desk;
    QVERIFY(desk.first());
    QString name;
    // QDir::System is needed because a local socket is not a regular file; the matching name
    // without .lock is the socket, and neither group nor others may read or write it.
    for (const QString& entry :
         QDir(desk.tmp.path()).entryList({"TFKimlikTara3-*"}, QDir::System | QDir::Files)) {
        if (!entry.endsWith(".lock"))
            name = entry;
    }
    QVERIFY(!name.isEmpty());
    QCOMPARE(QFileInfo(desk.tmp.path() + u'/' + name).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFileDevice::Permissions());
    // A path with a NUL inside: count 6, "a", NUL, NUL.
    QLocalSocket socket;
    socket.connectToServer(desk.tmp.path() + u'/' + name);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(QByteArray("\x06\0\0\0a\0\0\0\0\0", 10));
    QVERIFY(socket.waitForReadyRead(10000));
    // The copy answers the malformed block with "X" and starts no read.
    QCOMPARE(socket.readAll(), QByteArray("X"));
    QCOMPARE(desk.count("hand-off: read started"), 0);
    // The copy still takes a proper hand-off.
    QProcess* second = desk.start({kPassport});
    QVERIFY(second->waitForFinished(120000));
    QCOMPARE(desk.count(kRead), 1);
}

void TestSingleInstance::tenStartsAtOnceLeaveOneCopyAndReadEveryPathOnce() {
    Desk desk;
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        // Ten distinct copies of the same image, so each hand-off can be told apart in the log by
        // its path.
        paths << desk.tmp.path() + QStringLiteral("/pasaport-%1.png").arg(i);
        QVERIFY(QFile::copy(kPassport, paths.last()));
    }
    for (const QString& path : paths)
        desk.start({path});
    QProcess* running = nullptr;
    QElapsedTimer t;
    t.start();
    // Each pass counts ended starts, each needing exit code 0, and remembers a running one; the
    // loop stops at nine ended and fails if all ten ended or 240 s pass. In the pass that stops,
    // exactly one start is running, so `running` points at it.
    for (;;) {
        int ended = 0;
        for (auto& p : desk.starts) {
            if (p->state() == QProcess::NotRunning) {
                QCOMPARE(p->exitCode(), 0);
                ++ended;
            } else {
                running = p.get();
            }
        }
        if (ended == 9)
            break;
        QVERIFY2(ended < 10, "no copy kept running");
        QVERIFY2(t.elapsed() < 240000, qPrintable(QString::number(ended) + " ended"));
        QTest::qWait(100);
    }
    // Ten reads are awaited, then 300 ms more, so that any extra read would show in the count.
    QVERIFY(desk.waitFor(kRead, 10));
    QTest::qWait(300);
    QCOMPARE(running->state(), QProcess::Running);
    QCOMPARE(desk.count(kRead), 10);
    // The running copy read its own path from its command line; each other path
    // came over exactly once.
    const QString own = running->arguments().last();
    for (const QString& path : paths)
        QCOMPARE(desk.count("hand-off path: \"" + path + '"'), path == own ? 0 : 1);
}

void TestSingleInstance::killedCopyLeavesNoLockThatBlocks() {
    Desk desk;
    QProcess* first = desk.first();
    QVERIFY(first);
    // kill ends the copy without any chance to clean up after itself.
    first->kill();
    QVERIFY(first->waitForFinished(5000));
    QProcess* next = desk.start({kPassport});
    // It becomes the running copy itself and reads its image.
    QVERIFY(desk.waitFor("listening for hand-offs", 2, 60000));
    QVERIFY(desk.waitFor(kRead));
    QCOMPARE(next->state(), QProcess::Running);
    // The new copy now takes hand-offs itself.
    QProcess* handOff = desk.start({kPassport});
    QVERIFY(handOff->waitForFinished(120000));
    QCOMPARE(desk.count(kRead), 2);
}

void TestSingleInstance::hotkeyStartsARead_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<int>("presses"); // presses that reach the program; -1: more than one
    // The setting column becomes the global-key value in Zenotra.Ini; -1 is none of the listed
    // choices, and that row expects nothing grabbed.
    QTest::newRow("0: Print") << 0 << QStringList{"Print"} << 100 << 1;
    QTest::newRow("1: Ctrl+Alt+T") << 1 << QStringList{"Control_L", "Alt_L", "t"} << 100 << 1;
    // Held 1500 ms, Ctrl+Alt+T must still count once, while Ctrl+W below must count more than
    // once.
    QTest::newRow("1 held: no repeat") << 1 << QStringList{"Control_L", "Alt_L", "t"} << 1500 << 1;
    QTest::newRow("2: Ctrl+W") << 2 << QStringList{"Control_L", "w"} << 100 << 1;
    QTest::newRow("2 held: repeats") << 2 << QStringList{"Control_L", "w"} << 1500 << -1;
    QTest::newRow("3: Ctrl+S") << 3 << QStringList{"Control_L", "s"} << 100 << 1;
    // Num Lock being on must not keep Ctrl+S from starting a read.
    QTest::newRow("3 with Num Lock") << 3 << QStringList{"Num_Lock", "Control_L", "s"} << 100 << 1;
    QTest::newRow("negative: none") << -1 << QStringList{"Print"} << 100 << 0;
}

void TestSingleInstance::hotkeyStartsARead() {
    QFETCH(int, setting);
    QFETCH(QStringList, keys);
    QFETCH(int, holdMs);
    QFETCH(int, presses);
    Desk desk(setting);
    QVERIFY(desk.first());
    // One "grabbed" line when a hotkey is expected, none otherwise.
    QCOMPARE(desk.count("grabbed"), presses == 0 ? 0 : 1);
    pressKeys(keys, holdMs);
    if (keys.first() == QStringLiteral("Num_Lock"))
        pressKeys({"Num_Lock"}, 10); // Num Lock off again for the next rows
    if (presses != 0)
        QVERIFY(desk.waitFor("hotkey: read started", 1, 20000));
    // Leaves time for repeats or refusals to reach the log before counting.
    QTest::qWait(500);
    // A press while the first read runs is refused, never a read inside it.
    const int seen = desk.count("hotkey: read started") + desk.count("hotkey refused");
    if (presses < 0)
        QVERIFY2(seen > 1, qPrintable(QString::number(seen)));
    else
        QCOMPARE(seen, presses);
}

void TestSingleInstance::keyHeldByAnotherProgramLeavesNoHotkey() {
    // Another program (as desktop screenshot tools do) holds Print.
    Display* other = XOpenDisplay(xserver->display.toLatin1().constData());
    QVERIFY(other);
    // The grab is taken with no modifiers on the root window and synced, so it is in place before
    // the program starts.
    XGrabKey(other, XKeysymToKeycode(other, XStringToKeysym("Print")), 0, DefaultRootWindow(other),
             True, GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    Desk desk(0);
    QVERIFY(desk.first());
    // The program logs that Print was not taken and grabs nothing, so the press goes to the other
    // client and starts no read.
    QCOMPARE(desk.count("hotkey \"Print\" not taken"), 1);
    QCOMPARE(desk.count("grabbed"), 0);
    pressKeys({"Print"}, 50);
    QTest::qWait(500);
    QCOMPARE(desk.count("hotkey: read started"), 0);
    // Closing the connection releases its grab.
    XCloseDisplay(other);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
