/*
 * Reads and extends language files through IniFile, keeping entries in the Dictionary section.
 */
#include "settings/LanguageFile.h"

#include "settings/IniFile.h"
#include "settings/SettingsStore.h"

namespace zenotra {

namespace LanguageFile {

QString section() {
    return QStringLiteral("Dictionary");
}

QList<QPair<QString, QString>> read(const QString& path) {
    IniFile ini;
    QList<QPair<QString, QString>> entries;
    // An unreadable file gives no entries, as a missing one does.
    if (!ini.load(path))
        return entries;
    for (const QString& key : ini.keys(section()))
        entries.append({key, ini.value(section(), key).value_or(QString())});
    return entries;
}

bool addMissing(const QString& path, const QList<QPair<QString, QString>>& entries,
                QString* error) {
    IniFile ini;
    if (!ini.load(path, error))
        return false;
    bool changed = false;
    for (const auto& [key, caption] : entries) {
        const auto present = ini.value(section(), key);
        // A key holding the store's sentinel counts as absent and is overwritten.
        if (present && *present != SettingsStore::sentinel())
            continue;
        ini.setValue(section(), key, caption);
        changed = true;
    }
    // Saves only when an entry was added, leaving an unchanged file unwritten.
    return !changed || ini.save(path, error);
}

} // namespace LanguageFile

} // namespace zenotra
