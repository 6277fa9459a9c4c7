#pragma once

#include "ocr/EngineLoader.h"
#include "settings/DataModule.h"
#include "settings/SecretStore.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"

#include <QString>

#include <memory>

class Interaction;
class OcrEngine;

// The composition root: builds the core objects, chooses the backends and plugs
// their start-up steps into the data module. The window and every command of
// the command line start from here.
class AppContext {
public:
    AppContext(const QString& programFolder, Interaction& interaction);
    ~AppContext();

    SettingsStore& store() { return m_store; }
    DocumentWorkspace& workspace() { return m_workspace; }
    DataModule& dataModule() { return m_dataModule; }
    SecretStore& secrets() { return m_secrets; }
    Interaction& interaction() { return m_interaction; }

    // The start-up sequence; false when an unguarded step failed.
    bool start();

    // One line each for the summary of `zenotra check`.
    QString recordDatabaseSummary() const;
    QString engineSummary() const;

    // The process-wide OCR engine and its loader (no engine in a build without one).
    EngineLoader& engineLoader() { return *m_engineLoader; }

private:
    Interaction& m_interaction;
    SettingsStore m_store;
    SecretStore m_secrets;
    DocumentWorkspace m_workspace;
    DataModule m_dataModule;
    std::unique_ptr<OcrEngine> m_engine;
    std::unique_ptr<EngineLoader> m_engineLoader;
};
