#pragma once

#include <QImage>

struct Pix;

namespace zenotra {

// Conversions between QImage and Leptonica's PIX for the few operations
// Leptonica does better (decoding with corruption checks, skew detection).
namespace LeptonicaImage {

// An 8-bit grey PIX without colour map gives a Grayscale8 image; every other
// PIX gives RGB32. A null PIX gives a null image.
QImage toQImage(Pix* pix);

// Grayscale8 gives an 8-bit PIX, anything else a 32-bit RGB PIX. The caller
// owns the result (pixDestroy); null for a null image.
Pix* fromQImage(const QImage& image);

} // namespace LeptonicaImage

} // namespace zenotra
