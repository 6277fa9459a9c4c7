/*
 * Copies pixels between QImage and Leptonica's PIX row by row, converting between Qt's native
 * 32-bit words and Leptonica's byte order inside each word. Grey 8-bit images without a colour map
 * travel as bytes; everything else travels as 32-bit RGB, with alpha dropped.
 */
#include "acquire/LeptonicaImage.h"

#include <leptonica/allheaders.h>

#include <cstring>

namespace zenotra {

namespace LeptonicaImage {

QImage toQImage(Pix* pix) {
    if (!pix)
        return {};
    const int w = pixGetWidth(pix);
    const int h = pixGetHeight(pix);
    if (pixGetDepth(pix) == 8 && !pixGetColormap(pix)) {
        // Leptonica keeps bytes in big-endian order inside 32-bit words.
        PIX* swapped = pixEndianByteSwapNew(pix);
        if (!swapped)
            return {};
        QImage out(w, h, QImage::Format_Grayscale8);
        const l_int32 wpl = pixGetWpl(swapped);
        const l_uint32* data = pixGetData(swapped);
        // Rows in the PIX are wpl words apart, but only the first w bytes of each row are pixels,
        // so only those are copied.
        for (int y = 0; y < h; ++y)
            std::memcpy(out.scanLine(y), data + qsizetype(y) * wpl, w);
        pixDestroy(&swapped);
        return out;
    }
    // Colour-mapped PIXes and PIXes of other depths are expanded by pixConvertTo32 first; the
    // alpha byte is discarded and every pixel is made opaque.
    PIX* rgb = pixConvertTo32(pix);
    if (!rgb)
        return {};
    QImage out(w, h, QImage::Format_RGB32);
    const l_int32 wpl = pixGetWpl(rgb);
    const l_uint32* data = pixGetData(rgb);
    for (int y = 0; y < h; ++y) {
        const l_uint32* src = data + qsizetype(y) * wpl;
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            dst[x] = 0xff000000u | (src[x] >> 8); // RRGGBBAA -> AARRGGBB
    }
    pixDestroy(&rgb);
    return out;
}

Pix* fromQImage(const QImage& image) {
    if (image.isNull())
        return nullptr;
    const int w = image.width();
    const int h = image.height();
    if (image.format() == QImage::Format_Grayscale8) {
        PIX* pix = pixCreate(w, h, 8);
        if (!pix)
            return nullptr;
        const l_int32 wpl = pixGetWpl(pix);
        l_uint32* data = pixGetData(pix);
        for (int y = 0; y < h; ++y)
            std::memcpy(data + qsizetype(y) * wpl, image.constScanLine(y), w);
        // Reorders the bytes inside each word in place, so that Leptonica reads pixel 0 from a
        // word's top byte; this is the inverse of the swap in toQImage.
        pixEndianByteSwap(pix);
        return pix;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    PIX* pix = pixCreate(w, h, 32);
    if (!pix)
        return nullptr;
    // Three samples per pixel: the low byte, which the shift below leaves at zero, is not treated
    // as alpha.
    pixSetSpp(pix, 3);
    const l_int32 wpl = pixGetWpl(pix);
    l_uint32* data = pixGetData(pix);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        l_uint32* dst = data + qsizetype(y) * wpl;
        for (int x = 0; x < w; ++x)
            dst[x] = (src[x] & 0x00ffffffu) << 8;
    }
    return pix;
}

} // namespace LeptonicaImage

} // namespace zenotra
