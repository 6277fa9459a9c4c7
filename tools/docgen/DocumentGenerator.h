#pragma once

#include "GeneratedDocument.h"

namespace zenotra {

// Renders synthetic identity documents with their ground truth.
//
// The generator draws text with QtGui, so the process needs a QGuiApplication
// (QT_QPA_PLATFORM=offscreen is enough); render() reports an error in
// GeneratedDocument::error otherwise. Rendering is deterministic: the same spec
// gives the same pixels, bytes and data on every run.
class DocumentGenerator {
public:
    static GeneratedDocument render(const DocumentSpec& spec);

    // Writes <baseName>.png or .jpg and <baseName>.json into folder.
    static bool save(const GeneratedDocument& document, const QString& folder,
                     const QString& baseName, QString* error);

    // Orientation code a recogniser should report for a page turned clockwise by
    // rotation degrees: 1 (turn +90 to stand upright), 2 (turn -90), 3 (180), 0.
    static int orientationCodeFor(int rotation);
};

} // namespace zenotra
