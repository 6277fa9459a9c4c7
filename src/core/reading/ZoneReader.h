#pragma once

#include <QString>

#include <array>

namespace zenotra {

class SettingsStore;
struct ReaderContext;
struct IcaoZone;

// Lines 1 to 4 of a machine-readable zone, each one recognised word.
using ZoneLines = std::array<QString, 4>;

// Characters start..end (1-based, inclusive) of a zone line, clipped to the line,
// with every "<" removed and then leading "_" removed. Empty when end < start; a
// start below 1 begins at the first character without shortening the length.
QString ZoneSlice(const QString& line, int start, int end);

// One field of `typeName` by its definition "line,start,end" (key field +
// " SatirNo,Baslangic,Bitis" of section typeName + " Alan Tanimlari" in the zone
// definitions file; "1,10,20" when missing, written back). A line outside 1 to 4
// gives an empty field. SOYADAD and DOGUMTARIHI keep their "<".
QString ReadZoneField(const SettingsStore& store, const QString& zoneFile, const QString& typeName,
                      const ZoneLines& lines, const QString& field);

// The passport reader: true when the first word holding "<<<<<" starts with "P";
// then sets the document type to "PASAPORT", places the page and fills the
// passport boxes. False changes nothing.
bool ReadPassportZone(ReaderContext& services);

// The definition reader for the current document type and reference text.
// Raises EException "Kimlik Adı Belirlenmemiş !" without a type; false (after
// placing the page) when the plain text holds no "<<<"; else fills the boxes.
bool ReadZoneByDefinition(ReaderContext& services);

// The built-in reader of every ICAO 9303 zone (TD1, TD2, TD3, both visas) and
// the French identity card's: true when the words hold a zone of a known
// layout; then sets the document type by the zone's document code, places the
// page, fills the person's boxes and the zone lines, and marks the boxes whose
// check digit fails. The chip card's back goes to the back page and joins a
// front of the same card already in the panel. False changes nothing.
bool ReadIcaoZone(ReaderContext& services);

// Verifies every check digit of the zone: a box whose digit fails gets the
// warning colour and the read note names the failing fields.
void markZoneDigits(ReaderContext& services, const IcaoZone& zone);

} // namespace zenotra
