/*
 * Estimates from the dark blobs of a grey page which way its text lines run and how large its
 * characters are. Both functions rest on neighbouredCharacters, which binarises a possibly reduced
 * copy of the page and keeps only blobs shaped like characters. It pairs each such blob with its
 * nearest like blob within two of its sizes. textLineAxis votes on the direction of those offsets,
 * and textCharacterSize takes the median blob size and scales it back by the reduction factor.
 */
#include "ocr/TextLineAxis.h"

#include "ocr/InkComponents.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zenotra {

namespace {

// A character-like blob and the offset from its nearest neighbour within two
// of its sizes.
struct Neighboured {
    // In pixels of the reduced page, not the given one.
    InkComponent c;
    // The blob's centre minus the neighbour's; textLineAxis uses only the magnitudes.
    double dx = 0;
    double dy = 0;
};

// Fewer than 20 neighboured blobs make both textLineAxis (-1) and textCharacterSize (0) give up.
constexpr int kFewest = 20; // blobs with a neighbour needed before a page tells

// The character-like blobs of a grey page (reduced by `factor` first) that
// have a neighbour close by, in pixels of the reduced page.
std::vector<Neighboured> neighbouredCharacters(const QImage& grey, int factor) {
    const QImage g = grey.format() == QImage::Format_Grayscale8
                         ? grey
                         : grey.convertToFormat(QImage::Format_Grayscale8);
    const QImage small = factor == 1 ? g
                                     : g.scaled(g.width() / factor, g.height() / factor,
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The averaging window grows with the page: a 1000 × 700 page uses 35, and any page whose
    // shorter side is under 300 uses 15.
    const auto bin = inkMask(small, std::max(15, std::min(small.width(), small.height()) / 20));
    std::vector<InkComponent> chars;
    for (const InkComponent& c : inkComponents(bin, small.width(), small.height())) {
        const int big = std::max(c.width(), c.height()), little = std::min(c.width(), c.height());
        // Kept when the larger side runs from 5 pixels to a tenth of the page height and is at
        // most four times the smaller side, so long rules and tiny specks fall out.
        if (big >= 5 && big <= small.height() / 10 && little * 4 >= big)
            chars.push_back(c);
    }
    // Sorted by centre x, so the search below can stop at the first blob two sizes away in x on
    // each side.
    std::sort(chars.begin(), chars.end(),
              [](const InkComponent& a, const InkComponent& b) { return a.cx() < b.cx(); });
    std::vector<Neighboured> out;
    for (size_t i = 0; i < chars.size(); ++i) {
        const InkComponent& c = chars[i];
        const double size = std::max(c.width(), c.height());
        double best = 1e18;
        double bestDx = 0, bestDy = 0;
        // Only neighbours within two character sizes count, found by the x order.
        auto consider = [&](const InkComponent& n) {
            const double dx = c.cx() - n.cx(), dy = c.cy() - n.cy();
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                bestDx = dx;
                bestDy = dy;
            }
        };
        // Walks leftwards; the unsigned j-- > 0 form ends after index 0.
        for (size_t j = i; j-- > 0 && c.cx() - chars[j].cx() < 2 * size;)
            consider(chars[j]);
        for (size_t j = i + 1; j < chars.size() && chars[j].cx() - c.cx() < 2 * size; ++j)
            consider(chars[j]);
        // The squared distance is compared with (2·size)², so only neighbours within two sizes
        // remain; a blob without one is left out.
        if (best > 4 * size * size)
            continue;
        out.push_back({c, bestDx, bestDy});
    }
    return out;
}

} // namespace

int textLineAxis(const QImage& grey) {
    // Pages whose shorter side exceeds 1200 pixels are halved first.
    const int factor = std::min(grey.width(), grey.height()) > 1200 ? 2 : 1;
    int along = 0, across = 0;
    for (const Neighboured& n : neighbouredCharacters(grey, factor)) {
        // A neighbour more than twice as far in x as in y votes for rows, the reverse for columns;
        // diagonal offsets vote for neither.
        if (std::abs(n.dx) > 2 * std::abs(n.dy))
            ++along;
        else if (std::abs(n.dy) > 2 * std::abs(n.dx))
            ++across;
    }
    if (along + across < kFewest)
        return -1;
    // Either way must win by more than two to one: along 30 and across 10 gives 0, along 18 and
    // across 12 gives -1.
    if (along > 2 * across)
        return 0;
    if (across > 2 * along)
        return 90;
    return -1;
}

double textCharacterSize(const QImage& grey, double lookAtPixels) {
    const double pixels = double(grey.width()) * grey.height();
    // The side reduction is the square root of the area ratio, rounded up: 3000 × 2000 pixels
    // against 1.5e6 gives a ratio of 4 and a factor of 2; a page at or under the target keeps
    // factor 1.
    const int factor = std::max(1, int(std::ceil(std::sqrt(pixels / std::max(1.0, lookAtPixels)))));
    // A reduced page with a shorter side under 20 pixels is too small to tell.
    if (std::min(grey.width(), grey.height()) / factor < 20)
        return 0;
    std::vector<double> sizes;
    for (const Neighboured& n : neighbouredCharacters(grey, factor))
        sizes.push_back(std::max(n.c.width(), n.c.height()));
    if (sizes.size() < size_t(kFewest))
        return 0;
    // The element at size/2 is the middle one, the upper of the two middles for an even count;
    // multiplying by the factor returns it to pixels of the given page.
    std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
    return sizes[sizes.size() / 2] * factor;
}

} // namespace zenotra
