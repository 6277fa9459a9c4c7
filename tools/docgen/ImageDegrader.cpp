#include "ImageDegrader.h"

#include "SeededRandom.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zenotra {

namespace ImageDegrader {

namespace {

// One pass along rows (horizontal) or columns, clamping at the edges.
void blurPass(const QImage& source, QImage& target, const std::vector<double>& kernel,
              bool horizontal) {
    const int radius = int(kernel.size() / 2);
    const int w = source.width();
    const int h = source.height();
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double r = 0, g = 0, b = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                const QRgb p = reinterpret_cast<const QRgb*>(source.constScanLine(sy))[sx];
                const double weight = kernel[k + radius];
                r += qRed(p) * weight;
                g += qGreen(p) * weight;
                b += qBlue(p) * weight;
            }
            out[x] = qRgb(int(r + 0.5), int(g + 0.5), int(b + 0.5));
        }
    }
}

} // namespace

QImage blur(const QImage& image, double sigma) {
    QImage source = image.convertToFormat(QImage::Format_RGB32);
    if (sigma <= 0.05)
        return source;
    const int radius = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int k = -radius; k <= radius; ++k)
        sum += kernel[k + radius] = std::exp(-(k * k) / (2 * sigma * sigma));
    for (double& weight : kernel)
        weight /= sum;
    QImage temp(source.size(), QImage::Format_RGB32);
    blurPass(source, temp, kernel, true);
    blurPass(temp, source, kernel, false);
    return source;
}

void addNoise(QImage& image, double deviation, SeededRandom& random) {
    if (deviation <= 0)
        return;
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The scanner lid reads as saturated white; only the document is grainy, so
            // the acquisition can still crop the uniform white border.
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                continue;
            const int delta = int(std::lround(random.gaussian() * deviation));
            const QRgb p = line[x];
            line[x] =
                qRgb(std::clamp(qRed(p) + delta, 0, 255), std::clamp(qGreen(p) + delta, 0, 255),
                     std::clamp(qBlue(p) + delta, 0, 255));
        }
    }
}

QImage rotateClockwise(const QImage& image, int degrees) {
    if (degrees % 360 == 0)
        return image;
    // In image coordinates (y down) a positive angle turns clockwise on screen.
    return image.transformed(QTransform().rotate(degrees));
}

} // namespace ImageDegrader

} // namespace zenotra
