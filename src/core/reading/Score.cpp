/*
 * Scores OCR words against the character shapes of a card template's fields and finds where the
 * template best sits on the page. Each template entry gives an expected word centre, a pattern and
 * a field box. PatternScore rates one word against one pattern. FindBestAnchor shifts the template
 * so that one entry sits on one word's centre, then sums the scores of the words that fall on
 * entries. ApplyAnchor writes the words of the winning placement into the panel. WordGrid and a
 * table of precomputed scores let FindBestAnchor match FindBestAnchorExhaustive exactly with far
 * less work.
 */
#include "reading/Score.h"

#include "workspace/FieldPanel.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace zenotra {

namespace {

// Each mask in the list becomes the mask of the next character position, in order.
Pattern makeStatic(std::initializer_list<int> masks) {
    Pattern p;
    p.patternType = StaticPattern;
    p.spLength = int(masks.size());
    int i = 0;
    for (int mask : masks)
        p.spMasks[i++] = mask;
    return p;
}

Pattern makeDynamic(int mask) {
    Pattern p;
    p.patternType = DynamicPattern;
    p.dpMask = mask;
    return p;
}

// The sum is done in long long, so two large int coordinates cannot overflow; 3 and 8 give 5, and
// -3 and 0 give -1.
long long centre(int low, int high) {
    // Integer half with the fraction dropped (towards zero).
    return (static_cast<long long>(low) + high) / 2;
}

// The expected point (x, y) lies strictly inside the word's box widened by the
// tolerance on each side.
bool fallsOn(const SWord& w, long long x, long long y) {
    // With tolerance 10, a word spanning x 100 to 140 takes expected x values 91 through 149.
    return w.x1 < x + kAnchorTolerance && w.x2 > x - kAnchorTolerance &&
           w.y1 < y + kAnchorTolerance && w.y2 > y - kAnchorTolerance;
}

// A coarse grid over the page that lists, for each cell, the words whose widened
// box reaches into it, in word order. A query then tests only the few words
// near an expected point instead of every word of the page.
class WordGrid {
public:
    // The first pass finds each word's range and the bounds of all ranges. The second pass lists
    // each word in every cell its range covers, visiting words in list order so every cell list
    // stays sorted by word.
    explicit WordGrid(const QList<SWord>& words) {
        struct Range {
            long long x0, x1, y0, y1; // integer points that can fall on the word
        };
        std::vector<Range> ranges(words.size());
        bool any = false;
        for (qsizetype k = 0; k < words.size(); ++k) {
            const SWord& w = words.at(k);
            // These are the strict tests of fallsOn made inclusive: x1 < x + T holds exactly when
            // x >= x1 - T + 1.
            Range r{static_cast<long long>(w.x1) - kAnchorTolerance + 1,
                    static_cast<long long>(w.x2) + kAnchorTolerance - 1,
                    static_cast<long long>(w.y1) - kAnchorTolerance + 1,
                    static_cast<long long>(w.y2) + kAnchorTolerance - 1};
            ranges[k] = r;
            // A box inverted by more than 2T - 2 leaves no point that can fall on it, so the word
            // joins no cell and does not widen the bounds.
            if (r.x0 > r.x1 || r.y0 > r.y1)
                continue;
            if (!any) {
                m_minX = r.x0, m_maxX = r.x1, m_minY = r.y0, m_maxY = r.y1;
                any = true;
            } else {
                m_minX = std::min(m_minX, r.x0);
                m_maxX = std::max(m_maxX, r.x1);
                m_minY = std::min(m_minY, r.y0);
                m_maxY = std::max(m_maxY, r.y1);
            }
        }
        if (!any)
            return;
        const long long spanX = m_maxX - m_minX + 1;
        const long long spanY = m_maxY - m_minY + 1;
        // Cells are at least 16 units wide, and wide enough that no more than 64 cover the span. A
        // span of 1275 gives cells of 20 and 64 columns; a span of 500 gives 8, raised to 16, and
        // 32 columns.
        m_cellW = std::max<long long>(kMinCell, (spanX + kMaxCells - 1) / kMaxCells);
        m_cellH = std::max<long long>(kMinCell, (spanY + kMaxCells - 1) / kMaxCells);
        m_cols = (spanX + m_cellW - 1) / m_cellW;
        m_rows = (spanY + m_cellH - 1) / m_cellH;
        m_cells.resize(m_cols * m_rows);
        for (qsizetype k = 0; k < words.size(); ++k) {
            const Range& r = ranges[k];
            if (r.x0 > r.x1 || r.y0 > r.y1)
                continue;
            for (long long row = (r.y0 - m_minY) / m_cellH; row <= (r.y1 - m_minY) / m_cellH;
                 ++row) {
                for (long long col = (r.x0 - m_minX) / m_cellW; col <= (r.x1 - m_minX) / m_cellW;
                     ++col)
                    m_cells[row * m_cols + col].push_back(int(k));
            }
        }
    }

    // Words that may contain (x, y), in word order; null when none can.
    const std::vector<int>* near(long long x, long long y) const {
        // No word can hold a point outside the bounds, and the cell index below would leave the
        // table.
        if (m_cells.empty() || x < m_minX || x > m_maxX || y < m_minY || y > m_maxY)
            return nullptr;
        return &m_cells[((y - m_minY) / m_cellH) * m_cols + (x - m_minX) / m_cellW];
    }

private:
    static constexpr long long kMinCell = 16;
    static constexpr long long kMaxCells = 64;

    long long m_minX = 0, m_maxX = -1, m_minY = 0, m_maxY = -1;
    long long m_cellW = 1, m_cellH = 1, m_cols = 0, m_rows = 0;
    std::vector<std::vector<int>> m_cells;
};

} // namespace

const Pattern DatePattern = makeStatic({1, 1, 8, 1, 1, 8, 1, 1, 1, 1});
const Pattern TcNoPattern = makeStatic({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
const Pattern SeriesPattern = makeStatic({4, 1, 1});
const Pattern FourDigitPattern = makeStatic({1, 1, 1, 1});
const Pattern FiveDigitPattern = makeStatic({1, 1, 1, 1, 1});
const Pattern NamePattern = makeDynamic(ClassCapital | ClassSpace);
const Pattern DigitsPattern = makeDynamic(ClassDigit);
const Pattern BloodGroupPattern =
    makeDynamic(ClassDigit | ClassSmall | ClassCapital | ClassSpace | ClassFiller);

// A character passes when any class in the mask admits it; only ASCII is tested, so accented
// letters pass no class.
bool IsInClass(int classMask, QChar c) {
    const char16_t u = c.unicode();
    return ((classMask & ClassDigit) && u >= u'0' && u <= u'9') ||
           ((classMask & ClassSmall) && u >= u'a' && u <= u'z') ||
           ((classMask & ClassCapital) && u >= u'A' && u <= u'Z') ||
           ((classMask & ClassDot) && u == u'.') || ((classMask & ClassSpace) && u == u' ') ||
           ((classMask & ClassFiller) && u == u'<');
}

int PatternDistance(const Pattern& pattern, const QString& text) {
    if (pattern.patternType == DynamicPattern) {
        int misses = 0;
        for (QChar c : text) {
            if (!IsInClass(pattern.dpMask, c))
                ++misses;
        }
        return misses;
    }

    // Edit distance, one column per text character: D(i, j) over mask i, text j.
    const int n = std::clamp(pattern.spLength, 0, int(pattern.spMasks.size()));
    // previous holds column j-1 of the table. Column 0 is i, the cost of i unmatched masks, so the
    // empty text gives distance n.
    std::vector<int> previous(n + 1);
    std::vector<int> current(n + 1);
    for (int i = 0; i <= n; ++i)
        previous[i] = i;
    for (qsizetype j = 1; j <= text.size(); ++j) {
        const QChar c = text.at(j - 1);
        current[0] = int(j);
        for (int i = 1; i <= n; ++i) {
            // An admitted character costs nothing on the diagonal; otherwise the cost is one plus
            // the cheapest of skipping the mask, skipping the character or substituting.
            // TcNoPattern against the ten digits 1234567890 ends at 1.
            if (IsInClass(pattern.spMasks[i - 1], c))
                current[i] = previous[i - 1];
            else
                current[i] = 1 + std::min({previous[i], current[i - 1], previous[i - 1]});
        }
        std::swap(previous, current);
    }
    return previous[n];
}

double PatternScore(const Pattern& pattern, const QString& text) {
    const qsizetype length = text.size();
    if (length == 0)
        return 0.0;
    // A static distance can exceed the length. One digit against TcNoPattern has distance 10, so q
    // = -9, clamped to 0. Ten digits at distance 1 give 0.9, scored 0.81.
    double q = double(length - PatternDistance(pattern, text)) / double(length);
    if (q < 0)
        q = 0;
    return q * q;
}

void AddScanInfo(SScanInfos& scanInfos, int x, int y, const Pattern& pattern,
                 const QString& target) {
    // Only the pattern's address is kept, so the pattern must outlive the list.
    scanInfos.append(SScanInfo{x, y, target, &pattern});
}

AnchorResult FindBestAnchor(const SScanInfos& scanInfos, const QList<SWord>& words) {
    AnchorResult result;
    const qsizetype wordCount = words.size();
    const qsizetype entryCount = scanInfos.size();
    if (wordCount == 0 || entryCount == 0)
        return result;

    // A word's score against an entry does not depend on the placement: compute
    // each once, indexed word * entryCount + entry.
    std::vector<double> scores(wordCount * entryCount);
    for (qsizetype k = 0; k < wordCount; ++k) {
        for (qsizetype l = 0; l < entryCount; ++l)
            scores[k * entryCount + l] = PatternScore(*scanInfos.at(l).ptrn, words.at(k).text);
    }

    const WordGrid grid(words);
    std::vector<qsizetype> hits; // word * entryCount + entry of each pair that falls
    double best = -1;
    for (qsizetype i = 0; i < wordCount; ++i) {
        const SWord& anchor = words.at(i);
        for (qsizetype j = 0; j < entryCount; ++j) {
            // These offsets place entry j's expected centre on the centre of word i.
            const long long dx = centre(anchor.x1, anchor.x2) - scanInfos.at(j).x;
            const long long dy = centre(anchor.y1, anchor.y2) - scanInfos.at(j).y;
            hits.clear();
            for (qsizetype l = 0; l < entryCount; ++l) {
                const long long ex = scanInfos.at(l).x + dx;
                const long long ey = scanInfos.at(l).y + dy;
                // The grid lists every word whose range covers the point, so testing only these
                // misses none.
                const std::vector<int>* candidates = grid.near(ex, ey);
                if (!candidates)
                    continue;
                for (int k : *candidates) {
                    if (fallsOn(words.at(k), ex, ey))
                        hits.push_back(k * entryCount + l);
                }
            }
            // Sum in word order, then entry order, so that the floating-point sum
            // and therefore every tie is exactly that of the plain double loop.
            std::sort(hits.begin(), hits.end());
            double sum = 0;
            for (qsizetype pair : hits)
                sum += scores[pair];
            // best starts at -1, so the first placement is always taken, and a later placement
            // with an equal sum never replaces it.
            if (sum > best) {
                best = sum;
                // The divisor is the number of entries, not of hits: 2.5 over four entries gives
                // 0.625.
                result.score = sum / double(entryCount);
                result.anchorWord = int(i);
                result.anchorEntry = int(j);
            }
        }
    }
    return result;
}

void ApplyAnchor(const SScanInfos& scanInfos, const QList<SWord>& words, int anchorWord,
                 int anchorEntry, FieldPanel& panel) {
    if (words.isEmpty() || anchorWord < 0 || anchorWord >= words.size() || anchorEntry < 0 ||
        anchorEntry >= scanInfos.size())
        return;
    const SWord& anchor = words.at(anchorWord);
    const long long dx = centre(anchor.x1, anchor.x2) - scanInfos.at(anchorEntry).x;
    const long long dy = centre(anchor.y1, anchor.y2) - scanInfos.at(anchorEntry).y;
    // A word that falls on several entries is handed to the panel once for each of them.
    for (const SWord& word : words) {
        for (const SScanInfo& entry : scanInfos) {
            if (fallsOn(word, entry.x + dx, entry.y + dy))
                panel.setTextIfPresent(entry.target, word.text);
        }
    }
}

AnchorResult ReadByTemplate(const SScanInfos& scanInfos, const QList<SWord>& words,
                            FieldPanel& panel) {
    const AnchorResult result = FindBestAnchor(scanInfos, words);
    ApplyAnchor(scanInfos, words, result.anchorWord, result.anchorEntry, panel);
    return result;
}

// Same placements, tie rule and divisor as FindBestAnchor, but every pair is scored anew for each
// placement. With no entries, the default result stays.
AnchorResult FindBestAnchorExhaustive(const SScanInfos& t, const QList<SWord>& words) {
    AnchorResult r;
    if (words.isEmpty())
        return r;
    const int T = kAnchorTolerance;
    double best = -1;
    for (int i = 0; i < words.size(); ++i) {
        for (int j = 0; j < t.size(); ++j) {
            const int dx = (words[i].x1 + words[i].x2) / 2 - t[j].x;
            const int dy = (words[i].y1 + words[i].y2) / 2 - t[j].y;
            double sum = 0;
            for (const SWord& w : words) {
                for (const SScanInfo& e : t) {
                    const int ex = e.x + dx, ey = e.y + dy;
                    if (w.x1 < ex + T && w.x2 > ex - T && w.y1 < ey + T && w.y2 > ey - T)
                        sum += PatternScore(*e.ptrn, w.text);
                }
            }
            if (sum > best) {
                best = sum;
                r = {sum / t.size(), i, j};
            }
        }
    }
    return r;
}

} // namespace zenotra
