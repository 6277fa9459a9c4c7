#pragma once

#include "ocr/OcrEngine.h"
#include "workspace/RecognitionResult.h"

#include <QList>
#include <QString>

namespace zenotra {

// Pixels of an image of the given resolution in 150-dpi units, rounded to the
// nearest integer with halves to even; a resolution of 0 or less counts as 150.
int scaleTo150(int pixels, double resolution);

// The words of a page as the engine gave them, scaled to 150-dpi units.
QList<SWord> collectWords(const QList<OcrWord>& words, double resolution);

// Reading order: top to bottom, left to right, with the tolerances the readers
// were tuned on (tops within 15 count as one line when each word's middle lies
// within the other's height; closer lines, such as a small zone's, stay apart).
void orderWords(QList<SWord>& words);

// Joins neighbouring words of one line into runs separated by single spaces.
QList<SWord> joinLines(const QList<SWord>& ordered);

// The debug listing: number, text, box and an empty line per entry, closed by
// a line of hashes.
QString debugListing(const QList<SWord>& words);

} // namespace zenotra
