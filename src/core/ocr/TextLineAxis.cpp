#include "ocr/TextLineAxis.h"

#include "ocr/InkComponents.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zenotra {

int textLineAxis(const QImage& grey) {
    const QImage g = grey.format() == QImage::Format_Grayscale8
                         ? grey
                         : grey.convertToFormat(QImage::Format_Grayscale8);
    const int factor = std::min(g.width(), g.height()) > 1200 ? 2 : 1;
    const QImage small = factor == 1 ? g
                                     : g.scaled(g.width() / factor, g.height() / factor,
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto bin = inkMask(small, std::max(15, std::min(small.width(), small.height()) / 20));
    std::vector<InkComponent> chars;
    for (const InkComponent& c : inkComponents(bin, small.width(), small.height())) {
        const int big = std::max(c.width(), c.height()), little = std::min(c.width(), c.height());
        if (big >= 5 && big <= small.height() / 10 && little * 4 >= big)
            chars.push_back(c);
    }
    std::sort(chars.begin(), chars.end(),
              [](const InkComponent& a, const InkComponent& b) { return a.cx() < b.cx(); });
    int along = 0, across = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const InkComponent& c = chars[i];
        const double size = std::max(c.width(), c.height());
        double best = 1e18;
        double bestDx = 0, bestDy = 0;
        // Only neighbours within two character sizes count, found by the x order.
        for (size_t j = i; j-- > 0 && c.cx() - chars[j].cx() < 2 * size;) {
            const double dx = c.cx() - chars[j].cx(), dy = c.cy() - chars[j].cy();
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                bestDx = dx;
                bestDy = dy;
            }
        }
        for (size_t j = i + 1; j < chars.size() && chars[j].cx() - c.cx() < 2 * size; ++j) {
            const double dx = c.cx() - chars[j].cx(), dy = c.cy() - chars[j].cy();
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                bestDx = dx;
                bestDy = dy;
            }
        }
        if (best > 4 * size * size)
            continue;
        if (std::abs(bestDx) > 2 * std::abs(bestDy))
            ++along;
        else if (std::abs(bestDy) > 2 * std::abs(bestDx))
            ++across;
    }
    if (along + across < 20)
        return -1;
    if (along > 2 * across)
        return 0;
    if (across > 2 * along)
        return 90;
    return -1;
}

} // namespace zenotra
