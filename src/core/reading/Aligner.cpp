/*
 * Fills a dynamic-programming table whose cells carry the two aligned strings themselves rather
 * than back-pointers. It then reads the text side of the bottom-right cell against its pattern
 * side. `admits` is the only place the pattern's bit classes are tested.
 */
#include "reading/Aligner.h"

#include <vector>

namespace zenotra {

namespace {

constexpr int kMatch = 2;
constexpr int kMismatch = 0;
constexpr int kGap = -1;

bool admits(QChar patternChar, QChar c) {
    const int classes = patternChar.unicode() & 7;
    if ((classes & 1) && c == u'<')
        return true;
    if ((classes & 2) && c >= u'0' && c <= u'9')
        return true;
    if ((classes & 4) && c >= u'A' && c <= u'Z')
        return true;
    return false;
}

} // namespace

QString Align(const QString& pattern, const QString& text) {
    const qsizetype n = pattern.size();
    const qsizetype m = text.size();
    const QChar gap = u'_';

    // cell(i, j): row i = pattern prefix length, column j = text prefix length.
    std::vector<MyData> table((n + 1) * (m + 1));
    auto cell = [&](qsizetype i, qsizetype j) -> MyData& { return table[i * (m + 1) + j]; };

    // Border cells keep weight 0, so gaps before the first pattern or text character cost nothing;
    // only the inner moves pay `kGap`.
    for (qsizetype i = 1; i <= n; ++i)
        cell(i, 0) = {pattern.left(i), QString(i, gap), 0};
    for (qsizetype j = 1; j <= m; ++j)
        cell(0, j) = {QString(j, gap), text.left(j), 0};

    for (qsizetype j = 1; j <= m; ++j) {
        for (qsizetype i = 1; i <= n; ++i) {
            const QChar p = pattern.at(i - 1);
            const QChar c = text.at(j - 1);
            const int diagonal = cell(i - 1, j - 1).weight + (admits(p, c) ? kMatch : kMismatch);
            // `down` advances through the text against a gap in the pattern; `right` advances
            // through the pattern against a gap in the text.
            const int down = cell(i, j - 1).weight + kGap;
            const int right = cell(i - 1, j).weight + kGap;
            if (diagonal >= down && diagonal >= right) {
                const MyData& from = cell(i - 1, j - 1);
                cell(i, j) = {from.a + p, from.b + c, diagonal};
            } else if (right >= down) {
                const MyData& from = cell(i - 1, j);
                cell(i, j) = {from.a + p, from.b + gap, right};
            } else {
                const MyData& from = cell(i, j - 1);
                cell(i, j) = {from.a + gap, from.b + c, down};
            }
        }
    }

    const MyData& last = cell(n, m);
    QString result;
    result.reserve(n);
    // Drops the text characters that met a pattern gap. For "DBB" against "1A12", the corner holds
    // "_DBB" over "1A12" at weight 6, which gives "A12".
    for (qsizetype k = 0; k < last.a.size(); ++k) {
        if (last.a.at(k) != gap)
            result += last.b.at(k);
    }
    return result;
}

QString AlignSeries(const QString& text) {
    return Align(QStringLiteral("DBB"), text);
}

} // namespace zenotra
