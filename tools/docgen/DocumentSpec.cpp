/*
 * Maps each document kind to its command-line name and back, lists the kinds, and builds the
 * degraded preset. The single kKindNames table drives all three lookups, so a kind missing from
 * the table has no name, cannot be parsed and is left out of allDocumentKinds.
 */
#include "DocumentSpec.h"

namespace zenotra {

namespace {
struct KindName {
    DocumentKind kind;
    const char* name;
};
// Table order is the order allDocumentKinds returns. Each kind and each name must appear once, or
// the lookups find only the first match.
constexpr KindName kKindNames[] = {
    {DocumentKind::Passport, "passport"},
    {DocumentKind::GermanId, "german-id"},
    {DocumentKind::BelgianId, "belgian-id"},
    {DocumentKind::TurkishIdFront, "tr-id-front"},
    {DocumentKind::TurkishIdBack, "tr-id-back"},
    {DocumentKind::TurkishChipFront, "tr-chip-front"},
    {DocumentKind::TurkishChipBack, "tr-chip-back"},
    {DocumentKind::IdCardTd1, "td1-id"},
    {DocumentKind::ResidencePermitTd2, "td2-permit"},
    {DocumentKind::VisaMrvA, "mrv-a"},
    {DocumentKind::VisaMrvB, "mrv-b"},
    {DocumentKind::FrenchId, "french-id"},
};
} // namespace

QString documentKindName(DocumentKind kind) {
    for (const auto& entry : kKindNames)
        if (entry.kind == kind)
            return QString::fromLatin1(entry.name);
    // A kind absent from the table gets an empty name.
    return {};
}

// Matching is exact and case-sensitive. On an unknown name *kind is left untouched and the result
// is false.
bool parseDocumentKind(const QString& name, DocumentKind* kind) {
    for (const auto& entry : kKindNames) {
        if (name == QLatin1String(entry.name)) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

QList<DocumentKind> allDocumentKinds() {
    QList<DocumentKind> kinds;
    for (const auto& entry : kKindNames)
        kinds.append(entry.kind);
    return kinds;
}

// Only noise, blur, JPEG quality and skew change; rotation stays 0, so the page is still delivered
// upright.
Degradation Degradation::degradedPreset() {
    Degradation d;
    d.noise = 12;
    d.blur = 0.8;
    d.jpegQuality = 60;
    d.skewDegrees = 1.0;
    return d;
}

} // namespace zenotra
