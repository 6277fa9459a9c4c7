#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

namespace zenotra {

class SettingsStore;

// Where the main window stood when the clerk last closed it, kept in
// [Pencere] of the settings file: its place and size (without the frame the
// window manager adds), whether it was maximised, and the height the clerk
// gave the record list. [Gorunum] "Width" and "Height" only size the first start.
struct WindowPlacement {
    QRect geometry; // the window without its frame; null when never stored
    bool maximised = false;
    int listHeight = 0; // 0 when never stored

    static QString section() { return QStringLiteral("Pencere"); }

    // The stored place; a missing or broken value leaves its part unset.
    // Nothing is written back.
    static WindowPlacement read(const SettingsStore& store);
    // All values at once, in one write of the file.
    void write(const SettingsStore& store) const;

    // The window's geometry such that the window together with its `frame`
    // lies within `available` (the free area of its screen): `wanted` shrunk to
    // the area and moved into it. A `wanted` without a place is centred.
    static QRect fitted(const QRect& wanted, bool placed, const QRect& available,
                        const QMargins& frame);
};

} // namespace zenotra
