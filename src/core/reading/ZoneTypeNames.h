#pragma once

#include <QString>

namespace zenotra {

class SettingsStore;
struct IcaoZone;

// The section of the zone definitions file that names a zone's document type
// by its document code: the two-letter code ("IR") when listed, else the first
// letter ("I"), whose built-in default is written back when missing.
inline constexpr char kZoneTypeSection[] = "ICAO Belge Tipleri";

// The built-in name for a document code's first letter ("P" PASAPORT, "V" VİZE,
// "I", "A" and "C" KİMLİK KARTI) and for the two-letter codes listed apart
// ("IR" and "AR" OTURMA İZNİ); empty for other codes.
QString builtInZoneTypeName(const QString& code);

// The Turkish type name of a zone read by the built-in reader.
QString zoneTypeName(const SettingsStore& store, const QString& zoneFile, const IcaoZone& zone);

} // namespace zenotra
