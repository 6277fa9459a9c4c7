/*
 * Holds a global hotkey under X11 by placing passive key grabs on the root window and watching the
 * application's own connection through a Qt native event filter. grab() finds the key code for the
 * chosen key, works out which modifier bit Num Lock sets, and grabs the combination four times,
 * with and without Caps Lock and Num Lock. It turns on detectable auto-repeat so that a held key
 * sends presses without releases in between. nativeEventFilter() consumes the matching press and
 * release, calls the handler, and uses m_down to tell a repeat from a new press; ungrab() releases
 * exactly the modifier sets that were recorded in m_grabbed.
 */
#include "XcbHotkey.h"

#include "logging/LogCategories.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace zenotra {

// The header names a member `explicit`, which C++ does not allow.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

namespace {

constexpr xcb_keysym_t kPrint = 0xff61;
constexpr xcb_keysym_t kNumLock = 0xff7f;

// Returns null when the application is not a QGuiApplication or is not running on X11; grab() then
// fails with a warning.
xcb_connection_t* connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    // Uses the first screen's root window only.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The first keycode whose mapping holds `sym`; 0 when none does.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t sym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<quint8>(count)),
            nullptr),
        &std::free);
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < perCode; ++j) {
            // Every level of each code is checked, so a keysym reachable only with Shift still
            // gives its code.
            if (syms[i * perCode + j] == sym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + i);
        }
    }
    return 0;
}

// The modifier bit Num Lock sets (Mod2 on nearly every keyboard).
quint16 numLockMask(xcb_connection_t* c) {
    const xcb_keycode_t numLock = keycodeOf(c, kNumLock);
    Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr), &std::free);
    if (!reply || numLock == 0)
        return XCB_MOD_MASK_2;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    // The core modifier map has eight rows, Shift, Lock, Control and Mod1 to Mod5, each holding
    // perModifier codes. Num Lock found in row 4 gives 1 << 4, which is Mod2.
    for (int m = 0; m < 8; ++m) {
        for (int k = 0; k < perModifier; ++k) {
            if (codes[m * perModifier + k] == numLock)
                return static_cast<quint16>(1U << m);
        }
    }
    return XCB_MOD_MASK_2;
}

xcb_keysym_t keysymOf(HotkeyChoice::Key key) {
    switch (key) {
    case HotkeyChoice::Key::Print:
        return kPrint;
    case HotkeyChoice::Key::T:
        // Latin-1 keysyms equal their character codes, and the lowercase letter is used because
        // keycodeOf() matches any level of the key.
        return 't';
    case HotkeyChoice::Key::W:
        return 'w';
    case HotkeyChoice::Key::S:
        return 's';
    }
    return kPrint;
}

} // namespace

XcbHotkey::XcbHotkey() = default;

// The filter is removed only when it was installed and the application still exists.
XcbHotkey::~XcbHotkey() {
    ungrab();
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XcbHotkey::grab(const HotkeyChoice& choice) {
    // Drops any earlier grab first, so a new choice replaces the old one and is not added to it.
    ungrab();
    xcb_connection_t* c = connection();
    if (!c) {
        qCWarning(lcShell) << "no X11 connection: no global hotkey";
        return false;
    }
    const xcb_keycode_t keycode = keycodeOf(c, keysymOf(choice.key));
    if (keycode == 0) {
        qCWarning(lcShell) << "hotkey" << choice.text() << "is on no key of this keyboard";
        return false;
    }
    quint16 modifiers = 0;
    if (choice.control)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (choice.alt)
        modifiers |= XCB_MOD_MASK_1;
    const quint16 numLock = numLockMask(c);
    // Presses arrive without the releases a held key would otherwise put between
    // them, so that a repeat can be told from a new press.
    xcb_discard_reply(c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD,
                                                  XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                  XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0,
                                                  0, 0)
                             .sequence);

    const xcb_window_t root = rootWindow(c);
    // X compares the whole modifier state, so without the Lock and Num Lock variants the hotkey
    // would not fire while either lock is on.
    const quint16 locks[] = {0, XCB_MOD_MASK_LOCK, numLock,
                             static_cast<quint16>(XCB_MOD_MASK_LOCK | numLock)};
    std::vector<xcb_void_cookie_t> cookies;
    for (quint16 lock : locks)
        cookies.push_back(xcb_grab_key_checked(c, 1, root, modifiers | lock, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool taken = true;
    for (size_t i = 0; i < cookies.size(); ++i) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookies[i])) {
            qCWarning(lcShell) << "hotkey" << choice.text() << "not taken, X error"
                               << error->error_code;
            std::free(error);
            taken = false;
        } else {
            // Only the sets actually grabbed are recorded, so a partial failure can be undone.
            m_grabbed.push_back(static_cast<quint16>(modifiers | locks[i]));
        }
    }
    // Set before the failure check because ungrab() releases the recorded sets on this code.
    m_keycode = keycode;
    if (!taken) {
        ungrab();
        return false;
    }
    m_choice = choice;
    m_modifiers = modifiers;
    m_down = false;
    if (!m_filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    qCInfo(lcShell) << "hotkey" << choice.text() << "grabbed";
    return true;
}

void XcbHotkey::ungrab() {
    if (m_grabbed.empty())
        return;
    if (xcb_connection_t* c = connection()) {
        const xcb_window_t root = rootWindow(c);
        for (quint16 modifiers : m_grabbed)
            xcb_ungrab_key(c, m_keycode, root, modifiers);
        xcb_flush(c);
    }
    m_grabbed.clear();
    m_keycode = 0;
    m_down = false;
    qCInfo(lcShell) << "hotkey released";
}

bool XcbHotkey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (m_grabbed.empty() || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // Clearing the top bit treats events sent by another client like ordinary ones.
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release share their layout.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (key->detail != m_keycode)
        return false;
    if (type == XCB_KEY_RELEASE) {
        // A release is consumed only when its press was; other releases of this key go on to Qt.
        if (!m_down)
            return false;
        m_down = false;
        return true;
    }
    const quint16 held =
        key->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
    if (held != m_modifiers)
        return false;
    // Without noRepeat, each repeated press calls the handler again.
    if (m_down && m_choice.noRepeat)
        return true; // an auto-repeat of the held combination
    m_down = true;
    if (m_handler)
        m_handler();
    return true;
}

} // namespace zenotra
