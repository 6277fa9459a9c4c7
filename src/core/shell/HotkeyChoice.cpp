/*
 * Turns the stored global-key number into a key combination and gives that combination's displayed
 * name.
 */
#include "shell/HotkeyChoice.h"

namespace zenotra {

std::optional<HotkeyChoice> HotkeyChoice::fromSetting(int value) {
    // A negative value means no hotkey. Zero and any positive value other than 1 to 3 give Print
    // with no modifiers, so 7 gives Print.
    if (value < 0)
        return std::nullopt;
    switch (value) {
    case 1:
        // The fields are key, control, alt, noRepeat, so only Ctrl+Alt+T suppresses auto-repeat.
        return HotkeyChoice{Key::T, true, true, true};
    case 2:
        return HotkeyChoice{Key::W, true, false, false};
    case 3:
        return HotkeyChoice{Key::S, true, false, false};
    default:
        return HotkeyChoice{Key::Print, false, false, false};
    }
}

QString HotkeyChoice::text() const {
    // Ctrl comes before Alt in the prefix, so value 1 reads "Ctrl+Alt+T".
    QString name;
    if (control)
        name += QStringLiteral("Ctrl+");
    if (alt)
        name += QStringLiteral("Alt+");
    switch (key) {
    case Key::Print:
        return name + QStringLiteral("Print");
    case Key::T:
        return name + u'T';
    case Key::W:
        return name + u'W';
    case Key::S:
        return name + u'S';
    }
    return name;
}

} // namespace zenotra
