#pragma once

#include "DocumentSpec.h"
#include "GeneratedDocument.h"
#include "IdentityFaker.h"

namespace zenotra {

// Documents of every ICAO 9303 zone format beside the passport: a TD1 identity
// card, a TD2 residence permit, both visas (MRV-A 2 x 44, MRV-B 2 x 36), the
// French identity card's own 2 x 36 zone, and both sides of the Turkish chip
// identity card (TD1 "I<TUR", the TC number in line 1's optional data).
class IcaoCardRenderer {
public:
    // True for the kinds this renderer draws.
    static bool draws(DocumentKind kind);
    // The person a document of the kind carries.
    static Identity personFor(DocumentKind kind, IdentityFaker& faker, SeededRandom& random);
    static QImage render(DocumentKind kind, const Identity& person, int dpi, SeededRandom& random,
                         GeneratedDocument& truth);
    // The zone lines of the kind; empty for the chip card's front.
    static QStringList zoneOf(DocumentKind kind, const Identity& person);
};

} // namespace zenotra
