// The hand-off on Windows: the lock per session and user, the window that takes
// WM_COPYDATA, and blocks sent by another program (tests/support/win32's
// sender) as the check of the block has them.
#include "Win32InstanceChannel.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <thread>

using namespace zenotra;

namespace {

// Every channel here and the sender's --class use this name. mutexName is expected to begin with
// "Local\TFKimlikTara3-".
const QString windowClass = QStringLiteral("TFKimlikTara3");

} // namespace

// Each test starts with a fresh running copy from init. cleanup destroys it, so the lock and the
// window are free between tests.
class TestWin32InstanceChannel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneStartHoldsTheLockForItsUserAlone();
    void lockOfAnotherAccountIsRefused();
    void blocksFromAnotherProgram_data();
    void blocksFromAnotherProgram();
    void oversizedBlockIsRefusedUnread();
    void aStartHandsItsPathOver();

private:
    std::unique_ptr<Win32InstanceChannel> m_running;
    // Paths the listener received, in the order they came.
    QStringList m_received;
};

void TestWin32InstanceChannel::init() {
    m_received.clear();
    m_running = std::make_unique<Win32InstanceChannel>(windowClass);
    // The lock must be taken before listen is called.
    QVERIFY(m_running->tryBecomeFirst());
    // The read takes a while: the answer comes from the event loop, later.
    QVERIFY(m_running->listen([this](const QString& path, InstanceChannel::Reply reply) {
        m_received << path;
        QTimer::singleShot(200, [reply] { reply(HandOffPayload::Answer::Read); });
    }));
}

void TestWin32InstanceChannel::cleanup() {
    m_running.reset();
}

// A second copy is refused while the first holds the lock. The mutex's access list must then hold
// exactly one allow entry, whose SID equals the user SID in this process's token. dacl points into
// descriptor, so it is read before LocalFree.
void TestWin32InstanceChannel::oneStartHoldsTheLockForItsUserAlone() {
    Win32InstanceChannel second(windowClass);
    QVERIFY(!second.tryBecomeFirst());
    QVERIFY(m_running->mutexName().startsWith(QStringLiteral("Local\\TFKimlikTara3-")));

    // The lock's access list names this user and nobody else.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    HANDLE mutex = OpenMutexW(READ_CONTROL, FALSE,
                              reinterpret_cast<const wchar_t*>(m_running->mutexName().utf16()));
    QVERIFY(mutex);
    QCOMPARE(GetSecurityInfo(mutex, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                             &dacl, nullptr, &descriptor),
             DWORD(ERROR_SUCCESS));
    // Closing the mutex handle leaves the descriptor valid until LocalFree.
    CloseHandle(mutex);
    QVERIFY(dacl);
    QCOMPARE(int(dacl->AceCount), 1);
    void* ace = nullptr;
    QVERIFY(GetAce(dacl, 0, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    QCOMPARE(int(allowed->Header.AceType), int(ACCESS_ALLOWED_ACE_TYPE));
    HANDLE token = nullptr;
    QVERIFY(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    // A 256-byte buffer receives the TOKEN_USER structure and the SID it points to.
    char user[256];
    DWORD size = sizeof(user);
    QVERIFY(GetTokenInformation(token, TokenUser, user, size, &size));
    CloseHandle(token);
    QVERIFY(EqualSid(&allowed->SidStart, reinterpret_cast<TOKEN_USER*>(user)->User.Sid));
    LocalFree(descriptor);

    // Gone with its holder: the next start becomes the running copy.
    m_running->close();
    QVERIFY(second.tryBecomeFirst());
}

// The SDDL string gives a protected access list that allows only Local System. The channel must
// refuse with the warning while this mutex exists. Once this handle, the only holder, is closed,
// the name is free and the same channel succeeds.
void TestWin32InstanceChannel::lockOfAnotherAccountIsRefused() {
    m_running.reset();
    Win32InstanceChannel start(windowClass);
    // Put in place first by another account: open to the system alone.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    QVERIFY(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;GA;;;SY)", SDDL_REVISION_1, &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    HANDLE squatter = CreateMutexW(&attributes, FALSE,
                                   reinterpret_cast<const wchar_t*>(start.mutexName().utf16()));
    LocalFree(descriptor);
    QVERIFY(squatter);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("belongs to another account; refused"));
    QVERIFY(!start.tryBecomeFirst());
    CloseHandle(squatter);
    QVERIFY(start.tryBecomeFirst());
}

// --path sends a path and --hex sends raw bytes given in hex. answer is the sender's exit code as
// a character: 'R' when the path was read, 'X' when it was refused. The row names say which rule
// each byte string breaks; only the surrogate pair passes.
void TestWin32InstanceChannel::blocksFromAnotherProgram_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<char>("answer");
    QTest::addColumn<QStringList>("received");

    const QString path = QStringLiteral("C:\\Belgeler\\ŞİĞÜÖÇ ışığ\\kimlik 1.jpg");
    QTest::newRow("path") << QStringList{"--path", path} << 'R' << QStringList{path};
    QTest::newRow("no path: a scan") << QStringList{"--path", ""} << 'R' << QStringList{""};
    QTest::newRow("nothing") << QStringList{"--hex", ""} << 'X' << QStringList();
    QTest::newRow("odd count") << QStringList{"--hex", "410000"} << 'X' << QStringList();
    QTest::newRow("no terminating NUL") << QStringList{"--hex", "41004200"} << 'X' << QStringList();
    QTest::newRow("NUL inside") << QStringList{"--hex", "4100000042000000"} << 'X' << QStringList();
    QTest::newRow("lone high surrogate")
        << QStringList{"--hex", "00d841000000"} << 'X' << QStringList();
    QTest::newRow("lone low surrogate") << QStringList{"--hex", "00dc0000"} << 'X' << QStringList();
    QTest::newRow("surrogate pair")
        << QStringList{"--hex", "3dd800de0000"} << 'R' << QStringList{QStringLiteral("\U0001F600")};
}

void TestWin32InstanceChannel::blocksFromAnotherProgram() {
    QFETCH(QStringList, arguments);
    QFETCH(char, answer);
    QFETCH(QStringList, received);
    // The warning is expected only for refused blocks; any unexpected warning would fail a row.
    if (answer == 'X')
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("malformed hand-off"));
    QProcess sender;
    sender.start(QStringLiteral(ZENOTRA_BIN_DIR "/zenotra-win32-sender.exe"),
                 QStringList{"--class", windowClass} + arguments);
    QVERIFY2(sender.waitForStarted(), qPrintable(sender.errorString()));
    // The window answers from this thread's event loop.
    QTRY_VERIFY_WITH_TIMEOUT(sender.state() == QProcess::NotRunning, 30000);
    // The sender's exit code must equal the expected answer character's value.
    QCOMPARE(sender.exitCode(), int(answer));
    QCOMPARE(m_received, received);
}

// The block is two bytes over maxBytes. It must be refused with 'X' before the listener sees it.
// The main thread keeps polling through QTRY while the other thread blocks in SendMessageTimeoutW.
void TestWin32InstanceChannel::oversizedBlockIsRefusedUnread() {
    // Larger than a command line can carry: sent from another thread.
    QByteArray block(HandOffPayload::maxBytes + 2, 'A');
    COPYDATASTRUCT data{0, DWORD(block.size()), block.data()};
    DWORD_PTR result = 0;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("malformed hand-off"));
    bool done = false;
    std::thread sender([&] {
        SendMessageTimeoutW(reinterpret_cast<HWND>(m_running->window()), WM_COPYDATA, 0,
                            reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 20000, &result);
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    sender.join();
    QCOMPARE(char(result), 'X');
    QVERIFY(m_received.isEmpty());
}

// The second copy's send waits up to 10 s and gets Read after the listener's 200 ms delayed reply.
// Once the running copy is gone, no window answers and send gives nullopt within 1 s.
void TestWin32InstanceChannel::aStartHandsItsPathOver() {
    Win32InstanceChannel second(windowClass);
    QVERIFY(!second.tryBecomeFirst());
    const QString path = QStringLiteral("C:\\Tarama\\İşlem.png");
    QCOMPARE(second.send(path, 10000), std::optional(HandOffPayload::Answer::Read));
    QCOMPARE(m_received, QStringList{path});

    // Nobody listens: nothing is handed over.
    m_running.reset();
    QCOMPARE(second.send(path, 1000), std::nullopt);
}

QTEST_GUILESS_MAIN(TestWin32InstanceChannel)
#include "tst_win32instancechannel.moc"
