#include "AppContext.h"

#include "records/DatabaseBackup.h"
#include "records/DatabaseCopier.h"
#include "records/RecordStore.h"
#include "settings/SettingKeys.h"
#include "workspace/Interaction.h"

#ifdef HAVE_ZENOTRA_SQLITE
#include "SqliteOnlineBackup.h"
#endif

AppContext::AppContext(const QString& programFolder, Interaction& interaction)
    : m_interaction(interaction), m_store(programFolder, &interaction),
      m_dataModule(m_store, m_workspace, interaction) {
    m_records = std::make_unique<RecordStore>(m_store, m_secrets, m_workspace, interaction,
                                              m_dataModule.settings());
#ifdef HAVE_ZENOTRA_SQLITE
    m_databaseCopier = std::make_unique<SqliteOnlineBackup>();
    m_backup = std::make_unique<DatabaseBackup>(m_store, *m_records, m_workspace, interaction,
                                                *m_databaseCopier);
#endif
    DataModule::Steps& steps = m_dataModule.steps();
    steps.buildConnection = [this] { m_records->buildConnection(); };
    steps.upgradeColumns = [this] { m_records->upgradeColumns(); };
    if (m_backup)
        steps.backup = [this] { m_backup->BackupDatabase(); };
    steps.openRecords = [this] { m_records->openRecords(); };
    steps.alterAndReopen = [this] { m_records->AlterTable(QStringLiteral("KIMLIK")); };
}

AppContext::~AppContext() = default;

bool AppContext::start() {
    const bool ok = m_dataModule.DataModuleCreate();
    m_dataModule.completeSettingsFile();
    return ok;
}

QString AppContext::recordDatabaseSummary() const {
    return m_records->summary();
}

QString AppContext::engineSummary() const {
    return QStringLiteral("yüklü değil");
}
