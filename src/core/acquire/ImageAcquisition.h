#pragma once

#include "workspace/DocumentWorkspace.h"
#include "workspace/Orientation.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
class QTemporaryDir;

namespace zenotra {

class DataModule;
class Interaction;
class Scanner;

// Gets document images into the workspace and keeps them: scanning, image
// files, the image steps of a read, the JPEG archive and the view commands.
// Errors that end an operation raise EException; the workspace is then as it
// was before the call.
class ImageAcquisition {
public:
    using Clock = std::function<QDateTime()>; // local date and time

    // `scanner` may be null: then no scanner is connected. `now` defaults to
    // the local clock.
    ImageAcquisition(DocumentWorkspace& workspace, Interaction& interaction, DataModule& data,
                     Scanner* scanner, Clock now = {});
    ~ImageAcquisition();

    // Acquires one page from the scanner named in [Common] "Default Scanner"
    // into `holder`, its white border cropped and turned by 90 degrees; true
    // when a page arrived. False, after telling the clerk, when no scanner is
    // chosen or the chosen one is not installed; false silently when the scan
    // was cancelled or failed; raises "Bağlı Tarayıcı Bulunamadı!" when there
    // is no scanner at all.
    bool ScanDocument(ImageHolder holder);
    // Loads an image file into `holder`, the format chosen by its extension.
    void LoadImageFile(ImageHolder holder, const QString& path);
    // `target` gets a copy of `source`'s image, fitted to its view.
    void CopyViewImage(ImageHolder source, ImageHolder target);
    // IMAGE_TEMP is copied into IMAGE_ORJINAL, turned grey and written as JPEG
    // to the recognition file (LastOCRImage, no extension) in this read's own
    // work folder under temp/.
    void PrepareOcrImage();
    // Writes the holder's image as JPEG under a new archive name; returns the
    // full path.
    QString SaveArchiveJpeg(ImageHolder holder);
    // Writes the holder's image as JPEG into the read's work folder (see
    // workFile); returns the full path.
    QString SaveWorkJpeg(ImageHolder holder);
    // Copies a file of the work folder into the archive under a new archive
    // name and removes it; returns the archive path.
    QString moveToArchive(const QString& workFile);
    // Removes a file SaveArchiveJpeg wrote (its record could not be saved).
    void removeArchiveFile(const QString& path);
    // Orientation code 1 turns by +90 degrees (counter-clockwise), 2 by -90, 3 by
    // 180; other codes leave the image as it is.
    void RotateView(ImageHolder holder, Orientation orientation);

    // "Resmi Kırp": crops the active side's view to its selection and writes
    // the result over the file in that side's path box (when there is one).
    void cropActiveView();
    // "Resmi Döndür": turns the active side's view by 90 degrees; no file changes.
    void turnActiveView();
    // "Ekrana Sığdır": fits the front and back views.
    void fitViews();

    // The first offered resolution at least `configured`, else the last offered;
    // `configured` when nothing is offered; 150 in place of 0.
    static double chooseResolution(const QList<double>& offered, double configured);

    // What a scan says in a build without a scanner backend.
    // F2 with no scanner chosen: the settings editor opens next; the second
    // line shows the way that needs no scanner.
    static QString noScannerChosenText() {
        return QStringLiteral("Lütfen Önce Tarayıcıyı Seçiniz\nTarayıcı olmadan okumak için "
                              "\"Dosyadan Seç\" düğmesine basıp resim dosyasını seçebilirsiniz.");
    }
    static QString noScannerBackendText() {
        return QStringLiteral(
            "Bu kurulumda tarayıcı desteği yok; resmi \"Dosyadan Seç\" ile açınız.");
    }

    // The recognition file PrepareOcrImage writes.
    QString ocrImagePath();
    // The recognition file holds the working image shrunk by this whole
    // divisor (1 for all but very large pages): recognition needs no more
    // pixels than a 300-dpi A4 page has. Recognise it at the scan resolution
    // divided alike, so that word boxes keep their 150-dpi units.
    int ocrImageDivisor() const { return m_ocrDivisor; }
    // A file called `name` in the work folder of the running read: each read
    // (and each program working on one program folder) has its own, so that
    // two reads never share a work file. Raises EException when the folder
    // cannot be made.
    QString workFile(const QString& name);
    // Removes the running read's work folder and everything in it.
    void removeWorkFiles();
    // The lock file a read holds in its work folder ("okuma-…") while it lives.
    static QString readLockName();

private:
    QString archiveFolder() const;

    DocumentWorkspace& m_workspace;
    Interaction& m_interaction;
    DataModule& m_data;
    Scanner* m_scanner;
    Clock m_now;
    std::unique_ptr<QTemporaryDir> m_workFolder;
    std::unique_ptr<QLockFile> m_workLock; // held in m_workFolder while the read lives
    int m_ocrDivisor = 1;
    int m_workPages = 0;
};

} // namespace zenotra
