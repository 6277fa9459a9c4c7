#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace zenotra {

// A connected blob of dark pixels; right and bottom are the last covered pixel.
struct InkComponent {
    int x1, y1, x2, y2;
    int area;
    double cx() const { return (x1 + x2) / 2.0; }
    double cy() const { return (y1 + y2) / 2.0; }
    int height() const { return y2 - y1 + 1; }
    int width() const { return x2 - x1 + 1; }
};

// One byte per pixel of a grey page, 1 where the pixel is ink: darker than the
// mean of the square `window` around it and not much lighter than the page's
// own ink level.
std::vector<uint8_t> inkMask(const QImage& grey, int window);

// The 8-connected blobs of a mask of w × h pixels, in the order of their first
// pixel (row by row).
std::vector<InkComponent> inkComponents(const std::vector<uint8_t>& mask, int w, int h);

} // namespace zenotra
