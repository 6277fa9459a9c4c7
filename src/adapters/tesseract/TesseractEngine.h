#pragma once

#include "ocr/OcrEngine.h"

#include <QString>

#include <memory>

namespace zenotra {

// The OCR engine on libtesseract with Debian's Turkish and orientation data.
// Page and zone lines are read by two engine instances, so that a second
// candidate orientation can be recognised on the second core.
class TesseractEngine : public OcrEngine {
public:
    TesseractEngine();
    ~TesseractEngine() override;

    // The engine's thread pool runs one thread per recognition; Debian's build
    // otherwise spins every core and is several times slower. Must run before
    // the OpenMP runtime starts, so the entry points call it first thing: it
    // sets the limit and starts the program again when the limit was missing.
    static void limitThreads(int argc, char** argv);

    QString name() const override;
    QString load(const QString& dataPath) override;
    void unload() override;
    bool isLoaded() const override;
    void setLogFile(const QString& file) override;
    QString describe(const OcrRequest& request) const override;
    OcrPage recognize(const QImage& image, const OcrRequest& request) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zenotra
