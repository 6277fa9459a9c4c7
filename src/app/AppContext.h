#pragma once

#include "ocr/EngineLoader.h"
#include "settings/DataModule.h"
#include "settings/SecretStore.h"
#include "settings/SettingsStore.h"
#include "setup/SampleTransfer.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/InteractionOnThread.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

namespace zenotra {

class CardTemplates;
class Clipboard;
class BrowserSession;
class PageScripting;
class DatabaseBackup;
class Desktop;
class StoredTransferRecord;
class TransferDriver;
class TransferRecord;
class TrialTransfer;
class DatabaseCopier;
class DefinitionSession;
class GlobalHotkey;
class ImageAcquisition;
class InstanceChannel;
class Interaction;
class OcrEngine;
class PrivacyGuard;
class RetentionScheduler;
class ReadingDriver;
class ReadRunner;
class ReadSnapshot;
class ReadingServices;
class RecordBinding;
class RecordDatabase;
class RecordTable;
class RegistrationCard;
class Scanner;
class SearchFunctions;
class UrlOpener;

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
    // The front end's Interaction, usable from a read's worker as well.
    Interaction& interaction() { return m_interaction; }

    // The start-up sequence; false when an unguarded step failed. The privacy
    // steps run at its end; the retention purge runs within it, or, once
    // setPurgeInBackground was called, off this thread then and every day.
    bool start();
    void setPurgeInBackground(bool on) { m_purgeInBackground = on; }

    // The closing question; true when the clerk let the program close.
    bool FormCloseQuery();
    // Unloads the OCR engine at closing; its error goes to a message box.
    void releaseEngine();
    // The one-copy lock and hand-off channel of this user's starts, named after
    // the main window's class, and the global hotkey (each null where the
    // platform offers none).
    static std::unique_ptr<InstanceChannel> makeInstanceChannel(const QString& windowClass,
                                                                const QString& programFolder);
    static std::unique_ptr<GlobalHotkey> makeHotkey();

    // One line each for the summary of `zenotra check`.
    QString recordDatabaseSummary() const;
    QString engineSummary() const;

    // The record database, its records and their binding to the field panel.
    RecordDatabase& recordDatabase() { return *m_recordDatabase; }
    RecordTable& records() { return *m_records; }
    RecordBinding& recordBinding() { return *m_recordBinding; }
    // The registration card: its layout file, design flag, preview and PDF.
    RegistrationCard& registrationCard() { return *m_registrationCard; }
    // True when a scanner backend is built in and reports at least one source.
    bool scannerAvailable();
    // The scanner (null in a build without a backend); its calls may come from
    // any thread and take turns.
    Scanner* scanner() { return m_scanner.get(); }
    // Opens the help pages and the e-mail links on the desktop.
    UrlOpener& urlOpener() { return *m_urlOpener; }
    void setUrlOpener(std::unique_ptr<UrlOpener> opener);
    // The folder the running executable lies in, where the installer puts the
    // set-up guide (QCoreApplication::applicationDirPath() unless set).
    QString executableFolder() const;
    void setExecutableFolder(const QString& folder) { m_executableFolder = folder; }
    // Scanning, image files, the image steps of a read and the archive.
    ImageAcquisition& acquisition() { return *m_acquisition; }
    ReadingDriver& readingDriver() { return *m_readingDriver; }
    // Reads on their own thread: what the window and the command line start.
    ReadRunner& reader() { return *m_reader; }
    // Definition mode and the drag of a page area onto an edit box.
    DefinitionSession& definitionSession() { return *m_definition; }
    // The process-wide OCR engine and its loader (no engine in a build without one).
    EngineLoader& engineLoader() { return *m_engineLoader; }
    // The front-office program's desktop and the transfer into it.
    Desktop& desktop() { return *m_desktop; }
    TransferDriver& transferDriver() { return *m_transferDriver; }
    // The way into a browser's pages by its debugging port; null in a build
    // without one.
    PageScripting* pageScripting() { return m_pageScripting.get(); }
    // The stored identity record as transfers see it (the guest list too).
    TransferRecord& transferRecord();
    // "Aktar": the transfer on the reading thread, refused while a read runs.
    bool startTransfer();
    // "Deneme Aktarımı": a stored record's dry run, then its real transfer.
    TrialTransfer& trialTransfer() { return *m_trialTransfer; }
    // Why the last automatic transfer after a read failed, once; empty when
    // none failed since the last call.
    QString takeAutoTransferProblem();
    // With [Aktarim] "Web Tarayici Hata Ayiklama Portu" set: uses the browser
    // that answers on that port, or starts "Web Tarayici Programi" on a port
    // of its own, off this thread; a failed start goes to the status line.
    void startWebBrowser();
    // The set-up assistant's test transfer: a made-up guest sent the way
    // "Aktar" sends, with the settings as they are now; nothing is stored.
    // It runs on the reading thread, refused while a read or transfer runs.
    // Blocks: call it off the window's thread.
    SampleTransfer::Outcome sampleTransfer();
    // Private files, temp/, retention, destruction records.
    PrivacyGuard& privacy() { return *m_privacy; }

private:
    void startRetention();

    // Declared first: everything below receives it. It only keeps a pointer to
    // the workspace, used once a question is asked.
    InteractionOnThread m_interaction;
    SettingsStore m_store;
    SecretStore m_secrets;
    DocumentWorkspace m_workspace;
    DataModule m_dataModule;
    std::unique_ptr<OcrEngine> m_engine; // null when built without an engine backend
    std::unique_ptr<EngineLoader> m_engineLoader;
    std::unique_ptr<RecordDatabase> m_recordDatabase;
    std::unique_ptr<RecordTable> m_records;
    std::unique_ptr<RecordBinding> m_recordBinding;
    std::unique_ptr<RegistrationCard> m_registrationCard;
    std::unique_ptr<DatabaseCopier> m_databaseCopier;
    std::unique_ptr<SearchFunctions> m_searchFunctions;
    std::unique_ptr<DatabaseBackup> m_backup;
    std::unique_ptr<Scanner> m_scanner; // null when built without a scanner backend
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<ImageAcquisition> m_acquisition;
    std::unique_ptr<CardTemplates> m_cardTemplates;
    // The toggles and settings as the running read took them.
    std::unique_ptr<ReadSnapshot> m_readSnapshot;
    std::unique_ptr<ReadingServices> m_readingServices;
    std::unique_ptr<ReadingDriver> m_readingDriver;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<StoredTransferRecord> m_transferRecord;
    std::unique_ptr<Clipboard> m_clipboard;           // null: the transfer leaves it alone
    std::unique_ptr<PageScripting> m_pageScripting;   // null: address bar only
    std::unique_ptr<BrowserSession> m_browserSession; // with m_pageScripting
    std::unique_ptr<TransferDriver> m_transferDriver;
    std::unique_ptr<TrialTransfer> m_trialTransfer;
    std::unique_ptr<ReadRunner> m_reader;
    std::unique_ptr<DefinitionSession> m_definition; // its drops end while m_reader waits
    std::unique_ptr<PrivacyGuard> m_privacy;
    std::unique_ptr<RetentionScheduler> m_retention;
    bool m_purgeInBackground = false;
    QString m_executableFolder; // empty: the running executable's
    QMutex m_autoTransferLock;
    QString m_autoTransferProblem;
    QStringList m_pendingNotes; // start-up privacy texts the window shows later
};

} // namespace zenotra
