#pragma once

#include <QImage>

namespace zenotra {

// Which way the text lines of an upright-or-sideways page run, from where each
// character's nearest neighbour sits: 0 along the rows, 90 up and down, -1 when
// the page does not tell.
int textLineAxis(const QImage& grey);

// The typical size of the page's characters in its pixels: the median of the
// larger side of the blobs that sit beside a blob of like size, as the
// characters of a line do (specks and texture seldom do). 0 when too few tell.
// Large pages are looked at reduced to about `lookAtPixels` pixels.
double textCharacterSize(const QImage& grey, double lookAtPixels = 1.5e6);

} // namespace zenotra
