#include "AppContext.h"

#include "AppReadingServices.h"
#include "MakeDesktop.h"

#include "acquire/ImageAcquisition.h"
#include "acquire/LockedScanner.h"
#include "acquire/Scanner.h"
#include "logging/LogCategories.h"
#include "platform/UserAccount.h"
#include "printing/RegistrationCard.h"
#include "privacy/PrivacyGuard.h"
#include "privacy/RetentionScheduler.h"
#include "reading/CardReader.h"
#include "reading/DefinitionSession.h"
#include "reading/FieldValidators.h"
#include "reading/ReadRunner.h"
#include "reading/ReadSnapshot.h"
#include "reading/ReadingDriver.h"
#include "records/DatabaseBackup.h"
#include "records/DatabaseCopier.h"
#include "records/RecordBinding.h"
#include "records/RecordDatabase.h"
#include "records/RecordTable.h"
#include "records/SearchFunctions.h"
#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "shell/GlobalHotkey.h"
#include "shell/InstanceChannel.h"
#include "support/UrlOpener.h"
#include "transfer/BrowserSession.h"
#include "transfer/Clipboard.h"
#include "transfer/Desktop.h"
#include "transfer/PageScripting.h"
#include "transfer/StoredTransferRecord.h"
#include "transfer/TransferDriver.h"
#include "transfer/TrialTransfer.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

#include <QGuiApplication>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSqlDatabase>

#include <utility>

#ifdef HAVE_ZENOTRA_SQLITE
#include "SqliteOnlineBackup.h"
#include "SqliteSearchFunctions.h"
#endif
#ifdef HAVE_ZENOTRA_LOCALSOCKET
#include "LocalSocketChannel.h"
#endif
#ifdef HAVE_ZENOTRA_XCB
#include "XcbHotkey.h"
#endif
#ifdef HAVE_ZENOTRA_WIN32
#include "Win32Hotkey.h"
#include "Win32InstanceChannel.h"
#endif
#ifdef HAVE_ZENOTRA_SANE
#include "SaneScanner.h"
#endif
#ifdef HAVE_ZENOTRA_TESSERACT
#include "TesseractEngine.h"
#endif
#ifdef HAVE_ZENOTRA_QTCLIPBOARD
#include "QtClipboard.h"
#endif
#ifdef HAVE_ZENOTRA_DEVTOOLS
#include "DevToolsPages.h"
#endif
#ifdef HAVE_ZENOTRA_DESKTOPSERVICES
#include "DesktopServicesOpener.h"
#endif

namespace zenotra {

namespace {

// A build without a desktop to hand links to opens nothing.
class NoUrlOpener : public UrlOpener {
public:
    bool open(const QUrl&) override { return false; }
};

} // namespace

void AppContext::setUrlOpener(std::unique_ptr<UrlOpener> opener) {
    m_urlOpener = std::move(opener);
}

QString AppContext::executableFolder() const {
    return m_executableFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                        : m_executableFolder;
}

AppContext::AppContext(const QString& programFolder, Interaction& interaction)
    : m_interaction(interaction, &m_workspace), m_store(programFolder, &m_interaction),
      m_dataModule(m_store, m_workspace, m_interaction) {
    m_store.setSealer([this](IniFile& settings) { m_secrets.seal(settings); });
#ifdef HAVE_ZENOTRA_TESSERACT
    m_engine = std::make_unique<TesseractEngine>();
#endif
    m_engineLoader = std::make_unique<EngineLoader>(m_engine.get(), m_store);
    m_recordDatabase = std::make_unique<RecordDatabase>(m_store, m_secrets, m_interaction);
    m_records = std::make_unique<RecordTable>(*m_recordDatabase, m_workspace, m_interaction);
    m_recordBinding = std::make_unique<RecordBinding>(*m_records, m_workspace, m_interaction,
                                                      m_dataModule.settings());
    m_registrationCard = std::make_unique<RegistrationCard>(
        m_store.programFolder(), *m_records, *m_recordBinding, m_dataModule.settings());
#ifdef HAVE_ZENOTRA_SQLITE
    m_databaseCopier = std::make_unique<SqliteOnlineBackup>();
    m_searchFunctions = std::make_unique<SqliteSearchFunctions>();
    m_recordDatabase->setSearchFunctions(m_searchFunctions.get());
    m_backup = std::make_unique<DatabaseBackup>(m_store, *m_recordDatabase, m_workspace,
                                                m_interaction, *m_databaseCopier);
#endif
#ifdef HAVE_ZENOTRA_SANE
    // The settings editor lists the sources on its own thread while a read may scan.
    m_scanner = std::make_unique<LockedScanner>(std::make_unique<SaneScanner>());
#endif
#ifdef HAVE_ZENOTRA_DESKTOPSERVICES
    m_urlOpener = std::make_unique<DesktopServicesOpener>();
#else
    m_urlOpener = std::make_unique<NoUrlOpener>();
#endif
    m_acquisition = std::make_unique<ImageAcquisition>(m_workspace, m_interaction, m_dataModule,
                                                       m_scanner.get());
    m_cardTemplates = std::make_unique<CardTemplates>();
    m_readSnapshot = std::make_unique<ReadSnapshot>(m_workspace, m_dataModule.settings());
    auto services =
        std::make_unique<AppReadingServices>(m_workspace, m_store, *m_readSnapshot, *m_acquisition,
                                             *m_engineLoader, *m_recordBinding, *m_cardTemplates);
    // The automatic transfer after a read runs on the reading thread, within the read.
    services->setTransfer([this] {
        if (!m_transferDriver->transfer()) {
            const QString problem = m_transferDriver->lastProblem();
            QMutexLocker lock(&m_autoTransferLock);
            if (!problem.isEmpty())
                m_autoTransferProblem = problem;
        }
    });
    // A re-read's old archive file goes once its record no longer names it.
    services->setArchiveRelease([this](const QString& path) {
        try {
            m_privacy->removeUnnamedImage(path);
        } catch (const std::exception&) {
            // Kept for now; the destruction command finds it when no record names it.
        }
    });
    m_readingServices = std::move(services);
    m_readingDriver = std::make_unique<ReadingDriver>(m_workspace, *m_readingServices, m_store,
                                                      *m_readSnapshot, m_interaction);
    m_desktop = makeDesktop();
    m_transferRecord =
        std::make_unique<StoredTransferRecord>(*m_records, *m_recordBinding, m_workspace);
    m_transferDriver =
        std::make_unique<TransferDriver>(m_workspace, m_store, m_dataModule.settings(), *m_desktop,
                                         *m_transferRecord, m_interaction);
#ifdef HAVE_ZENOTRA_QTCLIPBOARD
    m_clipboard = std::make_unique<QtClipboard>();
    m_transferDriver->setClipboard(m_clipboard.get());
#endif
#ifdef HAVE_ZENOTRA_DEVTOOLS
    m_pageScripting = std::make_unique<DevToolsPages>();
    m_transferDriver->setPageScripting(m_pageScripting.get());
    m_browserSession = std::make_unique<BrowserSession>(m_store, *m_pageScripting);
    m_transferDriver->setBrowserSession(m_browserSession.get());
#endif
    m_trialTransfer = std::make_unique<TrialTransfer>(*m_recordBinding, *m_transferDriver);
    m_reader = std::make_unique<ReadRunner>(*m_readingDriver, m_workspace);
    m_definition = std::make_unique<DefinitionSession>(m_workspace, m_store,
                                                       m_dataModule.settings(), m_interaction,
                                                       *m_desktop, *m_readingServices, *m_reader);
    InstallFieldValidators(m_workspace, m_dataModule.settings());
    m_privacy = std::make_unique<PrivacyGuard>(m_store, m_dataModule.settings(), *m_recordDatabase,
                                               m_workspace);

    DataModule::Steps& steps = m_dataModule.steps();
    steps.buildConnection = [this] { m_recordDatabase->buildConnection(); };
    steps.upgradeColumns = [this] { m_recordDatabase->upgradeColumns(); };
    steps.loadEngine = [this] { m_engineLoader->startUp(m_interaction); };
    steps.buildCardTemplates = [this] { m_cardTemplates->build(); };
    if (m_backup)
        steps.backup = [this] { m_backup->BackupDatabase(); };
    steps.openRecords = [this] { m_records->openRecords(); };
    steps.alterAndReopen = [this] { m_records->AlterTable(QStringLiteral("KIMLIK")); };
}

AppContext::~AppContext() {
    m_retention.reset(); // waits for a running purge
    m_reader.reset();    // ends a running read before the engine goes
    try {
        m_engineLoader->UnloadEngine();
    } catch (const std::exception&) {
        // Closing goes on whatever the engine says.
    }
}

bool AppContext::start() {
    // A first start finds every key missing: the settings file is written once
    // with all of them, not once per key.
    const SettingsStore::DeferredDefaults oneWrite(m_store);
    const bool ok = m_dataModule.DataModuleCreate();
    m_dataModule.completeSettingsFile();
    m_transferDriver->reloadMapping(m_dataModule.settings().postInfoFile);
    const QStringList notes = m_privacy->startUp(!m_purgeInBackground);
    if (m_purgeInBackground && !m_retention) {
        // The window shows its own status once it is up: the notes come again
        // when the first purge ends.
        m_pendingNotes = notes;
        startRetention();
    }
    return ok;
}

void AppContext::startRetention() {
    QString records;
    try {
        records = m_recordDatabase->connect();
    } catch (const std::exception&) {
        return; // the start-up has said why
    }
    // The purge works on a connection of its own in its own thread; its
    // batches are short, so a read saving meanwhile hardly waits.
    // The first run does all the start-up steps in the database; the daily
    // ones only the retention purge.
    m_retention = std::make_unique<RetentionScheduler>([this, records, first = true]() mutable {
        const QString name = QStringLiteral("zenotra_retention");
        QString status;
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(records, name);
            if (!db.open())
                return status;
            if (std::exchange(first, false)) {
                status = m_privacy->databaseSteps(name).join(QStringLiteral("  "));
            } else {
                const PrivacyGuard::Result result =
                    m_privacy->purge(m_privacy->retentionSelection(), name);
                if (!result.recordFile.isEmpty())
                    status = PrivacyGuard::purgedText(result);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return status;
    });
    QObject::connect(m_retention.get(), &RetentionScheduler::finished, &m_workspace,
                     [this](const QString& status) {
                         QStringList texts = std::exchange(m_pendingNotes, {});
                         if (!status.isEmpty())
                             texts << status;
                         if (!texts.isEmpty())
                             m_workspace.ShowStatus(texts.join(QStringLiteral("  ")));
                     });
    m_retention->start();
}

bool AppContext::startTransfer() {
    return m_reader->startTransfer([this] { return m_transferDriver->transfer(); });
}

QString AppContext::takeAutoTransferProblem() {
    QMutexLocker lock(&m_autoTransferLock);
    return std::exchange(m_autoTransferProblem, QString());
}

TransferRecord& AppContext::transferRecord() {
    return *m_transferRecord;
}

bool AppContext::scannerAvailable() {
    return m_scanner && !m_scanner->sources().isEmpty();
}

bool AppContext::FormCloseQuery() {
    return m_interaction.ShowQuestion(QStringLiteral("Program kapatılacak ; Emin misiniz ?"));
}

void AppContext::releaseEngine() {
    try {
        m_engineLoader->UnloadEngine();
    } catch (const EException& e) {
        m_interaction.showMessage(e.message());
    } catch (const std::exception& e) {
        m_interaction.showMessage(QString::fromUtf8(e.what()));
    }
}

std::unique_ptr<InstanceChannel> AppContext::makeInstanceChannel(const QString& windowClass,
                                                                 const QString& programFolder) {
#if defined(HAVE_ZENOTRA_WIN32)
    // Other programs on a Windows desk find the running copy by its window class.
    Q_UNUSED(programFolder);
    return std::make_unique<Win32InstanceChannel>(windowClass);
#elif defined(HAVE_ZENOTRA_LOCALSOCKET)
    // Another user who could reach the lock or the socket first would receive
    // every path handed over, or block every start.
    const QString folder = UserAccount::privateFolder(programFolder + QStringLiteral("run"));
    if (folder.isEmpty()) {
        qCWarning(lcApp) << "no folder of this user's alone for the hand-off; none is offered";
        return nullptr;
    }
    return std::make_unique<LocalSocketChannel>(windowClass, folder);
#else
    Q_UNUSED(windowClass);
    Q_UNUSED(programFolder);
    return nullptr;
#endif
}

std::unique_ptr<GlobalHotkey> AppContext::makeHotkey() {
#if defined(HAVE_ZENOTRA_WIN32)
    return std::make_unique<Win32Hotkey>();
#else
#ifdef HAVE_ZENOTRA_XCB
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        return std::make_unique<XcbHotkey>();
#endif
    return nullptr;
#endif
}

QString AppContext::recordDatabaseSummary() const {
    return m_recordDatabase->summary();
}

QString AppContext::engineSummary() const {
    return m_engineLoader->summary();
}

SampleTransfer::Outcome AppContext::sampleTransfer() {
    const SampleTransfer sample{m_store,
                                *m_desktop,
                                m_interaction,
                                m_clipboard.get(),
                                m_pageScripting.get(),
                                m_browserSession.get()};
    // On the reading thread like every transfer, so that no read or transfer
    // drives the desktop meanwhile; the runner is asked in its own thread.
    SampleTransfer::Outcome outcome;
    QSemaphore ended;
    bool started = false;
    QMetaObject::invokeMethod(
        &m_workspace,
        [&] {
            started = m_reader->run([&] { outcome = sample.run(); }, [&] { ended.release(); });
            if (!started)
                outcome.text = m_workspace.status(); // why the runner refused
        },
        Qt::BlockingQueuedConnection);
    if (!started)
        return outcome;
    ended.acquire();
    return outcome;
}

void AppContext::startWebBrowser() {
    if (!m_browserSession)
        return;
    QObject::connect(m_browserSession.get(), &BrowserSession::reported, &m_workspace,
                     [this](const QString& status) { m_workspace.ShowStatus(status); });
    // A profile of its own: the browser opens a debugging port only for one.
    m_browserSession->start(m_dataModule.settings().configFolder + QStringLiteral("Tarayici"));
}

} // namespace zenotra
