/*
 * Turns a zone's document code into the Turkish document type name, reading it from the zone
 * definitions file where possible. A TD1 zone with code "I" issued by "TUR" is always the chip
 * card. Any other zone is looked up under kZoneTypeSection, first by its two-letter code and then
 * by its first letter, with the built-in names as defaults.
 */
#include "reading/ZoneTypeNames.h"

#include "reading/IcaoZone.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentTypeNames.h"

#include <QHash>

namespace zenotra {

QString builtInZoneTypeName(const QString& code) {
    // The table is built once. It is looked up by the whole code, so "IR" has its own entry and
    // does not fall back to "I"'s name.
    static const QHash<QString, QString> names = {
        {QStringLiteral("P"), QStringLiteral("PASAPORT")},
        {QStringLiteral("V"), QStringLiteral("VİZE")},
        {QStringLiteral("I"), QStringLiteral("KİMLİK KARTI")},
        {QStringLiteral("A"), QStringLiteral("KİMLİK KARTI")},
        {QStringLiteral("C"), QStringLiteral("KİMLİK KARTI")},
        {QStringLiteral("IR"), QStringLiteral("OTURMA İZNİ")},
        {QStringLiteral("AR"), QStringLiteral("OTURMA İZNİ")},
    };
    return names.value(code);
}

QString zoneTypeName(const SettingsStore& store, const QString& zoneFile, const IcaoZone& zone) {
    if (zone.layout == ZoneLayout::TD1 && zone.documentCode == QStringLiteral("I") &&
        zone.issuer == QStringLiteral("TUR"))
        return DocumentTypeNames::chipCard();
    const QString section = QString::fromLatin1(kZoneTypeSection);
    // A two-letter code with a built-in name is read with that name as the default. Any other
    // two-letter code is taken from the file only when the file lists a non-empty name for it.
    if (zone.documentCode.size() == 2) {
        if (const QString builtIn = builtInZoneTypeName(zone.documentCode); !builtIn.isEmpty())
            return store.ReadSetting(zoneFile, section, zone.documentCode, builtIn);
        if (const auto listed = store.readFile(zoneFile).value(section, zone.documentCode);
            listed && !listed->isEmpty())
            return *listed;
    }
    // Otherwise the first letter decides. For example, an unlisted "IX" gives "I", which is KİMLİK
    // KARTI, and a letter with no built-in name, such as "Z", also defaults to KİMLİK KARTI.
    const QString letter = zone.documentCode.left(1);
    QString fallback = builtInZoneTypeName(letter);
    if (fallback.isEmpty())
        fallback = QStringLiteral("KİMLİK KARTI");
    return store.ReadSetting(zoneFile, section, letter, fallback);
}

} // namespace zenotra
