/*
 * A Desktop whose windows and controls exist only in its public fields: a test fills windows and
 * controls, then the code under test calls the overrides, which answer from those fields and
 * record their effects. activate, setText, focus and pressKeys append a line to log before
 * deciding anything, so a refused call still shows up. setText stores accepted text in texts under
 * "window path", which textOf reads back. reason, controlsReason, controlsShown, takesText and
 * takesFocus script refusals, and afterPress and afterSetText let a test change the desktop
 * mid-transfer, for example by removing a window.
 */
#pragma once

#include "transfer/Desktop.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace zenotra {

// A scripted desktop: windows and controls set up by the test, every call that
// acts on them recorded in `log` ("activate 7", "setText 7 3;1 ADA", "focus 7
// 3;1", "keys {DEL}ab"), texts set kept per window and path.
class FakeDesktop : public Desktop {
public:
    QString reason;
    QString controlsReason;
    QList<DesktopWindow> windows;
    // Set by activate and read by activeWindow; 0 means no window, and removeWindow sets it back
    // to 0 when the active window goes.
    WindowId active = 0;
    bool controlsShown = true;
    bool takesText = true;  // false: setText is refused (a control without editable text)
    bool takesFocus = true; // false: focus is refused (the control is not there)
    // window -> path text -> control
    QHash<WindowId, QHash<QString, DesktopControl>> controls;
    QHash<QString, QString> texts; // "window path" -> text
    // Every stroke of every pressKeys call, in order, while log holds one described line per call.
    QList<KeyStroke> pressed;
    QStringList log;
    // Runs after every pressKeys call (a window may close mid-transfer).
    std::function<void()> afterPress;
    // Runs after every setText call.
    std::function<void()> afterSetText;
    // Returned by pick for any point; nullopt unless a test sets it.
    std::optional<PickedControl> picked;
    QList<WindowId> highlighted;

    // Appends a window with a fixed 400 by 300 rectangle at the origin; an id already present is
    // not replaced, so topLevelWindows would then list it twice.
    WindowId addWindow(WindowId id, const QString& caption, const QString& className) {
        windows << DesktopWindow{id, caption, className, QRect(0, 0, 400, 300), QString()};
        return id;
    }
    void addControl(WindowId window, const QString& path, const QList<ControlStep>& steps) {
        // Keyed by the path's text, which must equal ControlPath::toString() for control() to find
        // it; a second control on the same path replaces the first.
        controls[window].insert(path, DesktopControl{steps, QRect()});
    }
    void removeWindow(WindowId id) {
        windows.removeIf([id](const DesktopWindow& w) { return w.id == id; });
        if (active == id)
            active = 0;
    }
    QString textOf(WindowId window, const QString& path) const {
        // Empty when that window and path never received text.
        return texts.value(QString::number(window) + u' ' + path);
    }

    static QString keyName(NamedKey key) {
        static const char* const names[] = {
            "BS",    "BREAK", "CAPSLOCK",   "CLEAR", "DEL",  "DOWN",    "END",  "ENTER",
            "ESC",   "F1",    "F2",         "F3",    "F4",   "F5",      "F6",   "F7",
            "F8",    "F9",    "F10",        "F11",   "F12",  "F13",     "F14",  "F15",
            "F16",   "HELP",  "HOME",       "INS",   "LEFT", "NUMLOCK", "PGDN", "PGUP",
            "PRTSC", "RIGHT", "SCROLLLOCK", "TAB",   "UP"};
        // Takes the entry at the key's integer value, so this list must stay in the order of
        // NamedKey's enumerators.
        return QString::fromLatin1(names[int(key)]);
    }
    // The keys as notation-like text, to compare in one line.
    static QString describe(const QList<KeyStroke>& keys) {
        // Modifiers come before their key in the order shift, control, alt: a stroke with shift
        // and control on DEL gives "+^{DEL}", and a plain 'a' gives "a".
        QString out;
        for (const KeyStroke& k : keys) {
            if (k.shift)
                out += u'+';
            if (k.control)
                out += u'^';
            if (k.alt)
                out += u'%';
            if (k.key)
                out += u'{' + keyName(*k.key) + u'}';
            else
                out += QString::fromUcs4(&k.character, 1);
        }
        return out;
    }

    QString unavailableReason() override { return reason; }
    QString controlsUnavailableReason() override { return controlsReason; }
    QList<DesktopWindow> topLevelWindows() override { return windows; }
    bool windowExists(WindowId window) override {
        for (const DesktopWindow& w : std::as_const(windows))
            if (w.id == window)
                return true;
        return false;
    }
    bool activate(WindowId window) override {
        // Logged before the check, so activating a closed window still leaves a line.
        log << QStringLiteral("activate %1").arg(window);
        if (!windowExists(window))
            return false;
        active = window;
        return true;
    }
    WindowId activeWindow() override { return active; }
    bool hasControls(WindowId) override { return controlsShown; }
    std::optional<DesktopControl> control(WindowId window, const ControlPath& path) override {
        const auto& byPath = controls.value(window);
        // An unknown window gives an empty table, so a missing window and a missing path both
        // return nullopt.
        const auto it = byPath.constFind(path.toString());
        if (it == byPath.constEnd())
            return std::nullopt;
        return *it;
    }
    bool setText(WindowId window, const ControlPath& path, const QString& text) override {
        // Logged even when refused; a refusal leaves texts unchanged and skips afterSetText.
        log << QStringLiteral("setText %1 %2 %3").arg(window).arg(path.toString(), text);
        if (!windowExists(window) || !takesText)
            return false;
        texts.insert(QString::number(window) + u' ' + path.toString(), text);
        if (afterSetText)
            afterSetText();
        return true;
    }
    bool focus(WindowId window, const ControlPath& path) override {
        log << QStringLiteral("focus %1 %2").arg(window).arg(path.toString());
        // Focus changes no state here; only the log line and the result show it.
        return takesFocus && windowExists(window);
    }
    bool pressKeys(const QList<KeyStroke>& keys) override {
        log << QStringLiteral("keys ") + describe(keys);
        // Never refuses: each call is logged, recorded and followed by afterPress.
        pressed << keys;
        if (afterPress)
            afterPress();
        return true;
    }
    std::optional<PickedControl> pick(QPoint) override { return picked; }
    void highlight(WindowId window) override { highlighted << window; }
};

} // namespace zenotra
