/*
 * Gets page images into the workspace holders and writes them out to the read's work folder or the
 * archive. ScanDocument goes from the settings to selecting the scanner source, choosing a
 * resolution, acquiring the page and then deskewing, cropping and turning it before it reaches a
 * holder. The work folder is created and locked on the first workFile call and then reused until
 * removeWorkFiles; PrepareOcrImage and SaveWorkJpeg write there, and moveToArchive carries a work
 * file into the archive. Archive names come from m_now, so an injected clock fixes them. The crop
 * and turn commands act on the On or Arka holder, chosen by the workspace's active page.
 */
#include "acquire/ImageAcquisition.h"

#include "acquire/ArchiveName.h"
#include "acquire/ImageFile.h"
#include "acquire/PageGeometry.h"
#include "acquire/Scanner.h"
#include "logging/LogCategories.h"
#include "settings/DataModule.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"
#include "workspace/FieldBoxNames.h"
#include "workspace/Interaction.h"
#include "workspace/OwnerThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

namespace zenotra {

ImageAcquisition::ImageAcquisition(DocumentWorkspace& workspace, Interaction& interaction,
                                   DataModule& data, Scanner* scanner, Clock now)
    : m_workspace(workspace), m_interaction(interaction), m_data(data), m_scanner(scanner),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })) {
    // Only raises Qt's image reader allocation limit to fit kMaxPixels at 4 bytes per pixel; a
    // limit already larger stays.
    ImageFile::allowImagesUpToPixelLimit();
}

ImageAcquisition::~ImageAcquisition() = default;

// Takes the first offered value in list order that reaches `configured`, else the last one
// offered; for example, offered {150, 300, 600} with 400 configured gives 600, and with 1200
// configured also gives 600. Dpi::effective then adjusts the chosen value.
double ImageAcquisition::chooseResolution(const QList<double>& offered, double configured) {
    double chosen = configured;
    if (!offered.isEmpty()) {
        chosen = offered.last();
        for (double value : offered) {
            if (value >= configured) {
                chosen = value;
                break;
            }
        }
    }
    return Dpi::effective(chosen);
}

bool ImageAcquisition::ScanDocument(ImageHolder holder) {
    using namespace Keys;
    const SettingsStore& store = m_data.store();
    // A build without a scanner backend (Windows, for now) reads from files only.
    if (!m_scanner)
        RaiseUserError(noScannerBackendText());
    m_workspace.ShowStatus(QStringLiteral("Kimlik Taranıyor..."));

    const QString scannerName = store.text(DefaultScanner.sectionName(), DefaultScanner.keyName(),
                                           DefaultScanner.defaultText());
    // With no scanner chosen, the settings editor opens and the status line then shows the freshly
    // reloaded choice; false still ends this scan, so the clerk starts it again.
    if (scannerName.isEmpty()) {
        m_workspace.ShowStatus(QStringLiteral("Lütfen Önce Tarayıcıyı Seçiniz"));
        m_interaction.showMessage(noScannerChosenText());
        m_interaction.openSettingsEditor();
        // The window reads the settings record in its own thread: it is
        // loaded again there, this read waiting.
        callInOwnerThread(&m_workspace, [this] { m_data.reloadSettings(); });
        m_workspace.ShowStatus(QStringLiteral("Seçili Tarayıcı : ") +
                               m_data.settings().defaultScanner + QStringLiteral(" Çözünürlük : ") +
                               QString::number(m_workspace.scanResolution()));
        return false;
    }

    const QList<ScannerSource> sources = m_scanner ? m_scanner->sources() : QList<ScannerSource>();
    if (sources.isEmpty())
        RaiseUserError(QStringLiteral("Bağlı Tarayıcı Bulunamadı!"));
    // Every source of that exact name is selected in turn: the last one wins.
    for (int i = 0; i < sources.size(); ++i)
        if (sources[i].name == scannerName)
            m_scanner->selectSource(i);
    // When no source carries the configured name, the selection stays as it was and the name
    // differs, so this catches a scanner that is not installed.
    if (m_scanner->selectedSourceName() != scannerName) {
        m_interaction.showMessage(scannerName +
                                  QStringLiteral(" Adlı Tarayıcı Yüklü Değil ! Lütfen Önce "
                                                 "Yükleyiniz."));
        return false;
    }

    m_scanner->resetParameters();
    bool numeric = false;
    double configured = store
                            .text(DefaultResolution.sectionName(), DefaultResolution.keyName(),
                                  DefaultResolution.defaultText())
                            .trimmed()
                            .toDouble(&numeric);
    if (!numeric)
        configured = 300;
    const double resolution = chooseResolution(m_scanner->offeredResolutions(), configured);
    // Kept in the workspace, where the status line reads it.
    m_workspace.setScanResolution(resolution);

    ScanRequest request;
    request.resolution = resolution;
    request.showDialog = false;
    request.detectBorder = true;
    request.deskew = true;
    const ScanResult result = m_scanner->acquire(request);
    // A reported success with no image counts as a failure too.
    if (result.outcome != ScanResult::Outcome::Acquired || result.image.isNull()) {
        // The clerk sees no page; the scanner's own words go to the log.
        if (result.outcome == ScanResult::Outcome::Cancelled)
            qCInfo(lcAcquire) << "scan from" << scannerName << "cancelled:" << result.detail;
        else
            qCWarning(lcAcquire) << "scan from" << scannerName << "failed:" << result.detail;
        return false;
    }

    QImage page = result.image;
    // Software deskew runs only when the scanner cannot do what the request asked of it; the
    // border is cropped after the deskew and before the 90-degree turn.
    if (!m_scanner->offersDeskew())
        page = PageGeometry::deskewed(page);
    page = PageGeometry::cropUniformBorder(page, qRgb(255, 255, 255));
    page = PageGeometry::turned(page, 90);
    // The image is set before fitToView so that the fit uses the new page's size.
    m_workspace.setImage(holder, page);
    m_workspace.fitToView(holder);
    return true;
}

void ImageAcquisition::LoadImageFile(ImageHolder holder, const QString& path) {
    // ImageFile::read raises on a missing, damaged or oversized file before the holder is touched.
    const QImage image = ImageFile::read(path);
    m_workspace.setImage(holder, image);
    m_workspace.fitToView(holder);
}

void ImageAcquisition::CopyViewImage(ImageHolder source, ImageHolder target) {
    // QImage shares its pixels until one side changes them.
    const QImage copy = m_workspace.image(source);
    m_workspace.setImage(target, copy);
    m_workspace.fitToView(target);
}

// The folder is made lazily on the first call and reused until removeWorkFiles. Its parent is the
// configured temp folder, else temp/ in the program folder. The "XXXXXX" template gives each read
// a unique folder name.
QString ImageAcquisition::workFile(const QString& name) {
    if (!m_workFolder) {
        QString temp = m_data.settings().tempFolder;
        if (temp.isEmpty())
            temp = m_data.store().programFolder() + QStringLiteral("temp/");
        QDir().mkpath(temp);
        auto folder =
            std::make_unique<QTemporaryDir>(QDir(temp).filePath(QStringLiteral("okuma-XXXXXX")));
        if (!folder->isValid())
            RaiseUserError(QStringLiteral("Okuma için geçici klasör oluşturulamadı: %1 (%2)")
                               .arg(QDir::toNativeSeparators(temp), folder->errorString()));
        // Held while the read lives: the next start removes a folder whose
        // lock no live process holds (a killed read's page images), and only
        // such a folder.
        auto lock = std::make_unique<QLockFile>(folder->filePath(readLockName()));
        // A stale time of 0 turns off age-based staleness, so the lock counts as stale only when
        // its owning process is gone.
        lock->setStaleLockTime(0);
        // tryLock(0) does not wait; on failure the raise destroys both local objects, and
        // QTemporaryDir removes the folder it just made.
        if (!lock->tryLock(0))
            RaiseUserError(QStringLiteral("Okuma için geçici klasör oluşturulamadı: %1")
                               .arg(QDir::toNativeSeparators(folder->path())));
        // The members are set only once both the folder and the lock exist, so a failed attempt
        // leaves m_workFolder null and the next call tries again.
        m_workFolder = std::move(folder);
        m_workLock = std::move(lock);
    }
    return m_workFolder->filePath(name);
}

void ImageAcquisition::removeWorkFiles() {
    // The lock is released first, so its own file is unlocked and removed before the folder and
    // its contents are deleted.
    m_workLock.reset();
    m_workFolder.reset();
}

QString ImageAcquisition::readLockName() {
    return QStringLiteral("okuma.kilit");
}

QString ImageAcquisition::ocrImagePath() {
    return workFile(QStringLiteral("LastOCRImage"));
}

void ImageAcquisition::PrepareOcrImage() {
    const QImage working = m_workspace.image(ImageHolder::Temp);
    if (working.isNull())
        RaiseUserError(
            QStringLiteral("Tanınacak resim yok; önce bir resim tarayın ya da yükleyin."));
    const QImage grey = working.format() == QImage::Format_Grayscale8
                            ? working
                            : working.convertToFormat(QImage::Format_Grayscale8);
    const QString path = ocrImagePath();
    // Past a 300-dpi A4 page's pixels recognition gains nothing but time and
    // memory; a 600-dpi page is read from a copy of half its size.
    constexpr qint64 kRecognitionPixels = 9'000'000;
    const qint64 pixels = qint64(grey.width()) * grey.height();
    int divisor = 1;
    // A 600-dpi A4 page of about 4960 by 7016 pixels (34.8 million) exceeds 9 million, but not 9
    // million times 2 squared (36 million), so the divisor is 2; a 300-dpi page of 8.7 million
    // pixels keeps 1.
    while (pixels > kRecognitionPixels * divisor * divisor)
        ++divisor;
    // Written before the holders change, so that a failed write leaves them as
    // they were.
    ImageFile::replace(divisor == 1 ? grey
                                    : grey.scaled(grey.width() / divisor, grey.height() / divisor,
                                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                       path, QStringLiteral("jpg"));
    // Recorded only after the write succeeded, so the divisor always matches the file on disk.
    m_ocrDivisor = divisor;
    // The colour original must be copied into Orjinal before the next line turns Temp grey.
    CopyViewImage(ImageHolder::Temp, ImageHolder::Orjinal);
    m_workspace.setImage(ImageHolder::Temp, grey);
}

QString ImageAcquisition::archiveFolder() const {
    const QString configured = m_data.settings().archiveFolder;
    return configured.isEmpty() ? m_data.store().programFolder() + QStringLiteral("Archive/")
                                : configured;
}

QString ImageAcquisition::SaveArchiveJpeg(ImageHolder holder) {
    const QImage image = m_workspace.image(holder);
    if (image.isNull())
        RaiseUserError(QStringLiteral("Arşivlenecek resim yok."));
    const QByteArray jpeg = ImageFile::encode(image, QStringLiteral("jpg"));
    // writeUnique appends "_2", "_3" and so on when the clock's base name is already taken in the
    // folder.
    return ImageFile::writeUnique(jpeg, archiveFolder(), ArchiveName::baseName(m_now()),
                                  QStringLiteral(".jpg"));
}

QString ImageAcquisition::SaveWorkJpeg(ImageHolder holder) {
    const QImage image = m_workspace.image(holder);
    if (image.isNull())
        RaiseUserError(QStringLiteral("Arşivlenecek resim yok."));
    // The counter is incremented before use, so the first page is Sayfa1.jpg; later pages never
    // reuse a name within one folder.
    QString path = workFile(QStringLiteral("Sayfa%1.jpg").arg(++m_workPages));
    ImageFile::replace(image, path, QStringLiteral("jpg"));
    return path;
}

QString ImageAcquisition::moveToArchive(const QString& workFile) {
    QFile file(workFile);
    if (!file.open(QIODevice::ReadOnly))
        RaiseUserError(QStringLiteral("Arşivlenecek resim okunamadı: ") + file.errorString());
    // The bytes are copied as they are, without decoding and encoding again. The work file is
    // removed only after writeUnique returns, so a failed archive write keeps it.
    QString archived = ImageFile::writeUnique(
        file.readAll(), archiveFolder(), ArchiveName::baseName(m_now()), QStringLiteral(".jpg"));
    file.close();
    file.remove();
    return archived;
}

void ImageAcquisition::removeArchiveFile(const QString& path) {
    // A file that is already gone is no error; only an existing file that cannot be removed
    // raises.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        RaiseUserError(QStringLiteral("Arşiv dosyası silinemedi: ") +
                       QDir::toNativeSeparators(path));
}

void ImageAcquisition::RotateView(ImageHolder holder, Orientation orientation) {
    if (orientation == Orientation::Upright)
        return;
    m_workspace.setImage(
        holder, PageGeometry::turned(m_workspace.image(holder), uprightTurnDegrees(orientation)));
}

void ImageAcquisition::cropActiveView() {
    const bool front = m_workspace.activePage() == SidePage::Front;
    const ImageHolder view = front ? ImageHolder::On : ImageHolder::Arka;
    const QRect selection = front ? m_workspace.frontSelection() : m_workspace.backSelection();
    const QImage image = m_workspace.image(view);
    if (image.isNull())
        RaiseUserError(QStringLiteral("Kırpılacak resim yok."));
    // normalized() turns a drag from bottom right to top left into a positive rectangle, and the
    // intersection drops any part lying outside the image.
    const QRect area = selection.normalized() & image.rect();
    if (area.isEmpty())
        RaiseUserError(QStringLiteral("Lütfen önce resmin üzerinde kırpılacak alanı fare ile "
                                      "seçiniz."));
    const QImage cropped = image.copy(area);
    const QString file = m_workspace.panel().text(front ? Box::EDIT_ONYUZ : Box::EDIT_ARKAYUZ);
    // A view not yet archived has no file to replace; only the view changes.
    if (!file.isEmpty())
        ImageFile::replace(cropped, file);
    if (front)
        m_workspace.setFrontSelection(QRect());
    else
        m_workspace.setBackSelection(QRect());
    // The translation maps the cropped pixels back to their place in the uncropped image: with the
    // area at (100, 50), the cropped point (0, 0) was (100, 50).
    m_workspace.setImage(view, cropped, QTransform::fromTranslate(area.left(), area.top()));
}

void ImageAcquisition::turnActiveView() {
    const ImageHolder view =
        m_workspace.activePage() == SidePage::Front ? ImageHolder::On : ImageHolder::Arka;
    const QImage before = m_workspace.image(view);
    const QImage after = PageGeometry::turned(before, 90);
    // The way back from the turned pixels to those before the turn.
    const QTransform turn =
        QImage::trueMatrix(QTransform().rotate(-90), before.width(), before.height());
    m_workspace.setImage(view, after, turn.inverted());
}

void ImageAcquisition::fitViews() {
    m_workspace.fitToView(ImageHolder::On);
    m_workspace.fitToView(ImageHolder::Arka);
}

} // namespace zenotra
