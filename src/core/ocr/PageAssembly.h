#pragma once

#include "ocr/OcrEngine.h"
#include "ocr/ZoneLineReader.h"

#include <QList>
#include <QRect>
#include <QString>

namespace zenotra {

// One text line of a page as an engine read it; boxes in pixels of the
// upright page.
struct PageLine {
    QRect box;
    QList<OcrWord> words;

    // The words joined by single spaces.
    QString text() const;
};

// The page an engine delivers, from its own lines and the zone lines read on
// the same upright page:
// - a document issued by a state whose alphabet has no dotted capital I (as
//   its zone says) has none, whatever the engine's model put there;
// - a printed word that is the zone's document number but for look-alikes
//   becomes the number the zone's check digit vouches for;
// - an engine line whose centre lies within a zone line's height gives way to
//   the zone line, which is one word;
// then the lines run top to bottom, one line of the plain text each. The
// orientation is left upright for the engine to set.
OcrPage assemblePage(QList<PageLine> lines, const QList<ZoneLine>& zone);

} // namespace zenotra
