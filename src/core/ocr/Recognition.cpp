#include "ocr/Recognition.h"

#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <utility>

int scaleTo150(int pixels, int resolution) {
    const long long den = resolution == 0 ? 150 : resolution;
    const long long num = static_cast<long long>(pixels) * 150;
    // Floor division, then round the remainder half to even.
    long long q = num / den;
    long long r = num % den;
    if (r != 0 && ((r < 0) != (den < 0))) {
        --q;
        r += den;
    }
    const long long twice = 2 * r;
    const long long absDen = den < 0 ? -den : den;
    if (twice > absDen || (twice == absDen && (q % 2 != 0)))
        ++q;
    return static_cast<int>(q);
}

QList<SWord> collectWords(const QList<OcrWord>& words, int resolution) {
    QList<SWord> out;
    out.reserve(words.size());
    for (const OcrWord& w : words) {
        // Right and bottom are the last pixel covered, as character boxes report.
        out.append(SWord{w.text, scaleTo150(w.box.left(), resolution),
                         scaleTo150(w.box.top(), resolution), scaleTo150(w.box.right(), resolution),
                         scaleTo150(w.box.bottom(), resolution)});
    }
    return out;
}

void orderWords(QList<SWord>& words) {
    // An exchange takes effect at once: later comparisons for the same i use
    // the word that moved in.
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            const SWord& a = words.at(i);
            const SWord& b = words.at(j);
            if (b.y1 < a.y1 - 15 || (std::abs(b.y1 - a.y1) < 15 && b.x1 < a.x1 + 5))
                words.swapItemsAt(i, j);
        }
    }
}

QList<SWord> joinLines(const QList<SWord>& ordered) {
    QList<SWord> out;
    for (const SWord& w : ordered) {
        if (!out.isEmpty()) {
            SWord& last = out.last();
            if (std::abs(w.y1 - last.y1) < 10 && std::abs(w.y2 - last.y2) < 10 &&
                std::abs(w.x1 - last.x2) < 30) {
                last.text += QLatin1Char(' ') + w.text;
                last.x2 = w.x2;
                last.y1 = std::min(last.y1, w.y1);
                last.y2 = std::max(last.y2, w.y2);
                continue;
            }
        }
        out.append(w);
    }
    return out;
}

QString debugListing(const QList<SWord>& words) {
    QString text;
    int n = 0;
    for (const SWord& w : words) {
        ++n;
        text += QStringLiteral("%1. %2\n[%3 %4 %5 %6]\n\n")
                    .arg(n)
                    .arg(w.text)
                    .arg(w.x1)
                    .arg(w.y1)
                    .arg(w.x2)
                    .arg(w.y2);
    }
    text += QStringLiteral("###############\n");
    return text;
}

QString EngineDataPath(const SettingsStore& store) {
    return store.text(Keys::EngineDataPath.sectionName(), Keys::EngineDataPath.keyName(),
                      Keys::EngineDataPath.defaultText());
}

EngineLoader::EngineLoader(OcrEngine* engine, SettingsStore& store)
    : m_engine(engine), m_store(store) {}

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
    const QString name = m_engine ? m_engine->name() : QStringLiteral("Tesseract");
    const QString path = EngineDataPath(m_store);
    if (!QFileInfo(path).exists()) {
        m_lastFailure = path + QStringLiteral(" Geçersiz Yol");
        interaction.showMessage(path + QStringLiteral(" Geçersiz Yol #13#10 Lütfen ") + name +
                                QStringLiteral(" Kurunuz veya Dosya Yolunu Düzeltiniz."));
        return;
    }
    const QString failure = LoadEngine();
    if (!failure.isEmpty()) {
        interaction.showMessage(name + QStringLiteral(" Hatası !\n\r") + failure);
        return;
    }
    if (m_store.flag(Keys::EngineLog.sectionName(), Keys::EngineLog.keyName(), false)) {
        const QString folder = m_store.programFolder() + QStringLiteral("/Config/");
        QDir().mkpath(folder);
        m_engine->setLogFile(QDir::cleanPath(folder + QStringLiteral("OCRLog.txt")));
    }
}

OcrRequest EngineLoader::requestFor(const DocumentWorkspace& workspace, int resolution) const {
    OcrRequest request;
    request.profile = workspace.toggles().profile;
    request.fastMode = workspace.toggles().hizli;
    request.resolution = resolution;
    request.hizliProfileName =
        m_store.text(Keys::HizliProfile.sectionName(), Keys::HizliProfile.keyName(),
                     Keys::HizliProfile.defaultText());
    request.hassasProfileName =
        m_store.text(Keys::HassasProfile.sectionName(), Keys::HassasProfile.keyName(),
                     Keys::HassasProfile.defaultText());
    return request;
}

int EngineLoader::RecognizeImage(const QString& imagePath, RecognitionResult& result,
                                 const OcrRequest& request) {
    if (!loaded())
        RaiseUserError(QStringLiteral("OCR motoru yüklü değil; tanıma yapılamıyor. Motorun veri "
                                      "yolunu ayarlardan düzeltip programı yeniden başlatınız."));
    QImageReader reader(imagePath);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        RaiseUserError(QStringLiteral("Tanınacak resim okunamadı: ") + imagePath);
    const OcrPage page = m_engine->recognise(image, request);

    QList<SWord> words = collectWords(page.words, request.resolution);
    orderWords(words);
    const QList<SWord> lines = joinLines(words);
    result.plainText = page.plainText;
    result.SWords.append(lines);
    result.orientation = page.orientation;
    result.debugListing = debugListing(lines);
    return page.orientation;
}

int EngineLoader::RecognizeImage(const QString& imagePath, DocumentWorkspace& workspace,
                                 int resolution) {
    return RecognizeImage(imagePath, workspace.recognition, requestFor(workspace, resolution));
}

QString EngineLoader::summary() const {
    if (loaded())
        return m_engine->name() + QStringLiteral(" yüklü (") + EngineDataPath(m_store) +
               QStringLiteral(")");
    if (!m_lastFailure.isEmpty())
        return QStringLiteral("yüklü değil: ") + m_lastFailure;
    return QStringLiteral("yüklü değil");
}
