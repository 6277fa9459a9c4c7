/*
 * Finds ink in a greyscale image and groups it into connected blobs. inkMask marks a pixel as ink
 * when it is darker than 85% of its window's mean and below the whole image's Otsu threshold plus
 * 30. An integral image makes each window mean cost four lookups. inkComponents then labels
 * 8-connected marked pixels and returns each component's bounding box and pixel count, in the
 * order first met when scanning rows from the top.
 */
#include "ocr/InkComponents.h"

#include <algorithm>
#include <array>

namespace zenotra {

namespace {

// Otsu's method: picks the grey level t that maximises the between-class variance when the
// histogram is split with levels at or below t on one side. An empty image, or one with a single
// grey level, returns 128. Reads one byte per pixel.
int otsu(const QImage& grey) {
    std::array<long long, 256> hist{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++hist[line[x]];
    }
    const long long total = static_cast<long long>(grey.width()) * grey.height();
    double sum = 0;
    for (int i = 0; i < 256; ++i)
        sum += double(i) * hist[i];
    double sumB = 0, best = -1;
    long long wB = 0;
    int threshold = 128;
    for (int t = 0; t < 256; ++t) {
        wB += hist[t];
        if (wB == 0)
            continue;
        const long long wF = total - wB;
        if (wF == 0)
            break;
        sumB += double(t) * hist[t];
        const double mB = sumB / wB, mF = (sum - sumB) / wF;
        const double between = double(wB) * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

} // namespace

// Dark pixels against a local background: a zone is dark print on a light,
// sometimes patterned, ground; a local mean keeps uneven lighting out.
std::vector<uint8_t> inkMask(const QImage& grey, int window) {
    const int w = grey.width(), h = grey.height();
    // One extra row and column of zeros, so entry (y+1, x+1) holds the sum of all pixels at or
    // above y and at or left of x, and window sums need no edge cases.
    std::vector<long long> integral(size_t(w + 1) * (h + 1), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* line = grey.constScanLine(y);
        long long rowSum = 0;
        for (int x = 0; x < w; ++x) {
            rowSum += line[x];
            integral[size_t(y + 1) * (w + 1) + x + 1] =
                integral[size_t(y) * (w + 1) + x + 1] + rowSum;
        }
    }
    const int global = otsu(grey);
    std::vector<uint8_t> out(size_t(w) * h, 0);
    // The radius is at least 4, so the smallest box is 9×9. Example: window 31 gives r 15 and a
    // 31×31 box, clipped at the image edges.
    const int r = std::max(4, window / 2);
    for (int y = 0; y < h; ++y) {
        const uchar* line = grey.constScanLine(y);
        const int y0 = std::max(0, y - r), y1 = std::min(h, y + r + 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - r), x1 = std::min(w, x + r + 1);
            const long long s =
                integral[size_t(y1) * (w + 1) + x1] - integral[size_t(y0) * (w + 1) + x1] -
                integral[size_t(y1) * (w + 1) + x0] + integral[size_t(y0) * (w + 1) + x0];
            // Divides by the clipped area, so border pixels use the mean of the pixels actually
            // present.
            const double mean = double(s) / ((y1 - y0) * (x1 - x0));
            const int v = line[x];
            // Example: with a local mean of 200 and a global threshold of 120, v is ink only when
            // v < 170 and v < 150, so below 150.
            out[size_t(y) * w + x] = (v < mean * 0.85 && v < global + 30) ? 1 : 0;
        }
    }
    return out;
}

// Expects bin to hold w×h entries in row order, as inkMask returns. An explicit stack keeps call
// depth independent of blob size, and pixels are labelled when pushed so none is pushed twice.
std::vector<InkComponent> inkComponents(const std::vector<uint8_t>& bin, int w, int h) {
    std::vector<int> label(bin.size(), -1);
    std::vector<InkComponent> out;
    std::vector<int> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            if (!bin[i] || label[i] >= 0)
                continue;
            // The box starts at the seed pixel with area 0; each popped pixel adds one and widens
            // the box.
            InkComponent c{x, y, x, y, 0};
            const int id = int(out.size());
            stack.assign(1, int(i));
            label[i] = id;
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                const int px = p % w, py = p / w;
                ++c.area;
                c.x1 = std::min(c.x1, px);
                c.x2 = std::max(c.x2, px);
                c.y1 = std::min(c.y1, py);
                c.y2 = std::max(c.y2, py);
                // All eight neighbours, diagonals included, join a component; the already-labelled
                // centre is skipped.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        const size_t n = size_t(ny) * w + nx;
                        if (bin[n] && label[n] < 0) {
                            label[n] = id;
                            stack.push_back(int(n));
                        }
                    }
                }
            }
            out.push_back(c);
        }
    }
    return out;
}

} // namespace zenotra
