#include "AppContext.h"
#include "CardCommand.h"
#include "CommandLine.h"
#include "ConsoleInteraction.h"
#include "PasswordCommand.h"
#include "PrivacyCommands.h"
#include "ReadCommand.h"
#include "TransferCommand.h"
#include "WindowCommand.h"

#include "acquire/ImageAcquisition.h"
#include "logging/LogCategories.h"
#include "logging/LogFile.h"
#include "privacy/PrivateFiles.h"
#include "reading/DocumentTypeDetection.h"
#include "records/RecordDatabase.h"
#include "settings/IniFile.h"
#include "settings/ProgramFolder.h"
#include "settings/SettingKeys.h"
#include "transfer/TransferCheck.h"

#include "workspace/EException.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>

#ifdef HAVE_ZENOTRA_TESSERACT
#include "TesseractEngine.h"
#endif

using namespace zenotra;

namespace {

// Starts the program headless and tells whether the window could work. Every
// problem met on the way is listed once, and any problem fails the check.
int runCheck(AppContext& app, ConsoleInteraction& console) {
    console.setCollecting(true);
    // The transfer check reads settings of its own: one write with the start-up's.
    std::optional<SettingsStore::DeferredDefaults> oneWrite(std::in_place, app.store());
    const bool started = app.start();
    const QString records = app.recordDatabaseSummary();
    const bool recordsOpen = app.recordDatabase().isConnected();
    const bool engineLoaded = app.engineLoader().loaded();
    // The transfer the settings configure, as far as it can be tried here.
    const TransferCheck::Report transfer =
        TransferCheck(app.store(), app.secrets(), app.dataModule().settings(),
                      app.workspace().panel(), &app.desktop(), app.pageScripting())
            .run();
    oneWrite.reset(); // a failure to write is among the problems
    console.setCollecting(false);

    QStringList problems = console.collected();
    for (const QString& problem : transfer.problems) {
        if (!problems.contains(problem))
            problems << problem;
    }
    if (!recordsOpen) {
        // The summary names the failure; add it unless the start-up already did.
        const QString failure = records.section(QStringLiteral(": "), 1);
        const bool named = std::any_of(problems.cbegin(), problems.cend(), [&](const QString& p) {
            return p.contains(failure) || failure.contains(p);
        });
        if (!named)
            problems << QStringLiteral("Kimlik veritabanı açılamadı: ") + failure;
    }
    if (!started && problems.isEmpty())
        problems << QStringLiteral("Başlangıç tamamlanamadı.");

    QTextStream out(stdout);
    out << "Program klasörü: " << app.store().programFolder() << Qt::endl
        << "Ayar dosyası: " << app.store().settingsFile() << Qt::endl
        << "Kimlik veritabanı: " << (recordsOpen ? records : QStringLiteral("açılamadı"))
        << Qt::endl
        << "OCR motoru: " << (engineLoaded ? app.engineSummary() : QStringLiteral("yüklü değil"))
        << Qt::endl;
    for (const QString& line : transfer.lines)
        out << line << Qt::endl;
    if (problems.isEmpty() && engineLoaded) {
        out << "Zenotra başlatılabilir." << Qt::endl;
        return ExitCode::Ok;
    }
    if (problems.isEmpty())
        problems << app.engineSummary();
    out << "Sorunlar:" << Qt::endl;
    for (qsizetype i = 0; i < problems.size(); ++i) {
        QString text = problems.at(i);
        text.replace(u'\n', QStringLiteral("\n   "));
        out << QStringLiteral("%1. ").arg(i + 1) << text << Qt::endl;
    }
    out << "Zenotra başlatılamadı; yukarıdaki " << problems.size() << " sorunu giderin."
        << Qt::endl;
    return ExitCode::Failed;
}

// The values --type accepts: the entries of the document-type chooser.
int runTypes(AppContext& app) {
    app.dataModule().reloadSettings();
    const IniFile layouts = app.store().readFile(app.dataModule().settings().kimlikTanimFile);
    QTextStream out(stdout);
    for (const QString& entry : DocumentTypeDetection::chooserEntries(layouts))
        out << entry << Qt::endl;
    return ExitCode::Ok;
}

// Shows what the engine sees in an image, for users and support staff.
int runOcr(AppContext& app, const CommandLine& line) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (line.arguments.size() != 1) {
        err << CommandLine::usage();
        return ExitCode::Usage;
    }
    app.start();
    try {
        // The same steps as a read: load, grey copy to the recognition file,
        // recognise; the words come back for the upright page.
        DocumentWorkspace& ws = app.workspace();
        ImageAcquisition& images = app.acquisition();
        try {
            images.LoadImageFile(ImageHolder::Temp, line.arguments.first());
        } catch (const EException& e) {
            RaiseUserError(QStringLiteral("Resim okunamadı. ") + e.message());
        }
        images.PrepareOcrImage();
        ws.setRecognition(RecognitionResult());
        const int orientation = orientationCode(app.engineLoader().RecognizeImage(
            images.ocrImagePath(), ws, ws.toggles(), ws.scanResolution()));
        const RecognitionResult& r = ws.recognition();
        if (line.json) {
            QJsonArray words;
            for (const SWord& w : r.SWords)
                words.append(QJsonObject{{QStringLiteral("text"), w.text},
                                         {QStringLiteral("x1"), w.x1},
                                         {QStringLiteral("y1"), w.y1},
                                         {QStringLiteral("x2"), w.x2},
                                         {QStringLiteral("y2"), w.y2}});
            const QJsonObject object{{QStringLiteral("orientation"), orientation},
                                     {QStringLiteral("text"), r.plainText},
                                     {QStringLiteral("words"), words}};
            out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        } else {
            out << "Yön kodu: " << orientation << Qt::endl
                << "--- Metin ---" << Qt::endl
                << r.plainText << "--- Kelimeler ---" << Qt::endl
                << r.debugListing;
        }
    } catch (const EException& e) {
        err << e.message() << Qt::endl;
        return ExitCode::Failed;
    }
    return ExitCode::Ok;
}

} // namespace

int main(int argc, char** argv) {
#ifdef HAVE_ZENOTRA_TESSERACT
    TesseractEngine::limitThreads(argc, argv);
#endif
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(args);
    QTextStream err(stderr);
    if (!line.error.isEmpty()) {
        err << line.error << Qt::endl << CommandLine::usage();
        return ExitCode::Usage;
    }
    if (line.command == QStringLiteral("help")) {
        QTextStream(stdout) << CommandLine::usage();
        return ExitCode::Ok;
    }
    if (line.command.isEmpty() && line.arguments.size() > 1) {
        err << CommandLine::usage();
        return ExitCode::Usage;
    }
    // The window needs the widget application; the commands run headless.
    std::unique_ptr<QCoreApplication> qapp;
    if (line.command.isEmpty()) {
        qapp = std::make_unique<QApplication>(argc, argv);
    } else if (line.command == QStringLiteral("card") ||
               line.command == QStringLiteral("purge-images") ||
               line.command == QStringLiteral("read") || line.command == QStringLiteral("check") ||
               line.command == QStringLiteral("ocr") ||
               line.command == QStringLiteral("transfer")) {
        // The card and the destruction record (written at any start-up that
        // destroys something) are painted with fonts, which need the GUI
        // application, but nothing is shown: no display is needed. (Windows'
        // own platform needs none, and is the only one built in there.)
#ifndef Q_OS_WIN
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        qapp = std::make_unique<QGuiApplication>(argc, argv);
    } else
        qapp = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zenotra"));
    // Guest data: whatever this run creates is the user's alone from the start.
    PrivateFiles::restrictNewFiles();
    const QString folder =
        ProgramFolder::resolve(line.home, QCoreApplication::applicationDirPath());
    // Logging starts before anything else is built, so that start-up and closing
    // failures are in the log too. The level is read quietly: a settings file
    // that cannot be read is reported by the command or the window itself, once.
    // Nor is it written here: the start-up writes every missing key at once.
    IniFile settings;
    settings.load(SettingsStore(folder, nullptr).settingsFile());
    const QString level = settings.value(Keys::LogLevel.sectionName(), Keys::LogLevel.keyName())
                              .value_or(Keys::LogLevel.defaultText());
    const LogFile log(folder + QStringLiteral("Config/") + LogFile::fileName(),
                      LogFile::thresholdFromText(level));
    qCInfo(lcApp) << "start:" << line.command << "in" << folder;
    if (line.command.isEmpty())
        return runWindow(folder, line);
    ConsoleInteraction console(line.yes, line.type);
    AppContext app(folder, console);
    if (line.command == QStringLiteral("check"))
        return runCheck(app, console);
    if (line.command == QStringLiteral("read"))
        return runReadCommand(app, line);
    if (line.command == QStringLiteral("ocr"))
        return runOcr(app, line);
    if (line.command == QStringLiteral("types"))
        return runTypes(app);
    if (line.command == QStringLiteral("password"))
        return runPasswordCommand(app);
    if (line.command == QStringLiteral("card"))
        return runCardCommand(app, line);
    if (line.command == QStringLiteral("transfer"))
        return runTransferCommand(app, line);
    if (line.command == QStringLiteral("purge-images"))
        return runPurgeImagesCommand(app, line);
    if (line.command == QStringLiteral("privacy-report"))
        return runPrivacyReportCommand(app, line);
    err << CommandLine::usage();
    return ExitCode::Usage;
}
