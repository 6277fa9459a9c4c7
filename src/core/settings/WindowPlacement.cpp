/*
 * Reads and writes the main window's place in the [Pencere] section, and fits a wanted geometry
 * into a screen's free area. Reading parses each key on its own; writing sets all the keys in one
 * update of the file.
 */
#include "settings/WindowPlacement.h"

#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

#include <algorithm>

namespace zenotra {

namespace {

const QString kLeft = QStringLiteral("Sol");
const QString kTop = QStringLiteral("Ust");
const QString kWidth = QStringLiteral("Genislik");
const QString kHeight = QStringLiteral("Yukseklik");
const QString kMaximised = QStringLiteral("Ekrani Kapla");
const QString kListHeight = QStringLiteral("Liste Yuksekligi");

// A missing key and text that is not a whole number after trimming both give no value.
std::optional<int> integerOf(const IniFile& ini, const QString& key) {
    const std::optional<QString> text = ini.value(WindowPlacement::section(), key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

WindowPlacement WindowPlacement::read(const SettingsStore& store) {
    const IniFile ini = store.readFile(store.settingsFile());
    WindowPlacement placement;
    const auto left = integerOf(ini, kLeft);
    const auto top = integerOf(ini, kTop);
    const auto width = integerOf(ini, kWidth);
    const auto height = integerOf(ini, kHeight);
    // The geometry is kept only when all four numbers are present and the size is positive;
    // otherwise it stays a null rect.
    if (left && top && width && height && *width > 0 && *height > 0)
        placement.geometry = QRect(*left, *top, *width, *height);
    // Only the exact value 1 counts as maximised.
    placement.maximised = integerOf(ini, kMaximised).value_or(0) == 1;
    placement.listHeight = std::max(0, integerOf(ini, kListHeight).value_or(0));
    return placement;
}

void WindowPlacement::write(const SettingsStore& store) const {
    store.updateFile(store.settingsFile(), [this](IniFile& ini) {
        const auto set = [&ini](const QString& key, int value) {
            ini.setValue(section(), key, QString::number(value));
        };
        // An invalid geometry or a zero list height writes nothing, so the values already in the
        // file stay.
        if (geometry.isValid()) {
            set(kLeft, geometry.x());
            set(kTop, geometry.y());
            set(kWidth, geometry.width());
            set(kHeight, geometry.height());
        }
        set(kMaximised, maximised ? 1 : 0);
        if (listHeight > 0)
            set(kListHeight, listHeight);
        return true;
    });
}

QRect WindowPlacement::fitted(const QRect& wanted, bool placed, const QRect& available,
                              const QMargins& frame) {
    const QRect room = available.marginsRemoved(frame);
    if (!room.isValid())
        return wanted;
    QRect result(wanted.topLeft(), wanted.size().boundedTo(room.size()));
    if (!placed)
        result.moveCenter(room.center());
    // Moved back in whole, rather than cut at the edge it crossed.
    result.moveLeft(std::clamp(result.left(), room.left(), room.right() - result.width() + 1));
    // The upper bound is right - width + 1 because QRect's right edge is left + width - 1, so a
    // room spanning 0 to 1919 and a width of 800 allow a left of at most 1120. Shrinking the size
    // first keeps this bound at or above the lower one, as std::clamp requires.
    result.moveTop(std::clamp(result.top(), room.top(), room.bottom() - result.height() + 1));
    return result;
}

} // namespace zenotra
