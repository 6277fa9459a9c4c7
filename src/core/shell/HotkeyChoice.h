#pragma once

#include <QString>

#include <optional>

namespace zenotra {

// The key combination of the global hotkey, chosen by [Common]
// "Global Key (Ins:0 CtrALtT:1 CtrW:2 CtrlS:3)": 0 Print Screen, 1 Ctrl+Alt+T
// without repeats, 2 Ctrl+W, 3 Ctrl+S. The settings load turns values above 3
// into 0; a negative value means no hotkey.
struct HotkeyChoice {
    enum class Key { Print, T, W, S };

    Key key = Key::Print;
    bool control = false;
    bool alt = false;
    // A held combination starts one read, not one per auto-repeat.
    bool noRepeat = false;

    static std::optional<HotkeyChoice> fromSetting(int value);
    // As the clerk would name it: "Print", "Ctrl+Alt+T", ...
    QString text() const;

    bool operator==(const HotkeyChoice&) const = default;
};

} // namespace zenotra
