#include "Win32Hotkey.h"

#include "logging/LogCategories.h"

#include <QTimer>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zenotra {

namespace {

constexpr wchar_t kWindowClass[] = L"ZenotraHotkeyWindow";
constexpr wchar_t kAtomName[] = L"ZenotraHotkey4";
constexpr wchar_t kHotkeyProperty[] = L"ZenotraHotkey";

#ifndef MOD_NOREPEAT
constexpr UINT MOD_NOREPEAT = 0x4000;
#endif

LRESULT CALLBACK hotkeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY) {
        if (auto* hotkey = static_cast<Win32Hotkey*>(GetPropW(window, kHotkeyProperty)))
            hotkey->pressed(int(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

UINT virtualKeyOf(HotkeyChoice::Key key) {
    switch (key) {
    case HotkeyChoice::Key::Print:
        return VK_SNAPSHOT; // 0x2C, whatever the setting's text says
    case HotkeyChoice::Key::T:
        return 0x54;
    case HotkeyChoice::Key::W:
        return 0x57;
    case HotkeyChoice::Key::S:
        return 0x53;
    }
    return VK_SNAPSHOT;
}

} // namespace

Win32Hotkey::Win32Hotkey() : m_release(std::make_unique<QTimer>()) {
    m_release->setInterval(20);
    m_release->callOnTimeout([this] {
        if (GetAsyncKeyState(int(virtualKeyOf(m_choice.key))) & 0x8000)
            return;
        m_held = false;
        m_release->stop();
    });
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = hotkeyProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass); // fails harmlessly when another hotkey registered it
    HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, nullptr);
    if (window) {
        SetPropW(window, kHotkeyProperty, this);
        m_window = reinterpret_cast<quintptr>(window);
    } else {
        qCWarning(lcApp) << "no window for the hotkey, error" << GetLastError();
    }
    m_id = GlobalAddAtomW(kAtomName);
}

Win32Hotkey::~Win32Hotkey() {
    ungrab();
    if (m_window) {
        RemovePropW(reinterpret_cast<HWND>(m_window), kHotkeyProperty);
        DestroyWindow(reinterpret_cast<HWND>(m_window));
    }
    if (m_id)
        GlobalDeleteAtom(ATOM(m_id));
}

bool Win32Hotkey::grab(const HotkeyChoice& choice) {
    ungrab();
    if (!m_window || !m_id)
        return false;
    UINT modifiers = 0;
    if (choice.control)
        modifiers |= MOD_CONTROL;
    if (choice.alt)
        modifiers |= MOD_ALT;
    if (choice.noRepeat)
        modifiers |= MOD_NOREPEAT;
    if (!RegisterHotKey(reinterpret_cast<HWND>(m_window), m_id, modifiers,
                        virtualKeyOf(choice.key))) {
        qCWarning(lcApp) << "hotkey" << choice.text() << "not taken, error" << GetLastError();
        return false;
    }
    m_registered = true;
    m_choice = choice;
    m_held = false;
    qCInfo(lcApp) << "hotkey" << choice.text() << "registered";
    return true;
}

void Win32Hotkey::ungrab() {
    if (!m_registered)
        return;
    UnregisterHotKey(reinterpret_cast<HWND>(m_window), m_id);
    m_registered = false;
    qCInfo(lcApp) << "hotkey released";
}

void Win32Hotkey::pressed(int id) {
    if (id != m_id || !m_registered)
        return;
    if (m_choice.noRepeat) {
        if (m_held)
            return; // an auto-repeat of the held combination
        m_held = true;
        m_release->start();
    }
    if (m_handler)
        m_handler();
}

} // namespace zenotra
