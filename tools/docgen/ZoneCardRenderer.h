#pragma once

#include "GeneratedDocument.h"
#include "IdentityFaker.h"

namespace zenotra {

// Foreign identity cards read through their machine-readable zone: the German card
// (105 x 74 mm, two 36-character lines beginning "IDD<<") and the Belgian card
// (ID-1, 85.6 x 54 mm, three 30-character lines beginning "IDBEL").
class ZoneCardRenderer {
public:
    static QImage renderGerman(const Identity& person, int dpi, SeededRandom& random,
                               GeneratedDocument& truth);
    static QImage renderBelgian(const Identity& person, int dpi, SeededRandom& random,
                                GeneratedDocument& truth);
    static QStringList germanZone(const Identity& person);
    static QStringList belgianZone(const Identity& person);
};

} // namespace zenotra
