#pragma once

#include "workspace/Orientation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace zenotra {

class DocumentWorkspace;
enum class ImageHolder;
class Interaction;
class ReadingServices;
class ReadSnapshot;
class SettingsStore;
struct Settings;

// What one dispatch learned, for its closing status text.
struct ReadContext {
    QDateTime startTime;
    QDateTime endTime;
    Orientation orientation = Orientation::Upright;
    double bestSideScore = 0;
    QString sideLabel;
    bool recognised = false; // a reader filled a field of the document
    QString decision;        // the reader that took the document and why, for the log
};

// Turns one document image into a filled field panel and a stored identity
// record: gets the image, has it recognised, turns and archives it, runs the
// reader for its type, closes with dates, save and status. One read at a time.
// Each read takes `snapshot` as it starts and reads the toggles and settings
// from it alone: the driver may run on a worker while the window changes them.
class ReadingDriver {
public:
    using Clock = std::function<QDateTime()>;

    ReadingDriver(DocumentWorkspace& workspace, ReadingServices& services,
                  const SettingsStore& store, ReadSnapshot& snapshot, Interaction& interaction,
                  Clock now = {});

    // A path, or empty for the scanner (or the open dialog with "Dosyadan Seç").
    // True when the read ran to its end; an error is shown and ends it.
    bool ReadDocument(const QString& path);
    // "Tekrar Oku": the stored front and back images of the panel read again.
    bool ReRead();

    bool isReading() const { return m_reading; }
    // False when the last read that ran to its end found no document: no
    // reader ran, or the one that ran filled no field. Its record is saved all
    // the same, for the clerk to fill by hand.
    bool documentRecognized() const { return m_recognised; }
    // Whether the last read ended because the clerk cancelled the type
    // chooser (nothing saved).
    bool typeChoiceCancelled() const { return m_choiceCancelled; }

    static QString busyText();
    // The closing status of a read whose type chooser was cancelled.
    static QString chooserCancelledText();
    // Asked before "Tekrar Oku" overwrites what the clerk typed into the panel.
    static QString reReadQuestion();

private:
    void SaveOnly();
    // False when the clerk cancelled the type chooser: nothing is saved and
    // the page's archive file is removed again.
    bool DispatchRead();
    // After every zone reader passed: the Turkish cards by their layout, or
    // the type the clerk chooses. False when the chooser was cancelled.
    bool ReadWithoutZone(ReadContext& context, bool automatic);
    // A new read joins the record in the panel only as the missing back of a
    // two-sided document; a panel that shows any other stored record is
    // cleared first, so that the read becomes a record of its own.
    void startNewRecordUnlessBackJoins();
    bool panelAwaitsBack() const;
    bool isTwoSidedType(const QString& type) const;
    void FinishRead(const ReadContext& context);
    // The zone file's passport type was found by its reference text in a zone
    // that is no passport's (a "P<" inside a name): the built-in reader reads it.
    bool passportTypeOnOtherZone() const;
    bool guarded(const std::function<bool()>& work);
    // The archive steps of a read go through these two: an image archived by
    // a read whose record is not saved is removed again, so that every
    // archive file has its record.
    QString archive(ImageHolder holder);
    // A read's page is staged in its work folder and, once the type is known,
    // moved into the archive, or left out of it for a no-archive type (the
    // field boxes that named it are then emptied).
    QString stageArchive(ImageHolder holder);
    void settleArchive();
    QString saveRecord();
    void removeUnsavedArchives();

    DocumentWorkspace& m_workspace;
    ReadingServices& m_services;
    const SettingsStore& m_store;
    ReadSnapshot& m_snapshot;
    const Settings& m_settings; // the snapshot's
    Interaction& m_interaction;
    Clock m_now;
    bool m_reading = false;
    bool m_recognised = true;
    bool m_choiceCancelled = false;
    // When the read began: the scan or the load of its image.
    QDateTime m_readStart;
    // The record a "Tekrar Oku" reads again: its saves update that record.
    QString m_reReadRecord;
    QStringList m_unsavedArchives;
};

} // namespace zenotra
