#pragma once

#include <QString>

namespace zenotra {

// Character-class alignment of OCR text to a short pattern. A pattern character
// admits classes by the three lowest bits of its code: 1 "<", 2 a digit, 4 an
// ASCII capital letter; so "A" admits "<", "B" a digit, "D" a capital, "G" all
// three.

// One cell of the alignment table: the pattern side and the text side of a
// partial alignment ("_" for a gap) and its weight.
struct MyData {
    QString a;
    QString b;
    int weight = 0;
};

// Global alignment with free end gaps (match +2, mismatch 0, gap -1). Returns
// exactly one character per pattern character: the text character aligned to
// it, or "_" where the pattern character met a gap. Ties go to the diagonal,
// then to the pattern-against-gap move.
QString Align(const QString& pattern, const QString& text);

// Align with "DBB": one capital letter and two digits (the card's series).
QString AlignSeries(const QString& text);

} // namespace zenotra
