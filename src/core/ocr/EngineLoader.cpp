/*
 * Owns the path from settings to a recognised page: it turns settings into a data path and a
 * request, and turns the engine's page into a RecognitionResult. startUp runs at launch: it checks
 * that the data folder exists, loads the engine, and starts the engine log when the settings ask
 * for it. Failures are shown to the clerk and kept in m_lastFailure for summary. RecognizeImage
 * needs a loaded engine, decodes the image, recognises it, then orders the words and joins them
 * into lines. The workspace overload copies the workspace's recognition, appends to it and stores
 * it back.
 */
#include "ocr/EngineLoader.h"

#include "acquire/ImageFile.h"
#include "logging/LogCategories.h"
#include "ocr/Recognition.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace zenotra {

// On Windows a relative path counts from the program's folder rather than the working directory;
// elsewhere the text is returned as read.
QString EngineDataPath(const SettingsStore& store) {
    QString path = store.text(Keys::EngineDataPath.sectionName(), Keys::EngineDataPath.keyName(),
                              Keys::EngineDataPath.defaultText());
#ifdef Q_OS_WIN
    if (QDir::isRelativePath(path))
        return QDir(QCoreApplication::applicationDirPath()).filePath(path);
#endif
    return path;
}

EngineLoader::EngineLoader(OcrEngine* engine, SettingsStore& store)
    : m_engine(engine), m_store(store) {}

// Returns empty without reloading when the engine is already loaded. The result of load is always
// stored, so a later success clears an earlier failure text.
QString EngineLoader::LoadEngine() {
    if (!m_engine) {
        m_lastFailure = QStringLiteral("OCR motoru bu kurulumda yok");
        return m_lastFailure;
    }
    if (m_engine->isLoaded())
        return {};
    m_lastFailure = m_engine->load(EngineDataPath(m_store));
    return m_lastFailure;
}

void EngineLoader::UnloadEngine() {
    if (m_engine && m_engine->isLoaded())
        m_engine->unload();
}

void EngineLoader::startUp(Interaction& interaction) {
    // Without an engine, the messages use the fixed name.
    const QString name = m_engine ? m_engine->name() : QStringLiteral("Tesseract");
    const QString path = EngineDataPath(m_store);
    // A missing folder is reported without any attempt to load.
    if (!QFileInfo(path).exists()) {
        m_lastFailure = path + QStringLiteral(" Geçersiz Yol");
        qCWarning(lcOcr) << "engine data folder missing:" << path;
        interaction.showMessage(path + QStringLiteral(" Geçersiz Yol\nLütfen ") + name +
                                QStringLiteral(" Kurunuz veya Dosya Yolunu Düzeltiniz."));
        return;
    }
    const QString failure = LoadEngine();
    if (!failure.isEmpty()) {
        qCWarning(lcOcr) << name << "cannot load:" << failure;
        interaction.showMessage(name + QStringLiteral(" Hatası !\n") + failure);
        return;
    }
    if (m_store.flag(Keys::EngineLog.sectionName(), Keys::EngineLog.keyName(), false)) {
        const QString folder = m_store.programFolder() + QStringLiteral("/Config/");
        QDir().mkpath(folder);
        m_engine->setLogFile(QDir::cleanPath(folder + QStringLiteral("OCRLog.txt")));
    }
}

// Both profile names are read from the store on every call.
OcrRequest EngineLoader::requestFor(const Toggles& toggles, double resolution) const {
    OcrRequest request;
    request.profile = toggles.profile;
    request.fastMode = toggles.hizli;
    request.resolution = resolution;
    request.hizliProfileName =
        m_store.text(Keys::HizliProfile.sectionName(), Keys::HizliProfile.keyName(),
                     Keys::HizliProfile.defaultText());
    request.hassasProfileName =
        m_store.text(Keys::HassasProfile.sectionName(), Keys::HassasProfile.keyName(),
                     Keys::HassasProfile.defaultText());
    return request;
}

Orientation EngineLoader::RecognizeImage(const QString& imagePath, RecognitionResult& result,
                                         const OcrRequest& request) {
    if (!loaded())
        RaiseUserError(QStringLiteral("OCR motoru yüklü değil; tanıma yapılamıyor. Motorun veri "
                                      "yolunu ayarlardan düzeltip programı yeniden başlatınız."));
    // The format is detected from the file's content, not its extension.
    QImageReader reader(imagePath);
    reader.setDecideFormatFromContent(true);
    // Our own decoder takes what Qt has no plugin for (TIFF, the work file of
    // an area, where the build carries no image format plugins) and reports a
    // damaged file precisely.
    QImage image = reader.canRead() ? reader.read() : ImageFile::read(imagePath);
    if (image.isNull())
        RaiseUserError(QStringLiteral("Tanınacak resim okunamadı: ") + imagePath);
    const OcrPage page = m_engine->recognize(image, request);

    // Words are collected at the request's resolution, ordered, then joined into lines. Only the
    // joined lines are appended, while plain text and orientation replace what the result held.
    QList<SWord> words = collectWords(page.words, request.resolution);
    orderWords(words);
    const QList<SWord> lines = joinLines(words);
    result.plainText = page.plainText;
    result.SWords.append(lines);
    result.orientation = page.orientation;
    result.debugListing = debugListing(lines);
    return page.orientation;
}

Orientation EngineLoader::RecognizeImage(const QString& imagePath, DocumentWorkspace& workspace,
                                         const Toggles& toggles, double resolution) {
    // Starts from the workspace's current recognition, so earlier words stay and the new lines
    // follow them.
    RecognitionResult result = workspace.recognition();
    const Orientation orientation =
        RecognizeImage(imagePath, result, requestFor(toggles, resolution));
    workspace.setRecognition(result);
    return orientation;
}

// A load failure is reported until a later load succeeds.
QString EngineLoader::summary() const {
    if (loaded())
        return m_engine->name() + QStringLiteral(" yüklü (") + EngineDataPath(m_store) +
               QStringLiteral(")");
    if (!m_lastFailure.isEmpty())
        return QStringLiteral("yüklü değil: ") + m_lastFailure;
    return QStringLiteral("yüklü değil");
}

} // namespace zenotra
