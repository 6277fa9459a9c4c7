#pragma once

#include "ocr/OcrEngine.h"
#include "ocr/RecognitionResult.h"

#include <QList>
#include <QString>

class DocumentWorkspace;
class Interaction;
class SettingsStore;

// Pixels of an image of the given resolution in 150-dpi units, rounded to the
// nearest integer with halves to even; a resolution of 0 counts as 150.
int scaleTo150(int pixels, int resolution);

// The words of a page as the engine gave them, scaled to 150-dpi units.
QList<SWord> collectWords(const QList<OcrWord>& words, int resolution);

// Reading order: top to bottom, left to right, with the tolerances the readers
// were tuned on (tops within 15 count as one line).
void orderWords(QList<SWord>& words);

// Joins neighbouring words of one line into runs separated by single spaces.
QList<SWord> joinLines(const QList<SWord>& ordered);

// The debug listing: number, text, box and an empty line per entry, closed by
// a line of hashes.
QString debugListing(const QList<SWord>& words);

// The data folder of the engine from the settings file.
QString EngineDataPath(const SettingsStore& store);

// Loads, unloads and drives the process-wide engine.
class EngineLoader {
public:
    EngineLoader(OcrEngine* engine, SettingsStore& store);

    OcrEngine* engine() const { return m_engine; }
    bool loaded() const { return m_engine && m_engine->isLoaded(); }

    // Empty on success, otherwise the failure text.
    QString LoadEngine();
    // Throws EException when the engine fails to end.
    void UnloadEngine();

    // The start-up step: a missing data folder or a failed load is shown to the
    // clerk and the program goes on without an engine; the engine log is started
    // when the settings ask for it.
    void startUp(Interaction& interaction);

    // Recognises the image file into the result (plain text, the word list
    // appended to result.SWords, the listing) and returns the orientation code.
    // Throws EException without an engine, for an unreadable image and on
    // engine errors.
    int RecognizeImage(const QString& imagePath, RecognitionResult& result,
                       const OcrRequest& request);
    // The same for a read: the workspace's toggles pick profile and fast mode,
    // the result lands in the workspace's recognition.
    int RecognizeImage(const QString& imagePath, DocumentWorkspace& workspace, int resolution);

    // Builds the request from the workspace toggles and the settings file.
    OcrRequest requestFor(const DocumentWorkspace& workspace, int resolution) const;

    // Summary for `zenotra check`.
    QString summary() const;

private:
    OcrEngine* m_engine;
    SettingsStore& m_store;
    QString m_lastFailure;
};
