#include "ImageDegrader.h"

#include "SeededRandom.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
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

QImage photographed(const QImage& page, QSize frame, double fill, double perspective,
                    SeededRandom& random) {
    QImage photo(frame, QImage::Format_RGB32);
    // The table: a wood-like grain of slow stripes, from a few random shades
    // stretched along the rows, and a finer grain on top.
    QImage grain(48, 12, QImage::Format_RGB32);
    for (int y = 0; y < grain.height(); ++y)
        for (int x = 0; x < grain.width(); ++x) {
            const int shade = random.uniform(-30, 30);
            grain.setPixel(x, y, qRgb(150 + shade, 110 + shade, 70 + shade / 2));
        }
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(photo.rect(), grain);
        p.setPen(QPen(QColor(60, 40, 20, 40), 2));
        for (int i = 0; i < frame.height() / 6; ++i) {
            const int y = random.uniform(0, frame.height());
            p.drawLine(0, y, frame.width(), y + random.uniform(-40, 40));
        }
        // The page, its corners moved in by up to the share given.
        const double w = frame.width() * fill;
        const double h = w * page.height() / page.width();
        const QPointF origin((frame.width() - w) / 2, (frame.height() - h) / 2);
        auto jitter = [&](double side) { return random.unit() * perspective * side; };
        const QPolygonF from({QPointF(0, 0), QPointF(page.width(), 0),
                              QPointF(page.width(), page.height()), QPointF(0, page.height())});
        const QPolygonF to({origin + QPointF(jitter(w), jitter(h)),
                            origin + QPointF(w - jitter(w), jitter(h)),
                            origin + QPointF(w - jitter(w), h - jitter(h)),
                            origin + QPointF(jitter(w), h - jitter(h))});
        QTransform held;
        if (QTransform::quadToQuad(from, to, held)) {
            p.setTransform(held);
            p.drawImage(0, 0, page);
            p.resetTransform();
        }
        // Light from one side: the far side of the frame a third darker.
        QLinearGradient light(QPointF(0, 0), QPointF(frame.width(), frame.height() / 3.0));
        light.setColorAt(0, QColor(255, 255, 250));
        light.setColorAt(1, QColor(165, 165, 175));
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(photo.rect(), light);
    }
    // A photo has no saturated white that noise would skip.
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = qRgb(254, 254, 254);
    }
    addNoise(photo, 4, random);
    return photo;
}

} // namespace ImageDegrader

} // namespace zenotra
