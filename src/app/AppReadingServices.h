/*
 * Declares the ReadingServices implementation that the reading driver calls. It keeps references
 * to the workspace, snapshot, acquisition, engine loader, record binding and card templates, so
 * all of these must outlive it. It also owns a ReaderContext and two optional callbacks that the
 * composition code installs after construction.
 */
#pragma once

#include "reading/ReaderContext.h"
#include "reading/ReadingServices.h"

#include <functional>

namespace zenotra {

class CardTemplates;
class EngineLoader;
class ImageAcquisition;
class ReadSnapshot;
class RecordBinding;
class SettingsStore;

// Binds the reading driver to the real subsystems. What a read does reads the
// toggles and settings of the read's snapshot.
class AppReadingServices : public ReadingServices {
public:
    // Every argument is kept by reference except the store, which goes only into the reader
    // context along with the snapshot's settings.
    AppReadingServices(DocumentWorkspace& workspace, const SettingsStore& store,
                       const ReadSnapshot& snapshot, ImageAcquisition& acquisition,
                       EngineLoader& engine, RecordBinding& records,
                       const CardTemplates& cardTemplates);

    bool ScanDocument() override;
    void LoadImageFile(ImageHolder holder, const QString& path) override;
    void CopyViewImage(ImageHolder from, ImageHolder to) override;
    void PrepareOcrImage() override;
    QString ocrImagePath() const override;
    void removeWorkFiles() override;
    void RotateView(ImageHolder holder, Orientation orientation) override;
    QString SaveArchiveJpeg(ImageHolder holder) override;
    void removeArchiveFile(const QString& path) override;
    QString SaveWorkJpeg(ImageHolder holder) override;
    QString moveToArchive(const QString& workFile) override;
    Orientation RecognizeImage(const QString& file) override;
    QString recognizeAreaText(const QImage& area) override;
    RecognitionResult recognizeArea(const QImage& area) override;
    void ShowReadPage() override;
    bool ReadPassportZone() override;
    bool ReadZoneByDefinition() override;
    bool ReadIcaoZone() override;
    double cardFrontScore() override;
    double cardBackScore() override;
    void ReadCardFront() override;
    void ReadCardBack() override;
    void ReadChipCardFront() override;
    QString SaveRecord() override;
    void ClearPanel() override;
    void transferPanel() override;
    void releaseArchiveFile(const QString& path) override;
    // What transferPanel runs: the transfer driver.
    void setTransfer(std::function<void()> transfer) { m_transfer = std::move(transfer); }
    // What releaseArchiveFile runs, in the window's thread: the privacy guard.
    void setArchiveRelease(std::function<void(const QString&)> release) {
        m_release = std::move(release);
    }

private:
    DocumentWorkspace& m_workspace;
    // Its toggles are read anew at each RecognizeImage call rather than copied at construction.
    const ReadSnapshot& m_snapshot;
    ImageAcquisition& m_acquisition;
    EngineLoader& m_engine;
    RecordBinding& m_records;
    const CardTemplates& m_cardTemplates;
    // Built once in the constructor and shared by every page, zone and card read; it carries the
    // callback to ClearPanel.
    ReaderContext m_readers;
    // Empty until setTransfer is called; transferPanel checks it before running it.
    std::function<void()> m_transfer;
    // Empty until setArchiveRelease is called; releaseArchiveFile then does nothing.
    std::function<void(const QString&)> m_release;
};

} // namespace zenotra
