#include "AppContext.h"

#include "acquire/ImageAcquisition.h"
#include "acquire/Scanner.h"
#include "settings/SettingKeys.h"
#include "workspace/Interaction.h"

#ifdef HAVE_ZENOTRA_SANE
#include "SaneScanner.h"
#endif

AppContext::AppContext(const QString& programFolder, Interaction& interaction)
    : m_interaction(interaction), m_store(programFolder, &interaction),
      m_dataModule(m_store, m_workspace, interaction) {
#ifdef HAVE_ZENOTRA_SANE
    m_scanner = std::make_unique<SaneScanner>();
#endif
    m_acquisition =
        std::make_unique<ImageAcquisition>(m_workspace, interaction, m_dataModule, m_scanner.get());
}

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
