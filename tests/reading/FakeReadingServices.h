/*
 * A scripted ReadingServices for driver tests. Most overrides record their name, with arguments
 * where they matter, in calls, and answer from public fields the test sets beforehand. Scanning
 * and loading put a blank 200x100 white image into the workspace's Temp holder, and
 * PrepareOcrImage copies Temp to Orjinal. Recognition pushes the text and words of page into the
 * workspace, and the reader calls write a surname into the panel through fill when readerFills is
 * set. Recorded calls go through step, which fires onStep and then raises a user error when the
 * name starts with failAt.
 */
#pragma once

#include "RecognitionSetters.h"
#include "reading/ReadingServices.h"
#include "workspace/EException.h"

#include <QStringList>

#include <functional>

namespace zenotra {

// Records every call the driver makes and answers from fields the test sets.
class FakeReadingServices : public ReadingServices {
public:
    explicit FakeReadingServices(DocumentWorkspace& ws) : m_ws(ws) {}

    // Kept in call order. Holders and orientations appear inside the names, holders as their
    // integer values.
    QStringList calls;
    bool scanResult = true;
    RecognitionResult page; // what recognition delivers
    Orientation orientation = Orientation::Upright;
    bool passportZone = false;
    bool icaoZone = false;   // the built-in reader finds a zone
    QString readNote;        // what that reader notes for the clerk
    bool readerFills = true; // the readers put a field into the panel
    double frontScore = 0;
    double backScore = 0;
    // Matched as a prefix, so "ReadZoneByDefinition" fails that step whatever document type name
    // follows. Empty means no call fails.
    QString failAt; // a call name that raises an error
    std::function<void()> onSave;
    std::function<void(const QString&)> onStep; // after each recorded call
    QString saveWarning;                        // what SaveRecord says of values stored cut
    std::function<QString(const QImage&)> areaText;
    // Incremented before use, so the first archive path ends in kimlik1.jpg and the second in
    // kimlik2.jpg.
    int archiveCount = 0;
    // Counted rather than recorded in calls, so it never triggers onStep or failAt.
    int workFilesRemoved = 0;

    bool ScanDocument() override {
        step("ScanDocument");
        // The image is placed only on a successful scan, so a failed scan leaves Temp as it was.
        if (scanResult)
            m_ws.setImage(ImageHolder::Temp, image());
        return scanResult;
    }
    void LoadImageFile(ImageHolder, const QString& path) override {
        step("LoadImageFile " + QFileInfoName(path));
        m_ws.setImage(ImageHolder::Temp, image());
    }
    void CopyViewImage(ImageHolder from, ImageHolder to) override {
        step(QStringLiteral("CopyViewImage %1>%2").arg(int(from)).arg(int(to)));
        // The target holder receives whatever the source holder currently has, including an empty
        // image.
        m_ws.setImage(to, m_ws.image(from));
    }
    void PrepareOcrImage() override {
        step("PrepareOcrImage");
        m_ws.setImage(ImageHolder::Orjinal, m_ws.image(ImageHolder::Temp));
    }
    QString ocrImagePath() const override { return QStringLiteral("/tmp/LastOCRImage"); }
    void removeWorkFiles() override { ++workFilesRemoved; }
    void RotateView(ImageHolder holder, Orientation orientation) override {
        step(QStringLiteral("RotateView %1 %2").arg(int(holder)).arg(orientationCode(orientation)));
    }
    QString SaveArchiveJpeg(ImageHolder) override {
        step("SaveArchiveJpeg");
        return QStringLiteral("/arsiv/kimlik%1.jpg").arg(++archiveCount);
    }
    // Recorded directly rather than through step, so neither failAt nor onStep applies to
    // removals.
    void removeArchiveFile(const QString& path) override {
        calls << QStringLiteral("removeArchiveFile ") + path;
    }
    Orientation RecognizeImage(const QString&) override {
        step("RecognizeImage");
        setPlainText(m_ws, page.plainText);
        addWords(m_ws, page.SWords);
        return orientation;
    }
    QString recognizeAreaText(const QImage& area) override {
        step("recognizeAreaText");
        return areaText ? areaText(area) : QString();
    }
    // Words of an area as well, when the test gives them.
    std::function<QList<SWord>(const QImage&)> areaWords;
    // Only the text part goes through recognizeAreaText, so each call records one
    // "recognizeAreaText" step. The words come from areaWords without any record.
    RecognitionResult recognizeArea(const QImage& area) override {
        RecognitionResult result;
        result.plainText = recognizeAreaText(area);
        if (areaWords)
            result.SWords = areaWords(area);
        return result;
    }
    void ShowReadPage() override { step("ShowReadPage"); }
    bool ReadPassportZone() override {
        step("ReadPassportZone");
        if (passportZone) { // as the reader places the page of this read
            m_ws.panel().setText(QStringLiteral("EDIT_ONYUZ"), m_ws.currentArchiveFile());
            fill();
        }
        return passportZone;
    }
    bool ReadZoneByDefinition() override {
        step("ReadZoneByDefinition " + m_ws.documentTypeName());
        fill();
        return true;
    }
    bool ReadIcaoZone() override {
        step("ReadIcaoZone");
        if (icaoZone) {
            fill();
            // The note is set only when a zone is found, after the panel has been filled.
            m_ws.setReadNote(readNote);
        }
        return icaoZone;
    }
    // Scores are answered without being recorded as calls.
    double cardFrontScore() override { return frontScore; }
    double cardBackScore() override { return backScore; }
    void ReadCardFront() override {
        step("ReadCardFront");
        fill();
    }
    void ReadCardBack() override {
        step("ReadCardBack");
        fill();
    }
    void ReadChipCardFront() override {
        step("ReadChipCardFront");
        fill();
    }
    QString SaveRecord() override {
        step("SaveRecord");
        if (onSave)
            onSave();
        return saveWarning;
    }
    void ClearPanel() override {
        step("ClearPanel");
        m_ws.panel().clearAll();
    }
    void transferPanel() override { step("transferPanel"); }

private:
    // Keeps the part after the last slash, so "/a/b/c.jpg" is recorded as "LoadImageFile c.jpg".
    static QString QFileInfoName(const QString& path) { return path.section(u'/', -1); }
    static QImage image() {
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }
    void fill() {
        if (readerFills)
            m_ws.panel().setText(QStringLiteral("EDIT_SOYADI"), QStringLiteral("YILMAZ"));
    }
    void step(const QString& name) {
        // The name is recorded and onStep runs before the failure check, so both still see the
        // call that then raises.
        calls << name;
        if (onStep)
            onStep(name);
        if (!failAt.isEmpty() && name.startsWith(failAt))
            RaiseUserError(QStringLiteral("Motor hatası"));
    }
    DocumentWorkspace& m_ws;
};

} // namespace zenotra
