#pragma once

#include "workspace/DocumentWorkspace.h"
#include "workspace/Orientation.h"

#include <QImage>
#include <QString>

namespace zenotra {

// What the reading driver needs of the other subsystems: acquisition, recognition,
// the readers, the record store and the transfer. The application binds it to the
// real subsystems; each call works on the one document workspace and may raise
// EException, which ends the read.
class ReadingServices {
public:
    virtual ~ReadingServices() = default;

    // Acquisition and image operations.
    virtual bool ScanDocument() = 0; // into IMAGE_TEMP; false when nothing was acquired
    virtual void LoadImageFile(ImageHolder holder, const QString& path) = 0;
    virtual void CopyViewImage(ImageHolder from, ImageHolder to) = 0;
    virtual void PrepareOcrImage() = 0;       // colour copy, grey working image, recognition file
    virtual QString ocrImagePath() const = 0; // in this read's own work folder
    // Removes the work files of the read (recognition file, area images).
    virtual void removeWorkFiles() = 0;
    virtual void RotateView(ImageHolder holder, Orientation orientation) = 0;
    virtual QString SaveArchiveJpeg(ImageHolder holder) = 0; // full path of the new file
    // Removes an archive file of this read whose record could not be saved.
    virtual void removeArchiveFile(const QString& path) = 0;
    // The page as it will be archived, written for now only into the read's
    // work folder: whether it is archived at all is known once the document
    // type is. Full path of the new file.
    virtual QString SaveWorkJpeg(ImageHolder holder) { return SaveArchiveJpeg(holder); }
    // Moves a file SaveWorkJpeg wrote into the archive; its archive path.
    virtual QString moveToArchive(const QString& workFile) { return workFile; }
    // An archived image a re-read replaced, or left out of the archive for its
    // type: deleted once no saved record names it any more.
    virtual void releaseArchiveFile(const QString& path) { Q_UNUSED(path); }

    // Recognition: fills the workspace's recognition result, returns the orientation.
    virtual Orientation RecognizeImage(const QString& file) = 0;
    // Plain text of one area image (a custom document's field).
    virtual QString recognizeAreaText(const QImage& area) = 0;
    // Text and words of one area image, the word boxes in 150-dpi units from
    // the area's top-left corner; where the words are not known, the text alone.
    virtual RecognitionResult recognizeArea(const QImage& area) {
        RecognitionResult result;
        result.plainText = recognizeAreaText(area);
        return result;
    }

    // Readers.
    virtual void ShowReadPage() = 0;
    virtual bool ReadPassportZone() = 0;
    virtual bool ReadZoneByDefinition() = 0;
    virtual bool ReadIcaoZone() = 0;     // the built-in reader of every ICAO zone
    virtual double cardFrontScore() = 0; // best anchor score of the card templates
    virtual double cardBackScore() = 0;
    virtual void ReadCardFront() = 0;
    virtual void ReadCardBack() = 0;
    virtual void ReadChipCardFront() = 0; // the chip identity card's front, by its labels

    // Record store.
    // Returns a warning naming the fields stored cut; empty when all fit.
    virtual QString SaveRecord() = 0;
    virtual void ClearPanel() = 0;

    // The transfer driver.
    virtual void transferPanel() = 0;
};

} // namespace zenotra
