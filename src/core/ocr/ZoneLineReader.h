#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>

namespace zenotra {

// One line of a machine-readable zone as read: its characters without spaces
// and its box in pixels of the page.
struct ZoneLine {
    QString text;
    QRect box;
};

// Reads the lines of machine-readable zones on its own: the OCR-B characters
// sit on a fixed pitch, so each cell is matched against the face's glyphs.
// The engine's lines only point at where zones may be.
class ZoneLineReader {
public:
    ZoneLineReader();
    ~ZoneLineReader();

    // The zone lines on an upright grey page, top to bottom, with check digits
    // repaired where that is certain. Empty without the OCR-B face.
    QList<ZoneLine> read(const QImage& grey) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zenotra
