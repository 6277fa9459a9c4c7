#pragma once

#include <QRawFont>
#include <QString>

namespace zenotra {

// The faces documents are printed with, read straight from the Debian font files
// (fonts-ocr-b, fonts-dejavu-core), so rendering does not depend on which faces
// fontconfig offers under a family name. Needs a QGuiApplication.
class DocgenFonts {
public:
    enum Face { Zone, Print, PrintBold, SerifBold };

    // Loads the files once per process; false with a reason when one is missing.
    static bool load(QString* error = nullptr);
    // The face at a size in pixels of the image drawn on.
    static QRawFont font(Face face, double pixelSize);
};

} // namespace zenotra
