#include "ocr/Recognition.h"

#include "workspace/Resolution.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace zenotra {

int scaleTo150(int pixels, double resolution) {
    // The quotient of two exact values is correctly rounded, so a true half
    // stays a half and nearbyint's default mode rounds it to even.
    return static_cast<int>(std::nearbyint(double(pixels) * 150.0 / Dpi::effective(resolution)));
}

QList<SWord> collectWords(const QList<OcrWord>& words, double resolution) {
    QList<SWord> out;
    out.reserve(words.size());
    for (const OcrWord& w : words) {
        // Right and bottom are the last pixel covered, as character boxes report.
        out.append(SWord{w.text, scaleTo150(w.box.left(), resolution),
                         scaleTo150(w.box.top(), resolution), scaleTo150(w.box.right(), resolution),
                         scaleTo150(w.box.bottom(), resolution)});
    }
    return out;
}

namespace {

bool centreWithin(const SWord& word, const SWord& line) {
    const int centre2 = word.y1 + word.y2; // twice the centre, to stay in integers
    return centre2 >= 2 * line.y1 && centre2 <= 2 * line.y2;
}

} // namespace

void orderWords(QList<SWord>& words) {
    // An exchange takes effect at once: later comparisons for the same i use
    // the word that moved in.
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            const SWord& a = words.at(i);
            const SWord& b = words.at(j);
            const bool near = std::abs(b.y1 - a.y1) < 15;
            // Tops that near are one row only when each word's middle lies within
            // the other: the lines of a small zone stand closer than 15 units.
            const bool oneRow = near && centreWithin(a, b) && centreWithin(b, a);
            if (b.y1 < a.y1 - 15 || (oneRow && b.x1 < a.x1 + 5) || (near && !oneRow && b.y1 < a.y1))
                words.swapItemsAt(i, j);
        }
    }
}

QList<SWord> joinLines(const QList<SWord>& ordered) {
    QList<SWord> out;
    for (const SWord& w : ordered) {
        if (!out.isEmpty()) {
            SWord& last = out.last();
            if (std::abs(w.y1 - last.y1) < 10 && std::abs(w.y2 - last.y2) < 10 &&
                std::abs(w.x1 - last.x2) < 30) {
                last.text += QLatin1Char(' ') + w.text;
                last.x2 = w.x2;
                last.y1 = std::min(last.y1, w.y1);
                last.y2 = std::max(last.y2, w.y2);
                continue;
            }
        }
        out.append(w);
    }
    return out;
}

QString debugListing(const QList<SWord>& words) {
    QString text;
    int n = 0;
    for (const SWord& w : words) {
        ++n;
        text += QStringLiteral("%1. %2\n[%3 %4 %5 %6]\n\n")
                    .arg(n)
                    .arg(w.text)
                    .arg(w.x1)
                    .arg(w.y1)
                    .arg(w.x2)
                    .arg(w.y2);
    }
    text += QStringLiteral("###############\n");
    return text;
}

} // namespace zenotra
