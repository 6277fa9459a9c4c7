/*
 * Runs start-up as a fixed order of plugged-in steps around the loaded settings, then an optional
 * backup and opening the record list. Empty steps are skipped. A failure in the first block or in
 * both record-opening attempts is logged, shown and kept as startupError; a failed backup is only
 * logged.
 */
#include "settings/DataModule.h"

#include "logging/LogCategories.h"
#include "settings/LoadSettings.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "settings/ZoneDefinitionDefaults.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

namespace zenotra {

namespace {

// Lets subsystems leave any step unset.
void run(const std::function<void()>& step) {
    if (step)
        step();
}

// EException carries its own message; other exceptions fall back to what(), read as UTF-8.
QString errorText(const std::exception& e) {
    if (const auto* own = dynamic_cast<const EException*>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

} // namespace

DataModule::DataModule(SettingsStore& store, DocumentWorkspace& workspace, Interaction& interaction,
                       Clock today)
    : m_store(store), m_workspace(workspace), m_interaction(interaction),
      m_today(today ? std::move(today) : Clock([] { return QDate::currentDate(); })) {}

void DataModule::reloadSettings() {
    m_settings = LoadSettings(m_store, m_workspace, m_today());
}

void DataModule::reloadTransferTargets() {
    const auto read = [this](const SettingKey& key) {
        return m_store.text(key.sectionName(), key.keyName(), key.defaultText());
    };
    m_settings.formAdi = read(Keys::FormAdi);
    m_settings.formClass = read(Keys::FormClass);
    m_settings.form2Adi = read(Keys::Form2Adi);
    m_settings.form2Class = read(Keys::Form2Class);
    // Web mode is on only for the exact text "1"; "true" or "yes" turn it off.
    m_settings.webSayfasinaAktarim = read(Keys::WebSayfasinaAktarim) == QStringLiteral("1");
    m_settings.hotelConnectionStr = read(Keys::HotelConnectionStr);
}

bool DataModule::DataModuleCreate() {
    m_startupError.clear();
    try {
        reloadSettings();
        run(m_steps.buildConnection);
        // Upgrades only while UpgradeDone reads "0" and a step is plugged in; the flag becomes "1"
        // only after the upgrade returns, so a throwing upgrade is retried next start.
        if (m_store.text(Keys::UpgradeDone.sectionName(), Keys::UpgradeDone.keyName(),
                         Keys::UpgradeDone.defaultText()) == QStringLiteral("0") &&
            m_steps.upgradeColumns) {
            m_steps.upgradeColumns();
            m_store.WriteSetting(m_store.settingsFile(), Keys::UpgradeDone.sectionName(),
                                 Keys::UpgradeDone.keyName(), QStringLiteral("1"));
        }
        run(m_steps.resetRegionSelection);
        writeZoneDefinitionDefaults(m_store, m_settings.barkodluKimlikTanimFile);
        run(m_steps.loadEngine);
        run(m_steps.buildCardTemplates);
    } catch (const std::exception& e) {
        m_startupError = errorText(e);
        qCCritical(lcSettings) << "start-up stopped:" << m_startupError;
        m_interaction.showError(m_startupError);
        return false;
    }

    if (m_store.flag(Keys::BackupAtStart.sectionName(), Keys::BackupAtStart.keyName(), false)) {
        try {
            run(m_steps.backup);
        } catch (const std::exception& e) {
            // A failed backup must not keep the program from starting.
            qCWarning(lcSettings) << "start-up backup failed:" << errorText(e);
        }
    }

    try {
        run(m_steps.openRecords);
    } catch (const std::exception&) {
        // Any failure to open gets one retry that adds missing columns; only the retry's error
        // text is kept and shown.
        try {
            run(m_steps.alterAndReopen);
        } catch (const std::exception& e) {
            m_startupError = errorText(e);
            qCCritical(lcSettings) << "record list cannot open:" << m_startupError;
            m_interaction.showError(m_startupError);
            return false;
        }
    }
    return true;
}

void DataModule::completeSettingsFile() const {
    const ComputedDefaults computed{m_store.programFolder(), m_workspace.windowSize(),
                                    defaultBackupFolder(), defaultRecordConnectionString()};
    // Each key is read with defaultOf's value, fed by the computed folder, window size, backup
    // folder and record connection.
    for (const SettingKey& key : allSettingKeys())
        m_store.text(key.sectionName(), key.keyName(), defaultOf(key, computed));
}

} // namespace zenotra
