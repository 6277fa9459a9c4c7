#include "settings/SettingsStore.h"

#include "logging/LogCategories.h"
#include "settings/IniFile.h"
#include "workspace/Interaction.h"

#include <QDir>
#include <QFileInfo>

SettingsStore::SettingsStore(QString programFolder, Interaction* interaction)
    : m_programFolder(std::move(programFolder)), m_interaction(interaction) {}

QString SettingsStore::settingsFile() const {
    return resolveFile(QStringLiteral("Zenotra"));
}

QString SettingsStore::resolveFile(const QString& file) const {
    // Paths written by the Windows program use backslashes.
    QString path = file;
    path.replace(u'\\', u'/');
    if (path.contains(u'/'))
        return path;
    return m_programFolder + path + QStringLiteral(".Ini");
}

QString SettingsStore::ReadSetting(const QString& file, const QString& section, const QString& key,
                                   const QString& defaultValue) const {
    const QString path = resolveFile(file);
    IniFile ini;
    QString error;
    if (!ini.load(path, &error)) {
        qCWarning(lcSettings) << "cannot read" << path << ":" << error;
        if (m_interaction)
            m_interaction->showMessage(error);
        return defaultValue;
    }
    QString value = ini.value(section, key).value_or(sentinel());
    if (value != sentinel())
        return value;
    ini.setValue(section, key, defaultValue);
    if (!ini.save(path, &error)) {
        qCWarning(lcSettings) << "cannot write" << path << ":" << error;
        if (m_interaction)
            m_interaction->showMessage(error);
    }
    return defaultValue;
}

void SettingsStore::WriteSetting(const QString& file, const QString& section, const QString& key,
                                 const QString& value) const {
    const QString path = resolveFile(file);
    IniFile ini;
    QString error;
    if (ini.load(path, &error)) {
        ini.setValue(section, key, value);
        if (ini.save(path, &error))
            return;
    }
    qCWarning(lcSettings) << "cannot write" << section << key << "to" << path << ":" << error;
}

QString SettingsStore::text(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    return ReadSetting(settingsFile(), section, key, defaultValue);
}

bool SettingsStore::flag(const QString& section, const QString& key, bool defaultOn) const {
    return text(section, key, defaultOn ? QStringLiteral("1") : QStringLiteral("0")) ==
           QStringLiteral("1");
}

int SettingsStore::integer(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    const int value = text(section, key, QString::number(defaultValue)).toInt(&ok);
    return ok ? value : defaultValue;
}

void SettingsStore::write(const QString& section, const QString& key, const QString& value) const {
    WriteSetting(settingsFile(), section, key, value);
}

IniFile SettingsStore::readFile(const QString& file) const {
    IniFile ini;
    QString error;
    if (!ini.load(resolveFile(file), &error)) {
        qCWarning(lcSettings) << "cannot read" << resolveFile(file) << ":" << error;
        return IniFile();
    }
    return ini;
}
