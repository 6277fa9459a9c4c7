#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zenotra {

// What the transfer needs of the desktop the front-office program runs on:
// its top-level windows, the controls inside them, the keyboard. Everything is
// said in our own types so that an X11 backend and a Windows backend look the
// same to the transfer. One thread at a time uses a Desktop (the transfer's).

// A top-level window of another program; 0 means none. The value is the
// platform's own handle and means nothing outside the backend that gave it.
using WindowId = quint64;

struct DesktopWindow {
    WindowId id = 0;
    QString caption;   // the title the window shows
    QString className; // the window class the settings name it by
    QRect frame;       // on screen, in pixels
    // Another name the class goes by where the platform gives one (X11:
    // WM_CLASS's instance part, className being its class part); else empty.
    QString instanceName;

    // Whether the settings' class names this window: either name, letter case
    // ignored (X11 programs differ in which part they fill as expected).
    bool hasClass(const QString& name) const {
        return !name.isEmpty() && (className.compare(name, Qt::CaseInsensitive) == 0 ||
                                   instanceName.compare(name, Qt::CaseInsensitive) == 0);
    }
};

// The way from a top-level window down to one of its controls: the 1-based
// position of the child among its siblings at each level, outermost first
// ("3;1;2" is the second child of the first child of the third child). A
// position of 0 or 1 means the first child.
struct ControlPath {
    QList<int> steps;

    // ";"-separated decimal numbers; an element that is not a number counts as
    // 0, an empty text is one element 0.
    static ControlPath parse(const QString& text);
    QString toString() const;
    bool operator==(const ControlPath&) const = default;
};

// One level of a control path as found on the desktop: the kind of control
// (on X11 the accessible role name, on Windows the window class) and its name
// where it has one. The mapping file keeps these to notice a path that no
// longer leads to the same kind of control.
struct ControlStep {
    QString kind;
    QString name;
    bool operator==(const ControlStep&) const = default;
};

// A control reached by a path: the kind of each level, outermost first; the
// last one is the control itself.
struct DesktopControl {
    QList<ControlStep> steps;
    QRect frame; // on screen, in pixels
    // Whether it takes a text as a whole, as an edit box does (set where the
    // control was picked).
    bool editable = false;
    QString kind() const { return steps.isEmpty() ? QString() : steps.last().kind; }
};

// A control picked on screen (the mapping editor's drag): the top-level window
// it belongs to and the path from that window to it.
struct PickedControl {
    DesktopWindow window;
    ControlPath path;
    DesktopControl control;
};

// Keys the key notation names, independent of any layout.
enum class NamedKey {
    Backspace,
    Break,
    CapsLock,
    Clear,
    Delete,
    Down,
    End,
    Enter,
    Escape,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    Help,
    Home,
    Insert,
    Left,
    NumLock,
    PageDown,
    PageUp,
    PrintScreen,
    Right,
    ScrollLock,
    Tab,
    Up,
};

// One key press to synthesise: either a named key or the key that produces a
// character on the current layout, with modifiers held around it.
struct KeyStroke {
    std::optional<NamedKey> key; // set: a named key
    char32_t character = 0;      // else: the character to produce
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool operator==(const KeyStroke&) const = default;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Empty when the desktop's windows can be found and keys typed into them;
    // else a Turkish sentence for the status line saying what to do (a Wayland
    // session, no display, no key synthesis). The technical cause goes to the
    // log, not to the clerk.
    virtual QString unavailableReason() = 0;
    // The same for the controls inside other programs' windows (control paths,
    // texts set into controls): empty when they can be reached. A key
    // template needs none of them.
    virtual QString controlsUnavailableReason() = 0;

    // Mapped top-level windows, topmost last.
    virtual QList<DesktopWindow> topLevelWindows() = 0;
    virtual bool windowExists(WindowId window) = 0;
    // Raises the window and gives it the keyboard focus; false when it is gone
    // or did not become active.
    virtual bool activate(WindowId window) = 0;
    // The window that has the keyboard focus; 0 when none of ours can tell.
    virtual WindowId activeWindow() = 0;

    // Whether the window exposes its controls at all (on X11: an accessible
    // tree); a window that does not cannot receive a mapped transfer.
    virtual bool hasControls(WindowId window) = 0;
    // The control the path leads to; nullopt when the path leads nowhere.
    virtual std::optional<DesktopControl> control(WindowId window, const ControlPath& path) = 0;
    // Puts the text into the control as a whole and reads it back; false when
    // the control is missing, not editable or did not take the text.
    virtual bool setText(WindowId window, const ControlPath& path, const QString& text) = 0;
    // Gives the control the keyboard focus (its window must be active).
    virtual bool focus(WindowId window, const ControlPath& path) = 0;

    // Presses the keys in order into whatever has the focus, each one
    // processed before the next; characters the layout lacks are typed all
    // the same. Returns false when the keyboard cannot be driven.
    virtual bool pressKeys(const QList<KeyStroke>& keys) = 0;

    // The top-level window and the control under a point of the screen; the
    // window alone (empty path) when the point is on no control.
    virtual std::optional<PickedControl> pick(QPoint screenPoint) = 0;
    // Draws a frame round the window (0: removes it); the frame lets the
    // pointer through and is never part of a pick.
    virtual void highlight(WindowId window) = 0;
};

} // namespace zenotra
