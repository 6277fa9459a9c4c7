// The global hotkey on Windows: registered under the atom, pressed through the
// system's own input path, and a combination another program holds.
// Keys go in by SendInput: under Wine they reach the hotkey table exactly as
// X key events do, without depending on which X window holds the focus (a
// key event from xdotool reaches Wine only through the X window in front).
#include "Win32Hotkey.h"

#include <QRegularExpression>
#include <QTest>

#include <windows.h>

#include <vector>

using namespace zenotra;

namespace {

void send(std::vector<std::pair<WORD, bool>> keys) {
    std::vector<INPUT> inputs;
    for (const auto& [key, up] : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags =
            (up ? KEYEVENTF_KEYUP : 0) | (key == VK_SNAPSHOT ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs.push_back(input);
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

} // namespace

class TestWin32Hotkey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pressStartsTheHandler_data();
    void pressStartsTheHandler();
    void takenCombinationIsReported();

private:
    HWND m_front = nullptr;
};

void TestWin32Hotkey::initTestCase() {
    // Keys need a window in front to go to.
    m_front = CreateWindowExW(0, L"STATIC", L"Önde", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                              100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    QVERIFY(m_front);
    SetForegroundWindow(m_front);
}

void TestWin32Hotkey::cleanupTestCase() {
    DestroyWindow(m_front);
}

void TestWin32Hotkey::pressStartsTheHandler_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("calls"); // for a press held through one repeat

    QTest::newRow("Print Screen") << 0 << QList<int>{} << VK_SNAPSHOT << 2;
    QTest::newRow("Ctrl+Alt+T, no repeats") << 1 << QList<int>{VK_CONTROL, VK_MENU} << 0x54 << 1;
    QTest::newRow("Ctrl+W repeats") << 2 << QList<int>{VK_CONTROL} << 0x57 << 2;
    QTest::newRow("Ctrl+S") << 3 << QList<int>{VK_CONTROL} << 0x53 << 2;
}

void TestWin32Hotkey::pressStartsTheHandler() {
    QFETCH(int, setting);
    QFETCH(QList<int>, modifiers);
    QFETCH(int, key);
    QFETCH(int, calls);
    Win32Hotkey hotkey;
    int pressed = 0;
    hotkey.setHandler([&] { ++pressed; });
    QVERIFY(hotkey.grab(*HotkeyChoice::fromSetting(setting)));
    QCOMPARE(hotkey.id(), int(GlobalFindAtomW(L"ZenotraHotkey4")));
    QVERIFY(hotkey.id() != 0);

    std::vector<std::pair<WORD, bool>> keys;
    for (int m : modifiers)
        keys.push_back({WORD(m), false});
    keys.push_back({WORD(key), false});
    keys.push_back({WORD(key), false}); // held: the keyboard repeats it
    keys.push_back({WORD(key), true});
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        keys.push_back({WORD(*it), true});
    send(keys);
    QTRY_COMPARE(pressed, calls);
    QTest::qWait(200);
    QCOMPARE(pressed, calls);

    // The key alone, without its modifiers, is not the hotkey.
    if (!modifiers.isEmpty()) {
        send({{WORD(key), false}, {WORD(key), true}});
        QTest::qWait(200);
        QCOMPARE(pressed, calls);
    }
    hotkey.ungrab();
    send({{WORD(VK_CONTROL), false},
          {WORD(key), false},
          {WORD(key), true},
          {WORD(VK_CONTROL), true}});
    QTest::qWait(200);
    QCOMPARE(pressed, calls);
}

void TestWin32Hotkey::takenCombinationIsReported() {
    const HotkeyChoice ctrlW = *HotkeyChoice::fromSetting(2);
    Win32Hotkey other; // as another program holding Ctrl+W
    QVERIFY(other.grab(ctrlW));
    Win32Hotkey ours;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("hotkey \"Ctrl\\+W\" not taken"));
    QVERIFY(!ours.grab(ctrlW));
    QVERIFY(ours.grab(*HotkeyChoice::fromSetting(3)));
    other.ungrab();
    QVERIFY(ours.grab(ctrlW));
}

QTEST_GUILESS_MAIN(TestWin32Hotkey)
#include "tst_win32hotkey.moc"
