#pragma once

#include "settings/Settings.h"

#include <QDate>
#include <QString>

#include <functional>

namespace zenotra {

class DocumentWorkspace;
class Interaction;
class SettingsStore;

// Holds the non-visual side of the program: the settings record and the
// start-up sequence that ties settings, record database, OCR engine and backup
// together. The subsystems plug their steps in before DataModuleCreate runs.
class DataModule {
public:
    struct Steps {
        std::function<void()> buildConnection;      // default record connection string
        std::function<void()> upgradeColumns;       // the one-time column upgrade
        std::function<void()> resetRegionSelection; // no view in region selection
        std::function<void()> loadEngine;           // shows its own failures, never throws
        std::function<void()> buildCardTemplates;   // identity-card field positions
        std::function<void()> backup;               // errors are swallowed
        std::function<void()> openRecords;          // throws when the data set cannot open
        std::function<void()> alterAndReopen;       // adds missing columns, opens again
    };

    using Clock = std::function<QDate()>;

    DataModule(SettingsStore& store, DocumentWorkspace& workspace, Interaction& interaction,
               Clock today = {});

    Steps& steps() { return m_steps; }
    const Settings& settings() const { return m_settings; }
    SettingsStore& store() { return m_store; }

    // Runs the start-up sequence. An error escaping an unguarded step ends it: the
    // error box shows its text and false is returned; the program goes on with
    // the record list closed.
    bool DataModuleCreate();
    // LoadSettings again (after the settings editor closes).
    void reloadSettings();
    // The target windows' caption and class keys and the web mode again (after
    // the mapping editor closes); nothing else changes.
    void reloadTransferTargets();
    // Writes every key of the settings file that is still absent with its default,
    // so that the file documents every setting after the first start.
    void completeSettingsFile() const;

    // Text of the last unguarded failure, empty when none.
    const QString& startupError() const { return m_startupError; }

private:
    SettingsStore& m_store;
    DocumentWorkspace& m_workspace;
    Interaction& m_interaction;
    Clock m_today;
    Steps m_steps;
    Settings m_settings;
    QString m_startupError;
};

} // namespace zenotra
