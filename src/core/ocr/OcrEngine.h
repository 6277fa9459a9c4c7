#pragma once

#include "workspace/EngineProfile.h"
#include "workspace/Orientation.h"
#include "workspace/Resolution.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace zenotra {

// One word as the engine found it; the box is in pixels of the upright page,
// which is the given image turned by the orientation.
struct OcrWord {
    QString text;
    QRect box;
};

// What one recognition yields. A line of a machine-readable zone arrives as a
// single word without spaces, and as one line of the plain text.
struct OcrPage {
    QString plainText; // reading order, one recognised line per text line
    QList<OcrWord> words;
    Orientation orientation = Orientation::Upright;
};

// The per-recognition choices of the ribbon and the settings file.
struct OcrRequest {
    EngineProfile profile = EngineProfile::Yok;
    bool fastMode = true;              // "Hızlı Mod Aktif"; only with the profile "Yok"
    double resolution = Dpi::standard; // of the image; 0 counts as 150
    QString hizliProfileName;          // [OCR] "Hizli Profile"
    QString hassasProfileName;         // [OCR] "Hassas Profile"
};

// The text-recognition engine. It is process-wide: loaded once at start-up and
// unloaded when the program closes; every recognition in between uses it.
class OcrEngine {
public:
    virtual ~OcrEngine() = default;

    // Our engine's name for the start-up messages.
    virtual QString name() const = 0;
    // Loads the engine with its data folder. Empty on success, otherwise the
    // failure text; no engine is loaded then.
    virtual QString load(const QString& dataPath) = 0;
    // Throws EException when the engine cannot be ended cleanly.
    virtual void unload() = 0;
    virtual bool isLoaded() const = 0;
    // Starts the engine's own debug log into the file; an empty name stops it.
    virtual void setLogFile(const QString& file) = 0;
    // One line on what the request's profile runs as, for the user and support.
    virtual QString describe(const OcrRequest& request) const = 0;
    // Recognises a page; throws EException on engine errors and without a loaded
    // engine.
    virtual OcrPage recognize(const QImage& image, const OcrRequest& request) = 0;
};

} // namespace zenotra
