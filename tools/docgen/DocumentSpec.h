#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace zenotra {

enum class DocumentKind {
    Passport,           // passport data page, TD3 zone of 2 x 44
    GermanId,           // German identity card, 2 x 36 zone starting "IDD<<"
    BelgianId,          // Belgian identity card, TD1 zone of 3 x 30 starting "IDBEL"
    TurkishIdFront,     // Turkish identity card, front
    TurkishIdBack,      // Turkish identity card, back
    TurkishChipFront,   // Turkish chip identity card, front (no zone)
    TurkishChipBack,    // Turkish chip identity card, back: TD1 zone "I<TUR"
    IdCardTd1,          // identity card of any state, TD1 zone of 3 x 30
    ResidencePermitTd2, // residence permit, TD2 zone of 2 x 36 starting "IR"
    VisaMrvA,           // visa sticker, MRV-A zone of 2 x 44
    VisaMrvB,           // visa sticker, MRV-B zone of 2 x 36
    FrenchId,           // French identity card, its own 2 x 36 zone starting "IDFRA"
};

// "passport", "german-id", "belgian-id", "tr-id-front", "tr-id-back", "tr-chip-front",
// "tr-chip-back", "td1-id", "td2-permit", "mrv-a", "mrv-b", "french-id".
QString documentKindName(DocumentKind kind);
bool parseDocumentKind(const QString& name, DocumentKind* kind);
QList<DocumentKind> allDocumentKinds();

// What happens to the clean rendering before it is delivered, in this order:
// skew (while the card is laid on the page), blur, noise, rotation, JPEG coding.
struct Degradation {
    double noise = 0;       // standard deviation of added grey noise, in levels of 255
    double blur = 0;        // gaussian blur deviation in pixels of a 300-dpi image (scaled)
    int jpegQuality = 0;    // 1..100 stores a JPEG of that quality; 0 keeps lossless PNG
    double skewDegrees = 0; // small tilt of the card on the glass, counter-clockwise positive
    int rotation = 0;       // 0, 90, 180 or 270: the page is turned clockwise by this much

    // Moderate noise and blur, JPEG 60, 1 degree of skew.
    static Degradation degradedPreset();
    bool isClean() const { return noise <= 0 && blur <= 0 && jpegQuality == 0 && skewDegrees == 0; }
};

struct DocumentSpec {
    DocumentKind kind = DocumentKind::Passport;
    std::uint64_t seed = 1; // the same spec renders the same image and data
    int dpi = 300;          // 150..600
    double marginMm = 10;   // white scanner glass around the document
    Degradation degradation;
};

} // namespace zenotra
