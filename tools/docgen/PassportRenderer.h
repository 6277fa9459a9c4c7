#pragma once

#include "GeneratedDocument.h"
#include "IdentityFaker.h"

namespace zenotra {

// Passport data page (TD3, 125 x 88 mm) with its two 44-character zone lines.
class PassportRenderer {
public:
    static constexpr double kWidthMm = 125.0;
    static constexpr double kHeightMm = 88.0;

    // Draws the page and records zone lines, fields and printed values in truth.
    static QImage render(const Identity& person, int dpi, SeededRandom& random,
                         GeneratedDocument& truth);
    static QStringList zoneLines(const Identity& person);
};

} // namespace zenotra
