// Time of the identity-card template search (FindBestAnchor) on a card side of
// 40 words and on a crowded page of 300 words, for both templates; the plain
// search that scores every pair under every placement is timed for comparison.

#include "reading/CardReader.h"
#include "reading/Score.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace zenotra;

namespace {

const char* const kTexts[] = {"12345678950", "YILMAZ",   "MEHMET ALİ", "Soyadı",  "12.03.1985",
                              "A12",         "12345",    "0045",       "KIZILAY", "0 Rh+",
                              "T.C.",        "Kimlik",   "ANKARA",     "EVLİ",    "Doğum",
                              "Tarihi",      "İSTANBUL", "12/03/85",   "Adı",     "NÜFUS"};

// Words of typical sizes spread over an area; `width` x `height` in 1/150 inch.
QList<SWord> randomPage(int count, int width, int height, quint32 seed) {
    QRandomGenerator rng(seed);
    QList<SWord> words;
    for (int k = 0; k < count; ++k) {
        const QString text = QString::fromUtf8(kTexts[rng.bounded(int(std::size(kTexts)))]);
        const int w = 8 + 9 * int(text.size());
        const int x = rng.bounded(width - w);
        const int y = rng.bounded(height - 18);
        words << SWord{text, x, y, x + w, y + 18};
    }
    return words;
}

template <typename Search> double medianMs(int runs, Search search) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        search();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    CardTemplates templates;
    templates.build();
    QTextStream out(stdout);

    struct Case {
        const char* name;
        QList<SWord> words;
    };
    // A card side is about 560 x 360 units at 150 dpi; a crowded A4 page 1240 x 1754.
    const Case cases[] = {{"card side, 40 words", randomPage(40, 560, 360, 1)},
                          {"crowded page, 300 words", randomPage(300, 1240, 1754, 2)},
                          {"300 words on one card side", randomPage(300, 560, 360, 3)}};

    out << "template search (median of runs, milliseconds)\n";
    for (const Case& c : cases) {
        for (const auto& [side, t] : {std::pair{"front (9 entries)", &templates.front()},
                                      std::pair{"back (12 entries)", &templates.back()}}) {
            AnchorResult fast;
            const double ms = medianMs(21, [&] { fast = FindBestAnchor(*t, c.words); });
            AnchorResult plain;
            const double plainMs =
                medianMs(3, [&] { plain = FindBestAnchorExhaustive(*t, c.words); });
            out << QStringLiteral("  %1, %2: %3 ms (every pair under every placement: %4 ms)%5\n")
                       .arg(QString::fromUtf8(c.name), QString::fromUtf8(side))
                       .arg(ms, 0, 'f', 3)
                       .arg(plainMs, 0, 'f', 3)
                       .arg(fast == plain ? QString() : QStringLiteral("  RESULTS DIFFER"));
        }
    }
    return 0;
}
