/*
 * Types a list of key strokes into whatever window has focus by sending fake key presses through
 * the XTest extension. Each call to type() first checks the extension and reads the server's core
 * key map, recording which key code and Shift state give each character and keysym, and which
 * codes carry no symbol at all. Characters the map lacks are written onto those spare codes with
 * bind(), the strokes are pressed with their modifiers, and unbind() then writes the saved map
 * back. When there are more missing characters than spare codes, this bind, press and unbind cycle
 * repeats over successive runs of strokes.
 */
#include "XTestKeyboard.h"

#include "X11Display.h"

#include <X11/keysym.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>

namespace zenotra {

namespace {

// Maps a named key to its X keysym; a key outside the switch gives 0, which keyFor() turns into
// code 0 and type() then skips.
quint32 namedKeySymbol(NamedKey key) {
    switch (key) {
    case NamedKey::Backspace:
        return XK_BackSpace;
    case NamedKey::Break:
        return XK_Break;
    case NamedKey::CapsLock:
        return XK_Caps_Lock;
    case NamedKey::Clear:
        return XK_Clear;
    case NamedKey::Delete:
        return XK_Delete;
    case NamedKey::Down:
        return XK_Down;
    case NamedKey::End:
        return XK_End;
    case NamedKey::Enter:
        return XK_Return;
    case NamedKey::Escape:
        return XK_Escape;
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
        // Relies on F1 to F16 being consecutive in NamedKey, so F5 gives XK_F1 + 4.
        return XK_F1 + (int(key) - int(NamedKey::F1));
    case NamedKey::Help:
        return XK_Help;
    case NamedKey::Home:
        return XK_Home;
    case NamedKey::Insert:
        return XK_Insert;
    case NamedKey::Left:
        return XK_Left;
    case NamedKey::NumLock:
        return XK_Num_Lock;
    case NamedKey::PageDown:
        return XK_Page_Down;
    case NamedKey::PageUp:
        return XK_Page_Up;
    case NamedKey::PrintScreen:
        return XK_Print;
    case NamedKey::Right:
        return XK_Right;
    case NamedKey::ScrollLock:
        return XK_Scroll_Lock;
    case NamedKey::Tab:
        return XK_Tab;
    case NamedKey::Up:
        return XK_Up;
    }
    return 0;
}

// Control characters go as the keys that type them.
quint32 controlSymbol(char32_t c) {
    switch (c) {
    case U'\n':
    case U'\r':
        return XK_Return;
    case U'\t':
        return XK_Tab;
    case U'\b':
        return XK_BackSpace;
    case U'\x1b':
        return XK_Escape;
    default:
        return 0;
    }
}

bool isLetter(char32_t c) {
    // QChar holds a single UTF-16 unit, so characters above the Basic Multilingual Plane never
    // count as letters here.
    return c < 0x10000 && QChar(char16_t(c)).isLetter();
}

} // namespace

XTestKeyboard::XTestKeyboard(X11Display& display) : m_display(display) {}

// m_available is -1 until the first call, then caches 1 or 0, so the extension is queried only
// once per object.
bool XTestKeyboard::available() {
    if (m_available < 0) {
        const xcb_query_extension_reply_t* extension =
            xcb_get_extension_data(m_display.connection(), &xcb_test_id);
        m_available = extension && extension->present ? 1 : 0;
    }
    return m_available == 1;
}

// Called at the start of every type(), so a layout change made between calls is picked up. The
// reply holds m_perCode keysyms for each code in turn; with min_keycode 8 and max_keycode 255 that
// is 248 codes, and the symbol for code k at level l is at (k - 8) * m_perCode + l.
bool XTestKeyboard::loadMap() {
    xcb_connection_t* c = m_display.connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    m_minCode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, m_minCode, uint8_t(count)),
                                       nullptr),
        &std::free);
    if (!reply)
        return false;
    m_perCode = reply->keysyms_per_keycode;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    m_map = QList<quint32>(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    // Cleared so that a reload does not keep codes from an earlier layout.
    m_characters.clear();
    m_symbols.clear();
    m_spare.clear();
    for (int i = 0; i < count; ++i) {
        const xcb_keycode_t code = xcb_keycode_t(m_minCode + i);
        bool empty = true;
        for (int level = 0; level < m_perCode; ++level) {
            const quint32 symbol = m_map.value(i * m_perCode + level);
            if (symbol == 0)
                continue;
            empty = false;
            // Levels 0 and 1 are the first group without and with Shift; the
            // others need AltGr or a group switch, which a client may not map
            // the way the core map says.
            if (level > 1)
                continue;
            // When several codes carry the same symbol, the last one scanned wins in m_symbols.
            m_symbols.insert(symbol, code);
            const char32_t character = xkb_keysym_to_utf32(symbol);
            // The first code and level found wins, so a character on both an unshifted and a
            // shifted key is typed from the lower code.
            if (character && !m_characters.contains(character))
                m_characters.insert(character, Key{code, level == 1});
        }
        // Only codes with no symbol at any level count as spare, so bind() never overwrites a key
        // the layout uses.
        if (empty)
            m_spare.append(code);
    }
    return true;
}

// Named keys and control characters always go without Shift here, since type() adds Shift only
// from the stroke itself for them.
XTestKeyboard::Key XTestKeyboard::keyFor(const KeyStroke& stroke) const {
    if (stroke.key)
        return Key{m_symbols.value(namedKeySymbol(*stroke.key)), false};
    if (const quint32 symbol = controlSymbol(stroke.character))
        return Key{m_symbols.value(symbol), false};
    Key key = m_characters.value(stroke.character);
    // For example, 'A' on code 38 at level 1 and 'a' on the same code at level 0: with Ctrl, the
    // stroke is sent as code 38 without Shift, so "^A" types Ctrl+A like "^a".
    if (key.code && key.shift && (stroke.control || stroke.alt) && isLetter(stroke.character)) {
        const auto lower = m_characters.constFind(char32_t(QChar::toLower(stroke.character)));
        if (lower != m_characters.constEnd() && lower->code == key.code)
            key.shift = false;
    }
    return key;
}

QList<char32_t> XTestKeyboard::bind(const QList<char32_t>& characters) {
    QList<char32_t> left;
    // Edits a copy so that m_map keeps the real layout for unbind() to restore.
    QList<quint32> map = m_map;
    xcb_keycode_t first = 0xff;
    xcb_keycode_t last = 0;
    qsizetype next = 0;
    for (char32_t character : characters) {
        const quint32 symbol = xkb_utf32_to_keysym(character);
        // Characters with no keysym, or met after the spare codes run out, are returned for a
        // later run.
        if (symbol == 0 || next >= m_spare.size()) {
            left.append(character);
            continue;
        }
        const xcb_keycode_t code = m_spare[next++];
        const int at = (code - m_minCode) * m_perCode;
        map[at] = symbol;
        // The symbol goes in both the plain and the Shift level, so a Shift held for the stroke
        // does not change what the code types.
        if (m_perCode > 1)
            map[at + 1] = symbol;
        m_characters.insert(character, Key{code, false});
        m_bound.append(code);
        first = std::min(first, code);
        last = std::max(last, code);
    }
    // The range from first to last may cover codes that were not bound; they are sent with their
    // current symbols from the copy and so stay unchanged.
    if (!m_bound.isEmpty()) {
        // One request for the whole range, so clients re-read the map once.
        const int from = (first - m_minCode) * m_perCode;
        xcb_change_keyboard_mapping(m_display.connection(), uint8_t(last - first + 1), first,
                                    uint8_t(m_perCode), map.constData() + from);
        // Waits until the server has applied the new map, before any fake press can use the codes.
        m_display.roundTrip();
    }
    return left;
}

void XTestKeyboard::unbind() {
    if (m_bound.isEmpty())
        return;
    xcb_keycode_t first = 0xff;
    xcb_keycode_t last = 0;
    for (xcb_keycode_t code : std::as_const(m_bound)) {
        first = std::min(first, code);
        last = std::max(last, code);
    }
    // Restores the whole bound range from m_map, which bind() never altered.
    const int from = (first - m_minCode) * m_perCode;
    xcb_change_keyboard_mapping(m_display.connection(), uint8_t(last - first + 1), first,
                                uint8_t(m_perCode), m_map.constData() + from);
    m_display.roundTrip();
    // Drops the characters that now have no code, so the next run sees them as missing again.
    for (auto it = m_characters.begin(); it != m_characters.end();) {
        if (m_bound.contains(it->code))
            it = m_characters.erase(it);
        else
            ++it;
    }
    m_bound.clear();
}

void XTestKeyboard::press(xcb_keycode_t code, bool down) {
    // The zero arguments leave the pointer and device as they are, so only the key event is sent.
    xcb_test_fake_input(m_display.connection(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

bool XTestKeyboard::type(const QList<KeyStroke>& keys, const std::function<void()>& settle) {
    if (!available() || !loadMap())
        return false;
    // Each modifier code is 0 when the layout has no such key; that modifier is then left out of
    // every stroke.
    const xcb_keycode_t shift = m_symbols.value(XK_Shift_L);
    const xcb_keycode_t control = m_symbols.value(XK_Control_L);
    const xcb_keycode_t alt = m_symbols.value(XK_Alt_L);

    // More missing characters than spare codes: the strokes go in runs, each
    // run with its own binding of the characters met first.
    qsizetype done = 0;
    while (done < keys.size()) {
        QList<char32_t> missing;
        for (qsizetype i = done; i < keys.size(); ++i) {
            const KeyStroke& stroke = keys[i];
            if (!stroke.key && !controlSymbol(stroke.character) &&
                !m_characters.contains(stroke.character) && !missing.contains(stroke.character))
                missing.append(stroke.character);
        }
        const QList<char32_t> unbound = bind(missing);
        // When nothing could be bound the unbound characters are skipped.
        const bool bound = unbound.size() < missing.size();
        qsizetype end = done;
        for (; end < keys.size(); ++end) {
            const KeyStroke& stroke = keys[end];
            // Stops at the first character this run could not bind, so the next run can bind it
            // once unbind() frees the codes. When nothing was bound, the run goes on to the end of
            // the list.
            if (bound && !stroke.key && unbound.contains(stroke.character))
                break;
            const Key key = keyFor(stroke);
            if (!key.code)
                continue; // nothing on this keyboard types it
            const bool withShift = stroke.shift || key.shift;
            if (withShift && shift)
                press(shift, true);
            if (stroke.control && control)
                press(control, true);
            if (stroke.alt && alt)
                press(alt, true);
            // Modifiers go down before the key and come up in reverse order after it, so the key
            // is seen with all of them held.
            press(key.code, true);
            press(key.code, false);
            if (stroke.alt && alt)
                press(alt, false);
            if (stroke.control && control)
                press(control, false);
            if (withShift && shift)
                press(shift, false);
            settle();
        }
        // Runs after every run, even when nothing was bound; unbind() then returns at once.
        unbind();
        done = end;
    }
    return true;
}

} // namespace zenotra
