/*
 * Fulfils the reading services a read calls. Image steps go to the acquisition subsystem,
 * recognition goes to the engine loader, and page, zone and card reading go to free functions that
 * share the ReaderContext built in the constructor. Saving the record, clearing the panel and
 * releasing an archive file are run on the workspace's owner thread through callInOwnerThread, so
 * a read on a worker waits for them there. Transfer and archive release run callbacks installed
 * later with setTransfer and setArchiveRelease; until then those two calls do nothing.
 */
#include "AppReadingServices.h"

#include "acquire/ImageAcquisition.h"
#include "acquire/ImageFile.h"
#include "ocr/EngineLoader.h"
#include "reading/CardReader.h"
#include "reading/ChipCardReader.h"
#include "reading/ReadPage.h"
#include "reading/ReadSnapshot.h"
#include "reading/Score.h"
#include "reading/ZoneReader.h"
#include "records/RecordBinding.h"
#include "settings/Settings.h"
#include "workspace/EException.h"
#include "workspace/OwnerThread.h"

namespace zenotra {

// The reader context receives the snapshot's settings and a callback to this object's ClearPanel,
// so a reader that clears the panel also goes through the owner thread rather than touching the
// record binding directly.
AppReadingServices::AppReadingServices(DocumentWorkspace& workspace, const SettingsStore& store,
                                       const ReadSnapshot& snapshot, ImageAcquisition& acquisition,
                                       EngineLoader& engine, RecordBinding& records,
                                       const CardTemplates& cardTemplates)
    : m_workspace(workspace), m_snapshot(snapshot), m_acquisition(acquisition), m_engine(engine),
      m_records(records),
      m_cardTemplates(cardTemplates), m_readers{workspace, store, snapshot.settings(),
                                                [this] { ClearPanel(); }} {}

bool AppReadingServices::ScanDocument() {
    // A scan always lands in the Temp holder; the driver copies it elsewhere with CopyViewImage
    // when it needs to.
    return m_acquisition.ScanDocument(ImageHolder::Temp);
}

void AppReadingServices::LoadImageFile(ImageHolder holder, const QString& path) {
    m_acquisition.LoadImageFile(holder, path);
}

void AppReadingServices::CopyViewImage(ImageHolder from, ImageHolder to) {
    m_acquisition.CopyViewImage(from, to);
}

void AppReadingServices::PrepareOcrImage() {
    m_acquisition.PrepareOcrImage();
}

QString AppReadingServices::ocrImagePath() const {
    return m_acquisition.ocrImagePath();
}

void AppReadingServices::removeWorkFiles() {
    m_acquisition.removeWorkFiles();
}

void AppReadingServices::RotateView(ImageHolder holder, Orientation orientation) {
    m_acquisition.RotateView(holder, orientation);
}

QString AppReadingServices::SaveArchiveJpeg(ImageHolder holder) {
    return m_acquisition.SaveArchiveJpeg(holder);
}

QString AppReadingServices::SaveWorkJpeg(ImageHolder holder) {
    return m_acquisition.SaveWorkJpeg(holder);
}

QString AppReadingServices::moveToArchive(const QString& workFile) {
    return m_acquisition.moveToArchive(workFile);
}

void AppReadingServices::removeArchiveFile(const QString& path) {
    m_acquisition.removeArchiveFile(path);
}

// The scan resolution is divided by the acquisition's divisor only when the file is the prepared
// OCR image; any other file is recognised at the full scan resolution. For example, 300 with a
// divisor of 2 gives 150 for the OCR image and 300 for any other file. The toggles are taken from
// the snapshot at each call.
Orientation AppReadingServices::RecognizeImage(const QString& file) {
    const double resolution =
        m_workspace.scanResolution() /
        (file == m_acquisition.ocrImagePath() ? m_acquisition.ocrImageDivisor() : 1);
    return m_engine.RecognizeImage(file, m_workspace, m_snapshot.toggles(), resolution);
}

QString AppReadingServices::recognizeAreaText(const QImage& area) {
    return recognizeArea(area).plainText;
}

// The same file name in the work folder is used for every area, so each selection replaces the
// previous one. The request carries only the scan resolution, with no divisor applied, and the
// whole result is returned; recognizeAreaText keeps only its plain text.
RecognitionResult AppReadingServices::recognizeArea(const QImage& area) {
    // The area goes through a file, as every recognition does, in the work
    // folder of this read.
    const QString file = m_acquisition.workFile(QStringLiteral("selection.tiff"));
    ImageFile::replace(area, file, QStringLiteral("tiff"));
    RecognitionResult result;
    OcrRequest request;
    request.resolution = m_workspace.scanResolution();
    m_engine.RecognizeImage(file, result, request);
    return result;
}

void AppReadingServices::ShowReadPage() {
    zenotra::ShowReadPage(m_readers);
}

bool AppReadingServices::ReadPassportZone() {
    return zenotra::ReadPassportZone(m_readers);
}

bool AppReadingServices::ReadZoneByDefinition() {
    return zenotra::ReadZoneByDefinition(m_readers);
}

bool AppReadingServices::ReadIcaoZone() {
    return zenotra::ReadIcaoZone(m_readers);
}

// Both scores search the words of the workspace's current recognition, so they mean something only
// after RecognizeImage has filled it for the page. Each score is that of the best anchor of the
// front or back template.
double AppReadingServices::cardFrontScore() {
    return FindBestAnchor(m_cardTemplates.front(), m_workspace.recognition().SWords).score;
}

double AppReadingServices::cardBackScore() {
    return FindBestAnchor(m_cardTemplates.back(), m_workspace.recognition().SWords).score;
}

void AppReadingServices::ReadCardFront() {
    zenotra::ReadCardFront(m_readers, m_cardTemplates);
}

void AppReadingServices::ReadCardBack() {
    zenotra::ReadCardBack(m_readers, m_cardTemplates);
}

void AppReadingServices::ReadChipCardFront() {
    zenotra::ReadChipCardFront(m_readers);
}

// The record database is used from the thread that opened it (Qt SQL connections
// belong to one thread): the window's, where the workspace and the record list
// live. A read on its worker waits there for the short save.
QString AppReadingServices::SaveRecord() {
    return callInOwnerThread(&m_workspace, [this] { return m_records.SaveRecord(); });
}

void AppReadingServices::ClearPanel() {
    // The reader context calls this too, so every panel clear, from the driver or from a reader,
    // runs on the owner thread.
    callInOwnerThread(&m_workspace, [this] { m_records.ClearPanel(); });
}

// Without a release callback this does nothing. The path is captured by reference, which holds
// only while the caller waits for the lambda to finish, as it does for the save.
void AppReadingServices::releaseArchiveFile(const QString& path) {
    // It asks the record database, whose connection is the window's.
    if (m_release)
        callInOwnerThread(&m_workspace, [this, &path] { m_release(path); });
}

// Unlike the calls above, the transfer callback runs on the calling thread. It is empty until
// setTransfer, and then nothing happens.
void AppReadingServices::transferPanel() {
    if (m_transfer)
        m_transfer();
}

} // namespace zenotra
