#include "acquire/PageGeometry.h"

#include "acquire/LeptonicaImage.h"

#include <QTransform>

#include <leptonica/allheaders.h>

#include <cmath>
#include <cstring>

namespace PageGeometry {
namespace {

// Rows and columns are compared in the image's own format, so the background
// must be expressed in it too.
struct Matcher {
    const QImage& img;
    QRgb rgb;
    uchar grey;
    bool isGrey;

    bool rowIsBackground(int y, int x0, int x1) const {
        if (isGrey) {
            const uchar* line = img.constScanLine(y);
            for (int x = x0; x < x1; ++x)
                if (line[x] != grey)
                    return false;
            return true;
        }
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = x0; x < x1; ++x)
            if ((line[x] & 0x00ffffffu) != rgb)
                return false;
        return true;
    }
    bool columnIsBackground(int x, int y0, int y1) const {
        for (int y = y0; y < y1; ++y) {
            if (isGrey) {
                if (img.constScanLine(y)[x] != grey)
                    return false;
            } else if ((reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] & 0x00ffffffu) !=
                       rgb) {
                return false;
            }
        }
        return true;
    }
};

} // namespace

QImage cropUniformBorder(const QImage& image, QRgb background) {
    if (image.isNull())
        return image;
    const bool greyBackground =
        qRed(background) == qGreen(background) && qGreen(background) == qBlue(background);
    const bool isGrey = image.format() == QImage::Format_Grayscale8 && greyBackground;
    const QImage img =
        isGrey || image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    const Matcher m{img, background & 0x00ffffffu, uchar(qRed(background)), isGrey};
    const int w = img.width();
    const int h = img.height();
    int top = 0;
    while (top < h && m.rowIsBackground(top, 0, w))
        ++top;
    if (top == h)
        return image;
    int bottom = h - 1;
    while (bottom > top && m.rowIsBackground(bottom, 0, w))
        --bottom;
    int left = 0;
    while (left < w && m.columnIsBackground(left, top, bottom + 1))
        ++left;
    int right = w - 1;
    while (right > left && m.columnIsBackground(right, top, bottom + 1))
        --right;
    const QRect keep(QPoint(left, top), QPoint(right, bottom));
    return keep == image.rect() ? image : image.copy(keep);
}

QImage turned(const QImage& image, int degrees) {
    int quarter = int(std::lround(degrees / 90.0)) % 4;
    if (quarter < 0)
        quarter += 4;
    if (image.isNull() || quarter == 0)
        return image;
    // QTransform turns clockwise on screen for positive angles.
    return image.transformed(QTransform().rotate(-90.0 * quarter));
}

QImage deskewed(const QImage& image, double* angleFound) {
    if (angleFound)
        *angleFound = 0;
    if (image.isNull())
        return image;
    PIX* pix = LeptonicaImage::fromQImage(image);
    if (!pix)
        return image;
    const l_int32 old = setMsgSeverity(L_SEVERITY_NONE);
    l_float32 angle = 0, confidence = 0;
    // Defaults throughout: a sweep of +-7 degrees, white brought in.
    PIX* straight = pixDeskewGeneral(pix, 0, 0.0f, 0.0f, 0, 0, &angle, &confidence);
    setMsgSeverity(old);
    QImage out = image;
    if (straight && straight != pix) {
        QImage converted = LeptonicaImage::toQImage(straight);
        if (!converted.isNull()) {
            out = image.format() == QImage::Format_Grayscale8
                      ? converted.convertToFormat(QImage::Format_Grayscale8)
                      : converted;
            if (angleFound)
                *angleFound = angle;
        }
    }
    pixDestroy(&straight);
    pixDestroy(&pix);
    return out;
}

} // namespace PageGeometry
