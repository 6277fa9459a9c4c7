#pragma once

#include <QImage>

namespace zenotra {

// Geometry of a page image. Angles are in degrees; positive angles turn
// counter-clockwise as seen on screen, the sense every rotation here keeps.
namespace PageGeometry {

// Crops away the border whose pixels all equal `background` exactly (tolerance
// 0). An image that is background all over is returned unchanged.
QImage cropUniformBorder(const QImage& image, QRgb background = qRgb(255, 255, 255));

// Turns by a multiple of 90 degrees, losslessly; other angles are rounded to
// the nearest multiple.
QImage turned(const QImage& image, int degrees);

// Straightens a page lying up to 7 degrees askew; the image grows to keep every
// pixel and the uncovered corners are white. A page found straight (under 0.1
// degree), or whose skew cannot be measured with confidence, is returned
// unchanged. `angleFound` receives the correction made, in this file's sense.
QImage deskewed(const QImage& image, double* angleFound = nullptr);

} // namespace PageGeometry

} // namespace zenotra
