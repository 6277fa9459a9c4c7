#include "Win32Desktop.h"

#include "logging/LogCategories.h"

#include <QDeadlineTimer>
#include <QThread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <vector>

namespace zenotra {

namespace {

// A program that does not answer within this time is taken as hung.
constexpr UINT kMessageTimeoutMs = 5000;

HWND toHandle(WindowId id) {
    return reinterpret_cast<HWND>(static_cast<quintptr>(id));
}

WindowId toId(HWND window) {
    return static_cast<WindowId>(reinterpret_cast<quintptr>(window));
}

QString classOf(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return QString::fromWCharArray(name, qMax(length, 0));
}

// A top-level window's caption: kept by the system, read without a message.
QString captionOf(HWND window) {
    wchar_t caption[512] = {};
    const int length = GetWindowTextW(window, caption, 512);
    return QString::fromWCharArray(caption, qMax(length, 0));
}

// A control's text as the program holding it answers WM_GETTEXT; the
// system copies it across processes.
QString textOf(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                             &length))
        return QString();
    std::vector<wchar_t> buffer(length + 1, 0);
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, buffer.size(),
                             reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                             kMessageTimeoutMs, &copied))
        return QString();
    return QString::fromWCharArray(buffer.data(), qsizetype(qMin<DWORD_PTR>(copied, length)));
}

QRect frameOf(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r))
        return QRect();
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

bool isTopLevel(HWND window) {
    return window && IsWindow(window) && IsWindowVisible(window) &&
           GetAncestor(window, GA_ROOT) == window;
}

// Labels, buttons and group boxes are named by their text; the text of an edit
// box or a list is what the clerk typed or chose, and names nothing.
QString nameOf(HWND control, const QString& kind) {
    if (kind.compare(QLatin1String("Static"), Qt::CaseInsensitive) == 0 ||
        kind.compare(QLatin1String("Button"), Qt::CaseInsensitive) == 0)
        return textOf(control);
    return QString();
}

// Whether the control takes a text as a whole: an edit box of any make, or a
// combo box with an edit part.
bool isEditable(HWND control, const QString& kind) {
    if (kind.contains(QLatin1String("edit"), Qt::CaseInsensitive))
        return !(GetWindowLongW(control, GWL_STYLE) & ES_READONLY);
    if (kind.compare(QLatin1String("ComboBox"), Qt::CaseInsensitive) == 0) {
        const LONG style = GetWindowLongW(control, GWL_STYLE) & 0x3;
        return style == CBS_DROPDOWN || style == CBS_SIMPLE;
    }
    return false;
}

// The control a path leads to from the top-level window; the window itself for
// an empty path, nullptr when a step leads nowhere.
HWND resolve(HWND window, const ControlPath& path) {
    HWND at = window;
    for (int step : path.steps) {
        at = GetWindow(at, GW_CHILD);
        for (int i = 1; at && i < step; ++i)
            at = GetWindow(at, GW_HWNDNEXT);
        if (!at)
            return nullptr;
    }
    return at;
}

int siblingPosition(HWND window) {
    int position = 1;
    for (HWND at = GetWindow(window, GW_HWNDFIRST); at; at = GetWindow(at, GW_HWNDNEXT)) {
        if (at == window)
            return position;
        ++position;
    }
    return -1;
}

DesktopControl describe(HWND window, HWND control) {
    DesktopControl found;
    found.frame = frameOf(control);
    for (HWND at = control; at && at != window; at = GetAncestor(at, GA_PARENT)) {
        const QString kind = classOf(at);
        found.steps.prepend(ControlStep{kind, nameOf(at, kind)});
    }
    if (control != window)
        found.editable = isEditable(control, classOf(control));
    return found;
}

// Runs `work` with this thread's input state joined to `thread`'s, which lets
// it set the focus in another program's window and take the foreground.
template <typename Work> void joinedTo(DWORD thread, Work work) {
    // Joining needs a message queue of this thread's own (the transfer's
    // thread has none until it asks for messages).
    MSG ignored;
    PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD own = GetCurrentThreadId();
    const bool joined = thread != 0 && thread != own && AttachThreadInput(own, thread, TRUE);
    work();
    if (joined)
        AttachThreadInput(own, thread, FALSE);
}

struct VirtualKey {
    WORD code = 0;
    bool extended = false;
};

VirtualKey virtualKeyOf(NamedKey key) {
    switch (key) {
    case NamedKey::Backspace:
        return {VK_BACK};
    case NamedKey::Break:
        return {VK_CANCEL, true};
    case NamedKey::CapsLock:
        return {VK_CAPITAL};
    case NamedKey::Clear:
        return {VK_CLEAR};
    case NamedKey::Delete:
        return {VK_DELETE, true};
    case NamedKey::Down:
        return {VK_DOWN, true};
    case NamedKey::End:
        return {VK_END, true};
    case NamedKey::Enter:
        return {VK_RETURN};
    case NamedKey::Escape:
        return {VK_ESCAPE};
    case NamedKey::F1:
    case NamedKey::F2:
    case NamedKey::F3:
    case NamedKey::F4:
    case NamedKey::F5:
    case NamedKey::F6:
    case NamedKey::F7:
    case NamedKey::F8:
    case NamedKey::F9:
    case NamedKey::F10:
    case NamedKey::F11:
    case NamedKey::F12:
    case NamedKey::F13:
    case NamedKey::F14:
    case NamedKey::F15:
    case NamedKey::F16:
        return {WORD(VK_F1 + (int(key) - int(NamedKey::F1)))};
    case NamedKey::Help:
        return {VK_HELP};
    case NamedKey::Home:
        return {VK_HOME, true};
    case NamedKey::Insert:
        return {VK_INSERT, true};
    case NamedKey::Left:
        return {VK_LEFT, true};
    case NamedKey::NumLock:
        return {VK_NUMLOCK, true};
    case NamedKey::PageDown:
        return {VK_NEXT, true};
    case NamedKey::PageUp:
        return {VK_PRIOR, true};
    case NamedKey::PrintScreen:
        return {VK_SNAPSHOT, true};
    case NamedKey::Right:
        return {VK_RIGHT, true};
    case NamedKey::ScrollLock:
        return {VK_SCROLL};
    case NamedKey::Tab:
        return {VK_TAB};
    case NamedKey::Up:
        return {VK_UP, true};
    }
    return {};
}

INPUT keyInput(VirtualKey key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key.code;
    input.ki.wScan = WORD(MapVirtualKeyW(key.code, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (key.extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

INPUT unicodeInput(wchar_t unit, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = unit;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

// The inputs of one stroke: modifiers down, the key, modifiers up.
std::vector<INPUT> inputsOf(const KeyStroke& stroke) {
    std::optional<VirtualKey> key;
    if (stroke.key) {
        key = virtualKeyOf(*stroke.key);
    } else if (stroke.character == U'\n' || stroke.character == U'\r') {
        key = VirtualKey{VK_RETURN};
    } else if (stroke.character == U'\t') {
        key = VirtualKey{VK_TAB};
    } else if (stroke.character == U'\b') {
        key = VirtualKey{VK_BACK};
    } else if ((stroke.control || stroke.alt || stroke.shift) && stroke.character <= 0xffff) {
        // A shortcut needs the key itself; a character the layout lacks goes
        // as Unicode input without its modifiers.
        const SHORT scan = VkKeyScanW(wchar_t(stroke.character));
        if (scan != -1)
            key = VirtualKey{WORD(LOBYTE(scan))};
    }
    std::vector<INPUT> inputs;
    if (!key) {
        const QString units = QString::fromUcs4(&stroke.character, 1);
        for (QChar unit : units) {
            inputs.push_back(unicodeInput(wchar_t(unit.unicode()), false));
            inputs.push_back(unicodeInput(wchar_t(unit.unicode()), true));
        }
        return inputs;
    }
    std::vector<VirtualKey> held;
    if (stroke.control)
        held.push_back({VK_CONTROL});
    if (stroke.alt)
        held.push_back({VK_MENU});
    if (stroke.shift)
        held.push_back({VK_SHIFT});
    for (const VirtualKey& modifier : held)
        inputs.push_back(keyInput(modifier, false));
    inputs.push_back(keyInput(*key, false));
    inputs.push_back(keyInput(*key, true));
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        inputs.push_back(keyInput(*it, true));
    return inputs;
}

// Shift pressed alone, which no program acts on, marks the end of a stroke:
// each press flips the key's toggle state, which the program's thread updates
// as it reads the key, after it has handled the characters the keys before
// made. Joined to that thread, ours sees the same state.
constexpr WORD kMarkerKey = VK_SHIFT;

// Waits until the marker typed after a stroke has been read; false when the
// program did not read it in time.
// The whole state is asked for: a single key's may be answered from a cache.
bool markerToggled() {
    BYTE state[256] = {};
    return GetKeyboardState(state) && (state[kMarkerKey] & 1);
}

bool markerRead(bool before) {
    QDeadlineTimer deadline(250);
    while (markerToggled() == before) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

// Without a shared key state: a sent message is handled before queued input,
// so the first answer comes before the key is read, the second after the key
// and the third after the character the key made.
void settle(HWND target) {
    for (int i = 0; i < 3; ++i) {
        if (!SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr))
            return;
    }
}

void invertFrame(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r))
        return;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int t = (w < 6 || h < 6) ? 1 : 3;
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    const RECT bands[] = {{0, 0, w, t}, {0, t, t, h}, {t, h - t, w, h}, {w - t, t, w, h - t}};
    for (const RECT& band : bands)
        InvertRect(dc, &band);
    ReleaseDC(window, dc);
}

} // namespace

Win32Desktop::Win32Desktop() = default;

Win32Desktop::~Win32Desktop() {
    highlight(0);
}

QString Win32Desktop::unavailableReason() {
    // A service or a locked screen has no input desktop to reach.
    HDESK desktop = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    if (!desktop) {
        qCWarning(lcTransfer) << "No input desktop (error" << GetLastError()
                              << "): other programs' windows cannot be reached";
        return QStringLiteral("Masaüstüne bağlanılamadı; aktarım yapılamaz. Programı ön büro "
                              "programıyla aynı masaüstü oturumunda açınız.");
    }
    CloseDesktop(desktop);
    return QString();
}

QString Win32Desktop::controlsUnavailableReason() {
    return unavailableReason();
}

QList<DesktopWindow> Win32Desktop::topLevelWindows() {
    std::vector<HWND> handles;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            if (IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&handles));
    QList<DesktopWindow> windows;
    // The system lists the topmost first.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        DesktopWindow window;
        window.id = toId(*it);
        window.caption = captionOf(*it);
        window.className = classOf(*it);
        window.frame = frameOf(*it);
        windows.append(window);
    }
    return windows;
}

bool Win32Desktop::windowExists(WindowId window) {
    return window != 0 && isTopLevel(toHandle(window));
}

bool Win32Desktop::activate(WindowId window) {
    if (!windowExists(window))
        return false;
    HWND target = toHandle(window);
    if (IsIconic(target))
        ShowWindow(target, SW_RESTORE);
    // Windows lets only the program in front hand the foreground on: joined
    // to its input state, this thread counts as that program.
    QDeadlineTimer deadline(1000);
    do {
        HWND front = GetForegroundWindow();
        if (front == target)
            return true;
        joinedTo(front ? GetWindowThreadProcessId(front, nullptr) : 0, [target] {
            BringWindowToTop(target);
            SetForegroundWindow(target);
        });
        if (GetForegroundWindow() == target)
            return true;
        QThread::msleep(10);
    } while (!deadline.hasExpired() && windowExists(window));
    qCDebug(lcTransfer) << "Window" << window << "did not come to the front";
    return GetForegroundWindow() == target;
}

WindowId Win32Desktop::activeWindow() {
    return toId(GetForegroundWindow());
}

bool Win32Desktop::hasControls(WindowId window) {
    return windowExists(window) && GetWindow(toHandle(window), GW_CHILD) != nullptr;
}

std::optional<DesktopControl> Win32Desktop::control(WindowId window, const ControlPath& path) {
    if (!windowExists(window))
        return std::nullopt;
    HWND control = resolve(toHandle(window), path);
    if (!control)
        return std::nullopt;
    return describe(toHandle(window), control);
}

bool Win32Desktop::setText(WindowId window, const ControlPath& path, const QString& text) {
    if (!windowExists(window))
        return false;
    HWND control = resolve(toHandle(window), path);
    if (!control || control == toHandle(window) || !isEditable(control, classOf(control)))
        return false;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.utf16()),
                             SMTO_ABORTIFHUNG, kMessageTimeoutMs, &result))
        return false;
    return textOf(control) == text;
}

bool Win32Desktop::focus(WindowId window, const ControlPath& path) {
    if (!windowExists(window))
        return false;
    HWND control = resolve(toHandle(window), path);
    if (!control || control == toHandle(window))
        return false;
    const DWORD thread = GetWindowThreadProcessId(control, nullptr);
    joinedTo(thread, [control] { SetFocus(control); });
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(thread, &info) ||
        (info.hwndFocus != control && !IsChild(control, info.hwndFocus)))
        return false;
    // As a dialog does when the focus moves into an edit box: its text is
    // selected, so that what is typed replaces it.
    if (classOf(control).contains(QLatin1String("edit"), Qt::CaseInsensitive))
        SendMessageTimeoutW(control, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                            nullptr);
    return true;
}

bool Win32Desktop::pressKeys(const QList<KeyStroke>& keys) {
    HWND front = GetForegroundWindow();
    const DWORD thread = front ? GetWindowThreadProcessId(front, nullptr) : 0;
    const bool foreign = thread != 0 && thread != GetCurrentThreadId();
    bool typed = true;
    joinedTo(foreign ? thread : 0, [&] {
        for (const KeyStroke& stroke : keys) {
            std::vector<INPUT> inputs = inputsOf(stroke);
            if (inputs.empty())
                continue;
            if (foreign) {
                // An odd number of presses in all, so that the state flips.
                const bool shifted = std::any_of(inputs.begin(), inputs.end(), [](const INPUT& i) {
                    return i.ki.wVk == kMarkerKey && !(i.ki.dwFlags & KEYEVENTF_KEYUP);
                });
                for (int i = shifted ? 2 : 1; i > 0; --i) {
                    inputs.push_back(keyInput(VirtualKey{kMarkerKey}, false));
                    inputs.push_back(keyInput(VirtualKey{kMarkerKey}, true));
                }
            }
            const bool before = markerToggled();
            if (SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
                // Blocked: a program of higher integrity in front, or a secure desktop.
                qCWarning(lcTransfer) << "SendInput refused the keys, error" << GetLastError();
                typed = false;
                return;
            }
            if (!foreign || !markerRead(before)) {
                if (foreign)
                    qCDebug(lcTransfer) << "The program in front did not show reading a key";
                settle(front);
            }
        }
    });
    return typed;
}

std::optional<PickedControl> Win32Desktop::pick(QPoint screenPoint) {
    const POINT point{screenPoint.x(), screenPoint.y()};
    HWND under = WindowFromPoint(point);
    HWND root = under ? GetAncestor(under, GA_ROOT) : nullptr;
    if (!isTopLevel(root))
        return std::nullopt;
    // Down from the top-level window by position rather than by hit-testing,
    // which passes over labels and group boxes.
    HWND at = root;
    for (;;) {
        POINT inside = point;
        ScreenToClient(at, &inside);
        HWND child = ChildWindowFromPointEx(at, inside, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == at)
            break;
        at = child;
    }
    PickedControl picked;
    picked.window.id = toId(root);
    picked.window.caption = captionOf(root);
    picked.window.className = classOf(root);
    picked.window.frame = frameOf(root);
    for (HWND step = at; step && step != root; step = GetAncestor(step, GA_PARENT))
        picked.path.steps.prepend(siblingPosition(step));
    picked.control = describe(root, at);
    return picked;
}

void Win32Desktop::highlight(WindowId window) {
    if (window == m_highlighted)
        return;
    if (m_highlighted && IsWindow(toHandle(m_highlighted))) {
        // Repainted rather than inverted again: the window may have drawn over
        // the frame meanwhile.
        RedrawWindow(toHandle(m_highlighted), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    m_highlighted = 0;
    if (window && IsWindow(toHandle(window))) {
        invertFrame(toHandle(window));
        m_highlighted = window;
    }
}

std::unique_ptr<Desktop> makeWin32Desktop() {
    return std::make_unique<Win32Desktop>();
}

} // namespace zenotra
