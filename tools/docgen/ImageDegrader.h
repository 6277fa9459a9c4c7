#pragma once

#include <QImage>

namespace zenotra {

class SeededRandom;

// Scanner-like damage applied to a rendered page.
namespace ImageDegrader {

// Gaussian blur with the given deviation in pixels.
QImage blur(const QImage& image, double sigma);
// Adds the same normal deviate to the three channels of each pixel that is not
// pure white (the glass around the document stays white).
void addNoise(QImage& image, double deviation, SeededRandom& random);
// Turns the page clockwise by 90, 180 or 270 degrees (lossless).
QImage rotateClockwise(const QImage& image, int degrees);
// A phone photo of the page: laid on a grained table top, held a little
// askew (its far corners drawn in by up to `perspective` of the side), lit
// unevenly from one side, filling `fill` of the frame's width, with sensor
// noise.
QImage photographed(const QImage& page, QSize frame, double fill, double perspective,
                    SeededRandom& random);

} // namespace ImageDegrader

} // namespace zenotra
