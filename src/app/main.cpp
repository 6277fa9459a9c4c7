#include "AppContext.h"
#include "CommandLine.h"
#include "ConsoleInteraction.h"
#include "ReadCommand.h"

#include "acquire/ImageAcquisition.h"
#include "logging/LogCategories.h"
#include "logging/LogFile.h"
#include "settings/ProgramFolder.h"
#include "settings/SettingKeys.h"

#include "workspace/EException.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#ifdef HAVE_ZENOTRA_TESSERACT
#include "TesseractEngine.h"
#endif

namespace {

int runCheck(AppContext& app) {
    const bool started = app.start();
    QTextStream out(stdout);
    out << "Program klasörü: " << app.store().programFolder() << Qt::endl
        << "Ayar dosyası: " << app.store().settingsFile() << Qt::endl
        << "Kimlik veritabanı: " << app.recordDatabaseSummary() << Qt::endl
        << "OCR motoru: " << app.engineSummary() << Qt::endl
        << (started ? "Zenotra başlatılabilir." : "Zenotra başlatılamadı.") << Qt::endl;
    return started ? 0 : 1;
}

// Shows what the engine sees in an image, for users and support staff.
int runOcr(AppContext& app, const CommandLine& line) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (line.arguments.size() != 1) {
        err << CommandLine::usage();
        return 2;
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
        ws.recognition.clear();
        const int orientation =
            app.engineLoader().RecognizeImage(images.ocrImagePath(), ws, int(ws.scanResolution));
        const RecognitionResult& r = ws.recognition;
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
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
#ifdef HAVE_ZENOTRA_TESSERACT
    TesseractEngine::limitThreads(argc, argv);
#endif
    QCoreApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zenotra"));
    const CommandLine line = CommandLine::parse(QCoreApplication::arguments().mid(1));
    QTextStream err(stderr);
    if (!line.error.isEmpty()) {
        err << line.error << Qt::endl << CommandLine::usage();
        return 2;
    }
    ConsoleInteraction console(line.yes, line.type);
    const QString folder =
        ProgramFolder::resolve(line.home, QCoreApplication::applicationDirPath());
    // Logging starts before anything else is built, so that start-up and closing
    // failures are in the log too.
    const QString level = SettingsStore(folder, &console)
                              .text(Keys::LogLevel.sectionName(), Keys::LogLevel.keyName(),
                                    Keys::LogLevel.defaultText());
    const LogFile log(folder + QStringLiteral("Config/") + LogFile::fileName(),
                      LogFile::thresholdFromText(level));
    qCInfo(lcApp) << "start:" << line.command << "in" << folder;
    AppContext app(folder, console);
    if (line.command == QStringLiteral("check"))
        return runCheck(app);
    if (line.command == QStringLiteral("read"))
        return runReadCommand(app, line);
    if (line.command == QStringLiteral("ocr"))
        return runOcr(app, line);
    err << CommandLine::usage();
    return 2;
}
