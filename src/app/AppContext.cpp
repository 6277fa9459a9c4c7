#include "AppContext.h"

#include "settings/SettingKeys.h"
#include "workspace/Interaction.h"

AppContext::AppContext(const QString& programFolder, Interaction& interaction)
    : m_interaction(interaction), m_store(programFolder, &interaction),
      m_dataModule(m_store, m_workspace, interaction) {}

AppContext::~AppContext() = default;

bool AppContext::start() {
    const bool ok = m_dataModule.DataModuleCreate();
    m_dataModule.completeSettingsFile();
    return ok;
}

QString AppContext::recordDatabaseSummary() const {
    return QStringLiteral("bağlı değil");
}

QString AppContext::engineSummary() const {
    return QStringLiteral("yüklü değil");
}
