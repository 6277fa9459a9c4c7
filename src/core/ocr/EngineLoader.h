#pragma once

#include "ocr/OcrEngine.h"
#include "workspace/RecognitionResult.h"

#include <QString>

namespace zenotra {

class DocumentWorkspace;
class Interaction;
class SettingsStore;
struct Toggles;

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
    // appended to result.SWords, the listing) and returns the orientation.
    // Throws EException without an engine, for an unreadable image and on
    // engine errors.
    Orientation RecognizeImage(const QString& imagePath, RecognitionResult& result,
                               const OcrRequest& request);
    // The same for a read: the toggles (a read's copy of the window's) pick
    // profile and fast mode, the result lands in the workspace's recognition.
    Orientation RecognizeImage(const QString& imagePath, DocumentWorkspace& workspace,
                               const Toggles& toggles, double resolution);

    // Builds the request from the toggles and the settings file.
    OcrRequest requestFor(const Toggles& toggles, double resolution) const;

    // Summary for `zenotra check`.
    QString summary() const;

private:
    OcrEngine* m_engine;
    SettingsStore& m_store;
    QString m_lastFailure;
};

} // namespace zenotra
