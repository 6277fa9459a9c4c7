#pragma once

#include <QImage>

namespace zenotra {

// Which way the text lines of an upright-or-sideways page run, from where each
// character's nearest neighbour sits: 0 along the rows, 90 up and down, -1 when
// the page does not tell.
int textLineAxis(const QImage& grey);

} // namespace zenotra
