#pragma once

#include "transfer/Desktop.h"

#include <QHash>
#include <QList>

#include <xcb/xcb.h>

#include <functional>

namespace zenotra {

class X11Display;

// Types key strokes through the XTest extension as if on the keyboard.
//
// A character is typed with the key that produces it on the current layout,
// Shift added when the layout needs it (not for a letter typed with Ctrl or
// Alt: "^a" and "^A" both mean Ctrl+A). Characters the layout lacks are bound
// to spare key codes (codes without any symbol) all at once before the keys
// go out and unbound afterwards: a client reads the key map when told of a
// change, and rebinding a code between characters would let it read a code
// with the wrong character.
class XTestKeyboard {
public:
    explicit XTestKeyboard(X11Display& display);

    bool available();
    // Types the strokes in order; after each one, settle() is called to wait
    // for it to be processed. False when the keyboard cannot be driven.
    bool type(const QList<KeyStroke>& keys, const std::function<void()>& settle);

private:
    struct Key {
        xcb_keycode_t code = 0;
        bool shift = false;
    };
    bool loadMap();
    Key keyFor(const KeyStroke& stroke) const;
    // Binds the characters to spare codes; returns those it could not bind.
    QList<char32_t> bind(const QList<char32_t>& characters);
    void unbind();
    void press(xcb_keycode_t code, bool down);

    X11Display& m_display;
    int m_available = -1;
    xcb_keycode_t m_minCode = 0;
    int m_perCode = 0;
    QList<quint32> m_map; // m_perCode symbols per code from m_minCode
    QHash<char32_t, Key> m_characters;
    QHash<quint32, xcb_keycode_t> m_symbols;
    QList<xcb_keycode_t> m_spare;
    QList<xcb_keycode_t> m_bound;
};

} // namespace zenotra
