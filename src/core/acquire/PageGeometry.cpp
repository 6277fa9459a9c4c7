/*
 * Trims a page's border of one exact colour, turns a page by quarter turns, and straightens skew.
 * Trimming scans rows from the top and the bottom, then scans columns only within the rows kept,
 * comparing raw pixels in the image's own format through Matcher. Deskewing measures the angle
 * with Leptonica on a reduced grey copy, then redraws the full page with QPainter onto a white,
 * enlarged canvas.
 */
#include "acquire/PageGeometry.h"

#include "acquire/LeptonicaImage.h"

#include <QPainter>
#include <QTransform>

#include <leptonica/allheaders.h>

#include <cmath>
#include <cstring>

namespace zenotra {

namespace PageGeometry {
namespace {

// Rows and columns are compared in the image's own format, so the background
// must be expressed in it too.
struct Matcher {
    const QImage& img;
    // The background with its alpha byte cleared; pixel alpha is masked off too, so ARGB32
    // transparency never decides a match.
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
    // Grey bytes are compared directly only when the background is neutral too. A coloured
    // background on a grey image falls through to the RGB32 copy, where no grey pixel can equal
    // it, so nothing is cropped.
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
    // Columns are tested only over rows top through bottom. Example: a 10x10 image whose only
    // non-background pixels lie in rows 2-7 and columns 3-5 gives keep = 3x6 at (3,2).
    while (left < w && m.columnIsBackground(left, top, bottom + 1))
        ++left;
    int right = w - 1;
    while (right > left && m.columnIsBackground(right, top, bottom + 1))
        --right;
    const QRect keep(QPoint(left, top), QPoint(right, bottom));
    // The crop is cut from the caller's image, not from the converted copy, so the image keeps its
    // format.
    return keep == image.rect() ? image : image.copy(keep);
}

QImage turned(const QImage& image, int degrees) {
    // Example: -90 gives -1 % 4 = -1, which is corrected to 3; 135 gives lround(1.5) = 2, a half
    // turn.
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
    // The angle is measured on a grey copy of at most about 1600 pixels across,
    // enough for text lines at any scan resolution.
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    int factor = 1;
    // Halves the width until it is at most 1600: a page 4960 pixels wide gives factor 4 and a
    // 1240-pixel copy; both axes shrink alike, so the angle is kept.
    while (grey.width() / factor > 1600)
        factor *= 2;
    if (factor > 1)
        grey = grey.scaled(grey.width() / factor, grey.height() / factor, Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
    PIX* pix8 = LeptonicaImage::fromQImage(grey);
    if (!pix8)
        return image;
    const l_int32 old = setMsgSeverity(L_SEVERITY_NONE);
    PIX* pix1 = pixConvertTo1(pix8, 130);
    l_float32 angle = 0, confidence = 0;
    // A sweep of +-7 degrees; Leptonica's angles turn clockwise.
    const bool found = pix1 && pixFindSkew(pix1, &angle, &confidence) == 0;
    setMsgSeverity(old);
    pixDestroy(&pix1);
    pixDestroy(&pix8);
    // Leptonica's own limits for a worthwhile and trustworthy correction.
    if (!found || confidence < 3.0f || std::fabs(angle) < 0.1f)
        return image;

    QTransform turn;
    turn.rotate(angle);
    // The size is the turned rectangle's bounding box: a 1000x1000 page at 2 degrees needs about
    // 1035x1035.
    const QRect bounds = turn.mapRect(QRectF(image.rect())).toAlignedRect();
    QImage out(bounds.size(), QImage::Format_RGB32);
    if (out.isNull())
        return image;
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Maps centre to centre, so the page turns about its own middle and lands in the middle of the
    // larger canvas.
    painter.translate(out.width() / 2.0, out.height() / 2.0);
    painter.rotate(angle);
    painter.translate(-image.width() / 2.0, -image.height() / 2.0);
    painter.drawImage(0, 0, image);
    painter.end();
    // QPainter turns clockwise for positive angles, so the correction made is -angle in the
    // counter-clockwise sense PageGeometry uses.
    if (angleFound)
        *angleFound = -angle;
    return image.format() == QImage::Format_Grayscale8
               ? out.convertToFormat(QImage::Format_Grayscale8)
               : out;
}

} // namespace PageGeometry

} // namespace zenotra
