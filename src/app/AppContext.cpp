#include "AppContext.h"

#include "settings/SettingKeys.h"
#include "workspace/Interaction.h"

#ifdef HAVE_ZENOTRA_TESSERACT
#include "TesseractEngine.h"
#endif

AppContext::AppContext(const QString& programFolder, Interaction& interaction)
    : m_interaction(interaction), m_store(programFolder, &interaction),
      m_dataModule(m_store, m_workspace, interaction) {
#ifdef HAVE_ZENOTRA_TESSERACT
    m_engine = std::make_unique<TesseractEngine>();
#endif
    m_engineLoader = std::make_unique<EngineLoader>(m_engine.get(), m_store);
    m_dataModule.steps().loadEngine = [this] { m_engineLoader->startUp(m_interaction); };
}

AppContext::~AppContext() {
    try {
        m_engineLoader->UnloadEngine();
    } catch (const std::exception&) {
        // Closing goes on whatever the engine says.
    }
}

bool AppContext::start() {
    const bool ok = m_dataModule.DataModuleCreate();
    m_dataModule.completeSettingsFile();
    return ok;
}

QString AppContext::recordDatabaseSummary() const {
    return QStringLiteral("bağlı değil");
}

QString AppContext::engineSummary() const {
    return m_engineLoader->summary();
}
