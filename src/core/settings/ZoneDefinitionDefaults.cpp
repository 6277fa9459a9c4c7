#include "settings/ZoneDefinitionDefaults.h"

#include "settings/SettingsStore.h"

namespace zenotra {

namespace {

struct DefaultEntry {
    const char* section;
    const char* key;
    const char* value;
};

constexpr const char* kPos = " SatirNo,Baslangic,Bitis";

// Written only where a key is missing, so files made before keep their own:
// Belgian cards are matched by "IDBEL" (real cards start so) and the German and
// Belgian cards take the nationality from the zone's nationality field in new
// files only. German cards issued since 2010 carry three lines of 30: their
// fields are placed by a section of that shape, added to older files too. "ICAO Belge Tipleri"
// names the built-in zone reader's types.
const DefaultEntry kDefaults[] = {
    {"Kimlik Ref Alanlari", "PASAPORT", "P<"},
    {"Kimlik Ref Alanlari", "ALMAN KIMLIK", "IDD<<"},
    {"Kimlik Ref Alanlari", "BELCIKA KIMLIK", "IDBEL"},
    {"PASAPORT Alan Tanimlari", "SOYADAD", "1,6,44"},
    {"PASAPORT Alan Tanimlari", "NO", "2,1,9"},
    {"PASAPORT Alan Tanimlari", "UYRUK", "2,11,13"},
    {"PASAPORT Alan Tanimlari", "CINSIYET", "2,21,21"},
    {"PASAPORT Alan Tanimlari", "SONGECERLILIK", "2,22,27"},
    {"PASAPORT Alan Tanimlari", "DOGUMTARIHI", "2,14,19"},
    {"PASAPORT KIMLIK DEFAULTS", "BELGE TIPI", "PASAPORT"},
    {"ALMAN KIMLIK Alan Tanimlari", "SOYADAD", "1,6,44"},
    {"ALMAN KIMLIK Alan Tanimlari", "NO", "2,1,9"},
    {"ALMAN KIMLIK Alan Tanimlari", "UYRUK", "2,11,13"},
    {"ALMAN KIMLIK Alan Tanimlari", "CINSIYET", "2,21,21"},
    {"ALMAN KIMLIK Alan Tanimlari", "SONGECERLILIK", "2,22,27"},
    {"ALMAN KIMLIK Alan Tanimlari", "DOGUMTARIHI", "2,14,19"},
    {"ALMAN KIMLIK 3x30 Alan Tanimlari", "SOYADAD", "3,1,30"},
    {"ALMAN KIMLIK 3x30 Alan Tanimlari", "NO", "1,6,14"},
    {"ALMAN KIMLIK 3x30 Alan Tanimlari", "UYRUK", "2,16,18"},
    {"ALMAN KIMLIK 3x30 Alan Tanimlari", "CINSIYET", "2,8,8"},
    {"ALMAN KIMLIK 3x30 Alan Tanimlari", "SONGECERLILIK", "2,9,14"},
    {"ALMAN KIMLIK 3x30 Alan Tanimlari", "DOGUMTARIHI", "2,1,6"},
    {"ALMAN KIMLIK DEFAULTS", "UYRUK", "DEU"},
    {"ALMAN KIMLIK DEFAULTS", "BELGE TIPI", "ALMAN KIMLIGI"},
    {"BELCIKA KIMLIK Alan Tanimlari", "SOYADAD", "3,1,40"},
    {"BELCIKA KIMLIK Alan Tanimlari", "NO", "1,6,14"},
    {"BELCIKA KIMLIK Alan Tanimlari", "UYRUK", "2,16,18"},
    {"BELCIKA KIMLIK Alan Tanimlari", "CINSIYET", "2,8,8"},
    {"BELCIKA KIMLIK Alan Tanimlari", "SONGECERLILIK", "2,9,14"},
    {"BELCIKA KIMLIK Alan Tanimlari", "DOGUMTARIHI", "2,1,6"},
    {"BELCIKA KIMLIK DEFAULTS", "UYRUK", "BEL"},
    {"BELCIKA KIMLIK DEFAULTS", "BELGE TIPI", "BELCIKA KIMLIGI"},
    {"ICAO Belge Tipleri", "P", "PASAPORT"},
    {"ICAO Belge Tipleri", "I", "KİMLİK KARTI"},
    {"ICAO Belge Tipleri", "A", "KİMLİK KARTI"},
    {"ICAO Belge Tipleri", "C", "KİMLİK KARTI"},
    {"ICAO Belge Tipleri", "IR", "OTURMA İZNİ"},
    {"ICAO Belge Tipleri", "AR", "OTURMA İZNİ"},
    {"ICAO Belge Tipleri", "V", "VİZE"},
    {"PASAPORT Patterns", "Line1", "DEDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
    {"PASAPORT Patterns", "Line2", "FFFFFFFFFBDDDBBBBBBBEBBBBBBBCCGGGGGGGGGGGGCB"},
    {"ALMAN KIMLIK Patterns", "Line1", "DDDAAEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
    {"ALMAN KIMLIK Patterns", "Line2", "BBBBBBBBBBDAABBBBBBBABBBBBBBAAAAAAAB"},
    {"BELCIKA KIMLIK Patterns", "Line1", "DDDDDBBBBBBBBBCCCCCCCCCCCCCCCC"},
    {"BELCIKA KIMLIK Patterns", "Line2", "BBBBBBBDBBBBBBBDDDCCCCCCCCCCCC"},
    {"BELCIKA KIMLIK Patterns", "Line3", "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEE"},
};

} // namespace

void writeZoneDefinitionDefaults(const SettingsStore& store, const QString& file) {
    for (const DefaultEntry& e : kDefaults) {
        const QString section = QString::fromUtf8(e.section);
        QString key = QString::fromUtf8(e.key);
        // Field positions carry the column legend in their key.
        if (section.endsWith(QStringLiteral(" Alan Tanimlari")))
            key += QString::fromUtf8(kPos);
        store.ReadSetting(file, section, key, QString::fromUtf8(e.value));
    }
}

} // namespace zenotra
