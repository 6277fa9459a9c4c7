#pragma once

#include "GeneratedDocument.h"
#include "IdentityFaker.h"

namespace zenotra {

// The Turkish identity card (ID-1, 85.6 x 54 mm). Every value is centred on the
// point the card-reading templates expect it at (offsets in 1/150 inch from the
// identity number on the front, from the family-number area on the back), and the
// marking words lie inside their detection bands at 300 dpi: "NÜFUS" in the title
// between 20 and 100, "MAHALLE" in a caption between 100 and 160 (1/150 inch
// from the top edge of the card).
class TurkishCardRenderer {
public:
    static constexpr double kWidthMm = 85.6;
    static constexpr double kHeightMm = 54.0;

    static QImage renderFront(const Identity& person, int dpi, SeededRandom& random,
                              GeneratedDocument& truth);
    static QImage renderBack(const Identity& person, int dpi, SeededRandom& random,
                             GeneratedDocument& truth);
    // "M" or "F" as the card reader infers it from the given names; empty when no
    // entry of its name lists occurs in them.
    static QString inferredSex(const QString& givenNames);
};

} // namespace zenotra
