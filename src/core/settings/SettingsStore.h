#pragma once

#include <QString>

class IniFile;
class Interaction;

// Reads and writes single values of the settings file and the definition files.
// Every read names a default; an absent key is written back with that default.
class SettingsStore {
public:
    // The value that stands for "absent": a key holding exactly this text is
    // treated as missing and its default overwrites it.
    static QString sentinel() { return QStringLiteral("xyz123"); }

    SettingsStore(QString programFolder, Interaction* interaction);

    const QString& programFolder() const { return m_programFolder; }
    // "Zenotra.Ini" in the program folder.
    QString settingsFile() const;
    // A name without a folder part means program folder + name + ".Ini"; a path
    // with a folder part is used unchanged.
    QString resolveFile(const QString& file) const;

    QString ReadSetting(const QString& file, const QString& section, const QString& key,
                        const QString& defaultValue) const;
    // Writes and flushes at once; errors are logged, not raised.
    void WriteSetting(const QString& file, const QString& section, const QString& key,
                      const QString& value) const;

    // Settings-file shortcuts and the kinds of values.
    QString text(const QString& section, const QString& key, const QString& defaultValue) const;
    // On exactly when the value is "1".
    bool flag(const QString& section, const QString& key, bool defaultOn) const;
    // A value that is not an integer counts as the default.
    int integer(const QString& section, const QString& key, int defaultValue) const;
    void write(const QString& section, const QString& key, const QString& value) const;

    // Whole-file read for the callers that read whole sections; a missing or
    // unreadable file gives an empty document.
    IniFile readFile(const QString& file) const;

private:
    QString m_programFolder;
    Interaction* m_interaction;
};
