#include "ocr/ZoneLineReader.h"

#include "ocr/InkComponents.h"

#include "ocr/ZoneCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QCoreApplication>
#include <QFile>
#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace zenotra {

namespace {

// Cells are compared on a small canvas where the capital height is kCap pixels.
constexpr int kCap = 20;
constexpr int kW = 30; // template width
constexpr int kH = 34; // template height
constexpr int kShift = 2;
constexpr int kCW = kW + 2 * kShift;
constexpr int kCH = kH + 2 * kShift;
constexpr std::size_t kArea = std::size_t(kW) * kH;       // pixels of a template
constexpr std::size_t kCellArea = std::size_t(kCW) * kCH; // pixels of a cell
// The face's glyphs that a zone holds; a glyph is named by its index here.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789<";
constexpr int kGlyphs = int(sizeof(kAlphabet)) - 1;

// The index of a character's glyph; the filler's for a character without one.
constexpr int glyphOf(char c) {
    for (int g = 0; g < kGlyphs; ++g)
        if (kAlphabet[g] == c)
            return g;
    return kGlyphs - 1;
}
inline size_t glyphIndex(QChar c) {
    return size_t(glyphOf(c.toLatin1()));
}
constexpr int kGlyphO = glyphOf('O');
constexpr int kGlyphZero = glyphOf('0');
constexpr int kGlyphFiller = glyphOf('<');
constexpr int kFineCap = 40;
constexpr int kFineW = 50;
constexpr int kFineH = 56;
constexpr int kFineShift = 3;
// How much better the document's own 0 must match a cell read as O to
// overrule the face's reading of it.
constexpr double kPlainLead = 0.02;
// A lead of the face's best glyph beyond doubt: a check digit never overrules it.
constexpr double kSureLead = 0.15;
// A cell that matches the document's own glyph of its character this well is
// that character.
constexpr double kOwnSure = 0.95;
// How much better the document's own glyph of another character must match a
// cell to overrule the reading where no check digit can tell the two apart.
constexpr double kOwnLead = 0.1;

struct Glyph {
    std::array<float, kArea> pixels{};
    std::array<int16_t, kArea> levels{}; // pixels in 0..255 for the matching
    double sum = 0;
    double norm = 0; // sqrt of the sum of squared deviations
};

// The middle value (the upper of the two middle ones); 0 for none.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Row {
    std::vector<InkComponent> parts;

    // Down per across from the first part of the row's full height to the
    // last (pieces of a broken character and a chevron's arms sit off the
    // line's centre), once the row is long enough to tell; none steeper than a
    // photo's zone is read at.
    double slope() const {
        settle();
        return m_slope;
    }
    // The last part of the row's full height.
    const InkComponent& lastFull() const {
        settle();
        return parts[m_lastFull];
    }
    double medianHeight() const {
        settle();
        return m_median;
    }
    // A part of the row's full height: not a piece of a broken character.
    bool isFull(const InkComponent& c) const { return c.height() >= kFullShare * medianHeight(); }

private:
    static constexpr double kFullShare = 0.7;
    // Rows are asked far more often than they grow: the figures are kept
    // until the next part comes.
    void settle() const {
        if (m_settledAt == parts.size())
            return;
        m_settledAt = parts.size();
        std::vector<double> h;
        h.reserve(parts.size());
        for (const InkComponent& c : parts)
            h.push_back(c.height());
        m_median = median(h);
        const double full = kFullShare * m_median;
        size_t first = parts.size(), count = 0;
        m_lastFull = parts.size() - 1;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].height() >= full) {
                first = std::min(first, i);
                m_lastFull = i;
                ++count;
            }
        m_slope = 0;
        if (count < 4)
            return;
        const InkComponent& a = parts[first];
        const InkComponent& b = parts[m_lastFull];
        const double across = b.cx() - a.cx();
        if (across <= 0)
            return;
        const double s = (b.cy() - a.cy()) / across;
        m_slope = std::abs(s) <= 0.5 ? s : 0.0;
    }
    mutable size_t m_settledAt = 0;
    mutable size_t m_lastFull = 0;
    mutable double m_slope = 0;
    mutable double m_median = 0;
};

using GlyphScores = std::array<float, kGlyphs>;

// How well each glyph matched a cell; for a cell that looked like O or 0, how
// well each of the two matched in the closer look.
struct CellScores {
    GlyphScores glyphs{};
    float fineO = std::numeric_limits<float>::quiet_NaN();
    float fineZero = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> fine; // the closer look's canvas at the measured scale
    // How well the document's own glyph of each character matched the closer
    // look; NaN where the zone shows no such glyph or it was not compared.
    GlyphScores own = nanScores();

    static GlyphScores nanScores() {
        GlyphScores s;
        s.fill(std::numeric_limits<float>::quiet_NaN());
        return s;
    }
};

struct ReadRow {
    QString text;
    std::vector<CellScores> scores; // per character
    QRect box;
    double quality = 0;
    double height = 0;
    double pitch = 0;
    double left = 0;
};

QStringList fontCandidates() {
    QStringList candidates{QStringLiteral("/usr/share/fonts/opentype/ocr-b/OCRB.otf"),
                           QStringLiteral("/usr/share/fonts/truetype/ocr-b/OCRB.ttf"),
                           QStringLiteral("/usr/share/fonts/opentype/ocr-b/OCRBS.otf")};
#ifdef Q_OS_WIN
    // The installer puts the face beside the program.
    if (QCoreApplication::instance())
        candidates.prepend(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/fonts/OCRB.otf"));
#endif
    return candidates;
}

float sample(const QImage& grey, double x, double y) {
    const int w = grey.width(), h = grey.height();
    x = std::clamp(x, 0.0, double(w - 1));
    y = std::clamp(y, 0.0, double(h - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const double fx = x - x0, fy = y - y0;
    const uchar* l0 = grey.constScanLine(y0);
    const uchar* l1 = grey.constScanLine(y1);
    return float((l0[x0] * (1 - fx) + l0[x1] * fx) * (1 - fy) +
                 (l1[x0] * (1 - fx) + l1[x1] * fx) * fy);
}

// Where the cells of a row sit: cell k is centred at x = left + k pitch on the
// centre line y = centreAtZero + slant x; cells first..last hold the line.
// Cells are sampled at `scale` page pixels per canvas pixel and their darkness
// measured between the row's ink and ground.
struct CellGrid {
    double capHeight = 0;
    double left = 0;
    double pitch = 0;
    double centreAtZero = 0;
    double slant = 0;
    int first = 0;
    int last = 0;
    double scale = 0;
    double ink = 0;
    double ground = 0;

    // A photo taken at an angle prints the far end of a line smaller: the
    // pitch then grows along the line by 2 curve per cell, and each cell is
    // sampled at the scale of its own pitch against the pitch mid-line.
    double curve = 0;
    double midPitch = 0;

    int cells() const { return last - first + 1; }
    double x(double cell) const { return left + cell * pitch + curve * cell * cell; }
    double scaleAt(int cell) const {
        return curve == 0 ? scale : scale * (pitch + 2 * curve * cell) / midPitch;
    }
    double y(double x) const { return centreAtZero + slant * x; }
    // The page point `along` pixels along the line and `across` pixels
    // below it from (x, y): a slanted line's glyphs are sampled upright.
    QPointF offset(double x, double y, double along, double across) const {
        const double norm = std::sqrt(1 + slant * slant);
        const double c = 1 / norm, s = slant / norm;
        return {x + along * c - across * s, y + along * s + across * c};
    }
    // Ink as 1, ground as 0.
    float darkness(double level) const {
        return float(std::clamp((ground - level) / (ground - ink), 0.0, 1.0));
    }
};

// The slope (down per across) of the line through a row's centres.
double slopeOf(const std::vector<InkComponent>& parts) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const InkComponent& c : parts) {
        sx += c.cx();
        sy += c.cy();
        sxx += c.cx() * c.cx();
        sxy += c.cx() * c.cy();
    }
    const double n = double(parts.size());
    const double det = n * sxx - sx * sx;
    return std::abs(det) < 1e-9 ? 0 : (n * sxy - sx * sy) / det;
}

// The height of a part as it would stand on a level line: the box of a turned
// glyph is taller by a share of its width. Unturned as if the box were filled
// (a thin stroke's is not, hence the bounds); a row within a degree of level
// keeps its boxes' heights.
double uprightHeight(const InkComponent& c, double slope) {
    if (std::abs(slope) < 0.02)
        return c.height();
    const double norm = std::sqrt(1 + slope * slope);
    const double cs = 1 / norm, sn = std::abs(slope) / norm;
    const double h = (c.height() * cs - c.width() * sn) / (cs * cs - sn * sn);
    return std::clamp(h, c.height() * cs, double(c.height()));
}

// The capital height of a row: most parts are capitals or digits, the rest
// fillers and smaller marks. None when too small to read.
std::optional<double> capHeightOf(const std::vector<InkComponent>& parts, double slope) {
    std::vector<double> heights;
    heights.reserve(parts.size());
    for (const InkComponent& c : parts)
        heights.push_back(uprightHeight(c, slope));
    std::sort(heights.begin(), heights.end());
    const double cap = heights[heights.size() * 3 / 4];
    if (cap < 6)
        return std::nullopt;
    return cap;
}

// The pitch from the gaps between neighbours that are about one cell apart.
std::optional<double> roughPitchOf(const std::vector<InkComponent>& parts, double pitchGuess) {
    std::vector<double> gaps;
    for (size_t i = 1; i < parts.size(); ++i) {
        const double g = parts[i].cx() - parts[i - 1].cx();
        if (g > 0.75 * pitchGuess && g < 1.5 * pitchGuess)
            gaps.push_back(g);
    }
    if (gaps.size() < 8)
        return std::nullopt;
    return median(gaps);
}

// Cell indices step by step along the row: a median of whole pixels is not
// exact enough to count 44 cells from the first.
std::vector<int> cellIndicesOf(const std::vector<InkComponent>& parts, double pitch) {
    std::vector<int> k(parts.size());
    k[0] = 0;
    for (size_t i = 1; i < parts.size(); ++i)
        k[i] =
            k[i - 1] + std::max(0, int(std::lround((parts[i].cx() - parts[i - 1].cx()) / pitch)));
    return k;
}

// A zone line has ink in every cell (fillers included): an empty cell parts it
// from a stray mark, a frame edge or a word beside it, so the longest run
// without one is the line. One empty cell between two long runs is a character
// printed too faint to find, and the runs are one. False when that run is too
// short for a line.
bool keepLongestInkedRun(std::vector<InkComponent>& parts, std::vector<int>& k) {
    constexpr int longRun = 8;
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 1, from = 0; i <= parts.size(); ++i) {
        if (i < parts.size() && k[i] - k[i - 1] <= 1)
            continue;
        const bool faintCell = !runs.empty() && k[from] - k[runs.back().second] == 2 &&
                               k[runs.back().second] - k[runs.back().first] + 1 >= longRun &&
                               k[i - 1] - k[from] + 1 >= longRun;
        if (faintCell)
            runs.back().second = i - 1;
        else
            runs.emplace_back(from, i - 1);
        from = i;
    }
    size_t bestFrom = 0, bestTo = 0;
    for (const auto& [from, to] : runs)
        if (k[to] - k[from] > k[bestTo] - k[bestFrom])
            bestFrom = from, bestTo = to;
    if (bestTo - bestFrom + 1 < 12)
        return false;
    const auto first = std::ptrdiff_t(bestFrom), end = std::ptrdiff_t(bestTo + 1);
    parts = std::vector<InkComponent>(parts.begin() + first, parts.begin() + end);
    k = std::vector<int>(k.begin() + first, k.begin() + end);
    return true;
}

// Lets the pitch grow along the line (x = left + pitch k + curve k^2) where
// the parts on the grid say so: where a straight grid would be off by more
// than a tenth of a cell at the line's ends.
bool fitPerspective(const std::vector<InkComponent>& parts, const std::vector<int>& k,
                    CellGrid& grid, double tolerance) {
    if (grid.cells() < 20)
        return false;
    const double pitchNow = grid.curve == 0 ? grid.pitch : grid.midPitch;
    // Least squares over the parts on the grid, k centred for a sound system.
    const double mid = (grid.first + grid.last) / 2.0;
    double m[3][4] = {};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (std::abs(parts[i].cx() - grid.x(k[i])) > tolerance * pitchNow)
            continue;
        const double t = k[i] - mid;
        const double row[3] = {1, t, t * t};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += row[r] * row[c];
            m[r][3] += row[r] * parts[i].cx();
        }
    }
    for (int c = 0; c < 3; ++c) {
        if (std::abs(m[c][c]) < 1e-9)
            return false;
        for (int r = 0; r < 3; ++r) {
            if (r == c)
                continue;
            const double f = m[r][c] / m[c][c];
            for (int j = c; j < 4; ++j)
                m[r][j] -= f * m[c][j];
        }
    }
    const double a0 = m[0][3] / m[0][0], b0 = m[1][3] / m[1][1], c0 = m[2][3] / m[2][2];
    const double halfSpan = (grid.last - grid.first) / 2.0;
    if (std::abs(c0) * halfSpan * halfSpan < 0.1 * pitchNow)
        return false;
    // x = a0 + b0 (k - mid) + c0 (k - mid)^2, in powers of k.
    grid.curve = c0;
    grid.pitch = b0 - 2 * c0 * mid;
    grid.left = a0 - b0 * mid + c0 * mid * mid;
    grid.midPitch = b0;
    return true;
}

// Fits x = left + pitch k, then again on the parts that sit on that grid; none
// when too few parts sit on it.
std::optional<CellGrid> fitGrid(const std::vector<InkComponent>& parts, const std::vector<int>& k,
                                double roughPitch) {
    double a = parts.front().cx(), b = roughPitch;
    int onGrid = 0;
    for (int pass = 0; pass < 2; ++pass) {
        double sk = 0, sx = 0, skk = 0, skx = 0;
        onGrid = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (pass > 0 && std::abs(parts[i].cx() - a - k[i] * b) > 0.25 * b)
                continue;
            ++onGrid;
            sk += k[i];
            sx += parts[i].cx();
            skk += double(k[i]) * k[i];
            skx += k[i] * parts[i].cx();
        }
        const double det0 = onGrid * skk - sk * sk;
        if (onGrid < 2 || std::abs(det0) < 1e-9)
            return std::nullopt;
        b = (onGrid * skx - sk * sx) / det0;
        a = (sx - b * sk) / onGrid;
    }
    CellGrid grid;
    grid.left = a;
    grid.pitch = b;
    grid.first = *std::min_element(k.begin(), k.end());
    grid.last = *std::max_element(k.begin(), k.end());
    if (onGrid < int(parts.size() * 0.8)) {
        // A foreshortened line drifts off a straight grid towards its ends:
        // the parts near it tell the curve, which the rest must then sit on.
        if (!fitPerspective(parts, k, grid, 0.5))
            return std::nullopt;
        onGrid = int(std::count_if(parts.begin(), parts.end(), [&](const InkComponent& c) {
            const size_t i = size_t(&c - parts.data());
            return std::abs(c.cx() - grid.x(k[i])) <= 0.25 * grid.midPitch;
        }));
    }
    if (onGrid < int(parts.size() * 0.8) || onGrid < 10)
        return std::nullopt;
    fitPerspective(parts, k, grid, 0.25);
    return grid;
}

// The length of zone line (30, 36 or 44 characters) that a count of cells may
// be, give or take two; 0 for none.
int zoneLengthNear(int cells) {
    int length = 0;
    for (int len : {30, 36, 44})
        if (std::abs(cells - len) <= 2)
            length = len;
    return length;
}

// The centre line through the capitals' centres, for the slant. False when
// too few capitals tell.
bool fitCentreLine(const std::vector<InkComponent>& parts, CellGrid& grid) {
    double sxx = 0, sy = 0, sxy = 0, sx2 = 0;
    int m = 0;
    for (const InkComponent& c : parts) {
        if (c.height() < 0.7 * grid.capHeight)
            continue;
        ++m;
        sx2 += c.cx();
        sy += c.cy();
        sxx += c.cx() * c.cx();
        sxy += c.cx() * c.cy();
    }
    if (m < 3)
        return false;
    const double detY = m * sxx - sx2 * sx2;
    grid.slant = std::abs(detY) < 1e-9 ? 0 : (m * sxy - sx2 * sy) / detY;
    grid.centreAtZero = (sy - grid.slant * sx2) / m;
    return true;
}

// Ink and ground levels of the row, for the darkness scale of its cells. False
// when the row has too little contrast to be print.
bool measureInkAndGround(const QImage& grey, const std::vector<InkComponent>& parts,
                         CellGrid& grid) {
    std::vector<double> levels;
    const double cap = grid.capHeight;
    const int yTop = int(std::min(parts.front().y1, parts.back().y1) - cap * 0.3);
    const int yBottom = int(std::max(parts.front().y2, parts.back().y2) + cap * 0.3);
    for (int y = std::max(0, yTop); y <= std::min(grey.height() - 1, yBottom); y += 2) {
        const uchar* line = grey.constScanLine(y);
        for (int x = std::max(0, int(grid.left + grid.first * grid.pitch - grid.pitch));
             x < std::min(grey.width(), int(grid.left + grid.last * grid.pitch + grid.pitch));
             x += 2)
            levels.push_back(line[x]);
    }
    if (levels.size() < 20)
        return false;
    std::sort(levels.begin(), levels.end());
    grid.ink = levels[levels.size() * 3 / 100];
    grid.ground = levels[levels.size() * 80 / 100];
    return grid.ground - grid.ink >= 20;
}

} // namespace

struct ZoneLineReader::Impl {
    std::array<Glyph, kGlyphs> glyphs;
    double pitchPerCap = 0; // advance of the face over its capital height
    bool ready = false;
    // O and 0 are nearly as wide as each other; they differ in the corners,
    // which a larger rendering shows.
    std::vector<float> fineO, fineZero;

    Impl() { ready = renderGlyphs(); }

    bool renderGlyphs() {
        QString fontPath;
        for (const QString& p : fontCandidates())
            if (QFile::exists(p)) {
                fontPath = p;
                break;
            }
        if (fontPath.isEmpty())
            return false;
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return false;
        FT_Face face = nullptr;
        bool ok = false;
        if (FT_New_Face(lib, QFile::encodeName(fontPath).constData(), 0, &face) == 0) {
            ok = renderWith(face);
            FT_Done_Face(face);
        }
        FT_Done_FreeType(lib);
        return ok;
    }

    bool renderWith(FT_Face face) {
        // Find the size at which a capital is kCap pixels tall.
        FT_Set_Pixel_Sizes(face, 0, 100);
        if (FT_Load_Char(face, 'H', FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            return false;
        const double capAt100 = face->glyph->bitmap.rows;
        if (capAt100 <= 0)
            return false;
        const int size = int(std::lround(100.0 * kCap / capAt100));
        FT_Set_Pixel_Sizes(face, 0, size);
        if (FT_Load_Char(face, 'H', FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            return false;
        const double cap = face->glyph->bitmap.rows;
        const double advance = face->glyph->advance.x / 64.0;
        pitchPerCap = advance / cap;
        const double baseline = kH / 2.0 + cap / 2.0;
        const double originX = kW / 2.0 - advance / 2.0;
        for (int g = 0; g < kGlyphs; ++g) {
            if (FT_Load_Char(face, FT_ULong(kAlphabet[g]), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) !=
                0)
                return false;
            const FT_Bitmap& bm = face->glyph->bitmap;
            Glyph& out = glyphs[g];
            const int left = int(std::lround(originX)) + face->glyph->bitmap_left;
            const int top = int(std::lround(baseline)) - face->glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned c = 0; c < bm.width; ++c) {
                    const int x = left + int(c), y = top + int(r);
                    if (x >= 0 && y >= 0 && x < kW && y < kH)
                        out.pixels[size_t(y) * kW + x] = bm.buffer[r * bm.pitch + c] / 255.f;
                }
            // Scans are softer than the rendered face.
            blur(out.pixels);
            double sum = 0, ss = 0;
            for (int i = 0; i < kW * kH; ++i) {
                out.levels[i] = int16_t(std::lround(out.pixels[i] * 255));
                sum += out.levels[i];
                ss += double(out.levels[i]) * out.levels[i];
            }
            out.sum = sum;
            out.norm = std::sqrt(std::max(1e-9, ss - sum * sum / (kW * kH)));
        }
        return renderFine(face, 'O', fineO) && renderFine(face, '0', fineZero);
    }

    bool renderFine(FT_Face face, char c, std::vector<float>& out) const {
        FT_Set_Pixel_Sizes(face, 0, 100);
        if (FT_Load_Char(face, 'H', FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            return false;
        const double capAt100 = face->glyph->bitmap.rows;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(100.0 * kFineCap / capAt100)));
        if (FT_Load_Char(face, 'H', FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            return false;
        const double cap = face->glyph->bitmap.rows;
        const double advance = face->glyph->advance.x / 64.0;
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            return false;
        const FT_Bitmap& bm = face->glyph->bitmap;
        out.assign(size_t(kFineW) * kFineH, 0.f);
        const int left = int(std::lround(kFineW / 2.0 - advance / 2.0)) + face->glyph->bitmap_left;
        const int top = int(std::lround(kFineH / 2.0 + cap / 2.0)) - face->glyph->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = left + int(col), y = top + int(r);
                if (x >= 0 && y >= 0 && x < kFineW && y < kFineH)
                    out[size_t(y) * kFineW + x] = bm.buffer[r * bm.pitch + col] / 255.f;
            }
        return true;
    }

    // Best correlation of a template with a larger canvas over every shift.
    static double bestNcc(const std::vector<float>& canvas, int cw, const std::vector<float>& t,
                          int tw, int th, int shifts) {
        double tSum = 0, tSs = 0;
        for (float v : t) {
            tSum += v;
            tSs += double(v) * v;
        }
        const double n = double(tw) * th;
        const double tNorm = std::sqrt(std::max(1e-9, tSs - tSum * tSum / n));
        double best = -2;
        for (int dy = 0; dy <= 2 * shifts; ++dy)
            for (int dx = 0; dx <= 2 * shifts; ++dx) {
                double sum = 0, ss = 0, dot = 0;
                for (int y = 0; y < th; ++y) {
                    const float* row = &canvas[size_t(y + dy) * cw + dx];
                    const float* tr = &t[size_t(y) * tw];
                    for (int x = 0; x < tw; ++x) {
                        sum += row[x];
                        ss += double(row[x]) * row[x];
                        dot += double(row[x]) * tr[x];
                    }
                }
                const double var = ss - sum * sum / n;
                if (var <= 1e-9)
                    continue;
                best = std::max(best, (dot - sum * tSum / n) / (std::sqrt(var) * tNorm));
            }
        return best;
    }

    static void blur(std::array<float, kArea>& p) {
        std::array<float, kArea> t{};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                float s = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= kW || yy >= kH)
                            continue;
                        const float wgt = (dx == 0 && dy == 0)   ? 4.f
                                          : (dx == 0 || dy == 0) ? 2.f
                                                                 : 1.f;
                        s += wgt * p[size_t(yy) * kW + xx];
                        n += wgt;
                    }
                t[size_t(y) * kW + x] = s / n;
            }
        p = t;
    }

    // Best glyph for one cell canvas (ink as 1, ground as 0) and its score:
    // the normalised correlation, best over small shifts; every glyph's score
    // into `all` when given.
    std::pair<int, double> match(const std::array<float, kCellArea>& cell,
                                 GlyphScores* all = nullptr) const {
        if (all)
            all->fill(-2.f);
        std::array<int16_t, kCellArea> c;
        for (int i = 0; i < kCW * kCH; ++i)
            c[i] = int16_t(std::lround(cell[i] * 255));
        int bestGlyph = kGlyphFiller;
        double best = -2;
        constexpr double n = kW * kH;
        for (int dy = 0; dy <= 2 * kShift; ++dy) {
            for (int dx = 0; dx <= 2 * kShift; ++dx) {
                long long sum = 0, ss = 0;
                for (int y = 0; y < kH; ++y) {
                    const int16_t* row = &c[size_t(y + dy) * kCW + dx];
                    for (int x = 0; x < kW; ++x) {
                        sum += row[x];
                        ss += (long long)row[x] * row[x];
                    }
                }
                const double var = double(ss) - double(sum) * sum / n;
                if (var <= 1.0)
                    continue;
                const double norm = std::sqrt(var);
                for (int g = 0; g < kGlyphs; ++g) {
                    const Glyph& glyph = glyphs[g];
                    int dot = 0;
                    for (int y = 0; y < kH; ++y) {
                        const int16_t* row = &c[size_t(y + dy) * kCW + dx];
                        const int16_t* t = &glyph.levels[size_t(y) * kW];
                        for (int x = 0; x < kW; ++x)
                            dot += int(row[x]) * t[x];
                    }
                    const double ncc = (dot - double(sum) * glyph.sum / n) / (norm * glyph.norm);
                    if (all)
                        (*all)[g] = std::max((*all)[g], float(ncc));
                    if (ncc > best) {
                        best = ncc;
                        bestGlyph = g;
                    }
                }
            }
        }
        return {bestGlyph, best};
    }

    // Groups the components into rows of similar centre heights.
    std::vector<Row> rows(std::vector<InkComponent> parts) const {
        std::sort(parts.begin(), parts.end(),
                  [](const InkComponent& a, const InkComponent& b) { return a.cx() < b.cx(); });
        std::vector<Row> out;
        for (const InkComponent& c : parts) {
            Row* bestRow = nullptr;
            double bestDy = 1e9;
            for (Row& r : out) {
                const InkComponent& ref = r.lastFull();
                const double h = std::max(ref.height(), c.height());
                const double gap = c.cx() - r.parts.back().cx();
                // A slanted row climbs or falls from part to part: the next
                // part is looked for where the row so far heads.
                const double slope = r.slope();
                const double dy = std::abs(c.cy() - ref.cy() - slope * (c.cx() - ref.cx()));
                // A piece of a broken character, or a chevron's arm, lies
                // within the band of the full-height part beside it.
                const bool refTaller = ref.height() >= c.height();
                const InkComponent& tall = refTaller ? ref : c;
                const InkComponent& piece = refTaller ? c : ref;
                const double bandShift = slope * (piece.cx() - tall.cx());
                const double margin = 0.15 * tall.height();
                const bool inBand = piece.height() < 0.7 * tall.height() &&
                                    piece.y1 >= tall.y1 + bandShift - margin &&
                                    piece.y2 <= tall.y2 + bandShift + margin;
                if ((dy < 0.35 * h || inBand) && gap < 3.5 * pitchPerCap * h && dy < bestDy) {
                    bestDy = dy;
                    bestRow = &r;
                }
            }
            if (bestRow)
                bestRow->parts.push_back(c);
            else
                out.emplace_back().parts.push_back(c);
        }
        joinContinuations(out);
        return out;
    }

    // A broken character may start a row of its own, which then takes the
    // rest of its line: a row that goes on where another ends, at its height
    // and slant, is joined to it.
    void joinContinuations(std::vector<Row>& out) const {
        // Where the row's full-height parts put its centre line at x.
        auto centreAt = [](const Row& r, double x) {
            const double slope = r.slope();
            std::vector<double> at;
            for (const InkComponent& c : r.parts)
                if (r.isFull(c))
                    at.push_back(c.cy() + slope * (x - c.cx()));
            return median(at);
        };
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t a = 0; a < out.size() && !joined; ++a) {
                if (out[a].parts.size() < 4)
                    continue;
                const double end = out[a].parts.back().cx();
                for (size_t b = 0; b < out.size() && !joined; ++b) {
                    if (a == b || out[b].parts.size() < 4)
                        continue;
                    const double h = std::max(out[a].medianHeight(), out[b].medianHeight());
                    const double x = out[b].parts.front().cx();
                    if (x - end < -0.5 * h || x - end > 3.5 * pitchPerCap * h ||
                        std::abs(out[a].slope() - out[b].slope()) > 0.05 ||
                        std::abs(centreAt(out[a], x) - centreAt(out[b], x)) > 0.25 * h)
                        continue;
                    out[a].parts.insert(out[a].parts.end(), out[b].parts.begin(),
                                        out[b].parts.end());
                    out.erase(out.begin() + std::ptrdiff_t(b));
                    joined = true;
                }
            }
        }
    }

    // Reads one row of components as a zone line, or returns an empty text.
    ReadRow readRow(const QImage& grey, const Row& row, int wanted = 0) const {
        std::vector<InkComponent> parts = row.parts;
        if (parts.size() < 12)
            return {};
        // A photo's zone may slant: the pitch along the page's x axis is the
        // glyphs' advance along the line, shortened.
        const double slope = slopeOf(parts);
        const std::optional<double> cap = capHeightOf(parts, slope);
        if (!cap)
            return {};
        const std::optional<double> roughPitch =
            roughPitchOf(parts, pitchPerCap * *cap / std::sqrt(1 + slope * slope));
        if (!roughPitch)
            return {};
        std::vector<int> k = cellIndicesOf(parts, *roughPitch);
        if (!keepLongestInkedRun(parts, k))
            return {};
        std::optional<CellGrid> grid = fitGrid(parts, k, *roughPitch);
        if (!grid)
            return {};
        grid->capHeight = *cap;
        const int length = wanted > 0 ? wanted : zoneLengthNear(grid->cells());
        if (length == 0 || grid->cells() > length || 3 * grid->cells() < 2 * length)
            return {};
        if (!fitCentreLine(parts, *grid) || !measureInkAndGround(grey, parts, *grid))
            return {};
        grid->scale = *cap / kCap;
        ReadRow out;
        out.height = settleScale(grey, *grid);
        extendToLength(grey, *grid, length);
        readCells(grey, *grid, out);
        return out;
    }

    // The best glyph for the cell at the index, with its score; every glyph's
    // score, and the closer look's, into `all` when given.
    QChar readCell(const QImage& grey, const CellGrid& grid, int cellIndex, double* score,
                   CellScores* all = nullptr) const {
        const double cx = grid.x(cellIndex);
        const double scale = grid.scaleAt(cellIndex);
        const double cy = grid.y(cx);
        std::array<float, kCellArea> cell{};
        for (int v = 0; v < kCH; ++v)
            for (int u = 0; u < kCW; ++u) {
                const QPointF p = grid.offset(cx, cy, (u - kCW / 2.0 + 0.5) * scale,
                                              (v - kCH / 2.0 + 0.5) * scale);
                cell[size_t(v) * kCW + u] = grid.darkness(sample(grey, p.x(), p.y()));
            }
        auto [glyph, s] = match(cell, all ? &all->glyphs : nullptr);
        *score = s;
        // O and 0 correlate almost alike at the small size: look again larger.
        if (glyph == kGlyphO || glyph == kGlyphZero)
            glyph = zeroOrO(grey, grid, cellIndex, cx, cy, all);
        else if (all)
            sampleFine(grey, grid, cellIndex, cx, cy, 1.0, all->fine);
        return QChar(QLatin1Char(kAlphabet[glyph]));
    }

    // The closer look's canvas of a cell, `f` times the grid's scale.
    static void sampleFine(const QImage& grey, const CellGrid& grid, int cellIndex, double cx,
                           double cy, double f, std::vector<float>& fine) {
        const int cw = kFineW + 2 * kFineShift, ch = kFineH + 2 * kFineShift;
        fine.resize(size_t(cw) * ch);
        const double fineScale = grid.scaleAt(cellIndex) * kCap / kFineCap * f;
        for (int v = 0; v < ch; ++v)
            for (int u = 0; u < cw; ++u) {
                const QPointF p = grid.offset(cx, cy, (u - cw / 2.0 + 0.5) * fineScale,
                                              (v - ch / 2.0 + 0.5) * fineScale);
                fine[size_t(v) * cw + u] = grid.darkness(sample(grey, p.x(), p.y()));
            }
    }

    // O or 0 for a cell, told apart on a larger canvas at three scales near
    // the grid's.
    int zeroOrO(const QImage& grey, const CellGrid& grid, int cellIndex, double cx, double cy,
                CellScores* all) const {
        const int cw = kFineW + 2 * kFineShift;
        std::vector<float> fine;
        double bestO = -2, bestZero = -2;
        for (double f : {0.96, 1.0, 1.04}) {
            sampleFine(grey, grid, cellIndex, cx, cy, f, fine);
            bestO = std::max(bestO, bestNcc(fine, cw, fineO, kFineW, kFineH, kFineShift));
            bestZero = std::max(bestZero, bestNcc(fine, cw, fineZero, kFineW, kFineH, kFineShift));
            if (all && f == 1.0)
                all->fine = fine;
        }
        if (all) {
            all->fineO = float(bestO);
            all->fineZero = float(bestZero);
        }
        return bestO > bestZero ? kGlyphO : kGlyphZero;
    }

    // Binarising thins strokes, so the measured capital height is a little
    // off; the scale that matches a sample of cells best wins. Sets the grid's
    // scale and returns the capital height it stands for.
    double settleScale(const QImage& grey, CellGrid& grid) const {
        const double measured = grid.scale;
        double bestMean = -2;
        double height = 0;
        for (double f : {0.94, 0.99, 1.04, 1.09, 1.14}) {
            grid.scale = measured * f;
            double sum = 0;
            int cells = 0;
            for (int i = grid.first; i <= grid.last; i += 6) {
                double sc = 0;
                readCell(grey, grid, i, &sc);
                sum += sc;
                ++cells;
            }
            if (sum / cells > bestMean) {
                bestMean = sum / cells;
                height = measured * f * kCap;
            }
        }
        grid.scale = height / kCap;
        return height;
    }

    // A faint first or last cell may have left no component: extend towards
    // the side whose extra cell reads as a character.
    void extendToLength(const QImage& grey, CellGrid& grid, int length) const {
        while (grid.cells() < length) {
            double sl = -2, sr = -2;
            readCell(grey, grid, grid.first - 1, &sl);
            readCell(grey, grid, grid.last + 1, &sr);
            if (sl > sr)
                --grid.first;
            else
                ++grid.last;
        }
    }

    // Every cell of the grid into the row's text and scores, with the row's
    // quality (the mean score), placement and box.
    void readCells(const QImage& grey, const CellGrid& grid, ReadRow& out) const {
        double total = 0;
        for (int i = grid.first; i <= grid.last; ++i) {
            double s = 0;
            CellScores all;
            out.text += readCell(grey, grid, i, &s, &all);
            out.scores.push_back(all);
            total += s;
        }
        out.quality = total / grid.cells();
        out.pitch = grid.curve == 0 ? grid.pitch : grid.midPitch;
        out.left = grid.x(grid.first);
        const double xl = grid.x(grid.first - 0.5);
        const double xr = grid.x(grid.last + 0.5);
        const double yl = grid.y(xl), yr = grid.y(xr);
        const double cap = grid.capHeight;
        out.box = QRect(QPoint(int(std::floor(xl)), int(std::floor(std::min(yl, yr) - cap * 0.6))),
                        QPoint(int(std::ceil(xr)), int(std::ceil(std::max(yl, yr) + cap * 0.6))));
    }

    // A document prints its zeros and its Os alike every time, and its own
    // differ from the face's more than from each other. The zeros of the date
    // and check-digit positions (and the Os of the names, else the face's O)
    // make the templates that tell how sure each O or 0 of the number and
    // optional data is; the check-digit repair weighs with that. An O there
    // that the document's own zero plainly matches better is read as 0.
    void weighZerosAgainstOs(QStringList& lines, ReadRow* zone, int count,
                             ZoneCheck::Format format) const {
        const int cw = kFineW + 2 * kFineShift;
        std::vector<float> zeros(size_t(cw) * (kFineH + 2 * kFineShift), 0.f), os = zeros;
        int zeroCount = 0, oCount = 0;
        for (int r = 0; r < count; ++r)
            for (qsizetype i = 0; i < lines[r].size() && i < qsizetype(zone[r].scores.size());
                 ++i) {
                const CellScores& cell = zone[r].scores[size_t(i)];
                if (cell.fine.empty())
                    continue;
                const ZoneCheck::CharClass cls = ZoneCheck::charClass(format, r, int(i));
                std::vector<float>* sum = nullptr;
                if (cls == ZoneCheck::CharClass::Digit && lines[r][i] == QLatin1Char('0')) {
                    sum = &zeros;
                    ++zeroCount;
                } else if (cls == ZoneCheck::CharClass::Letter && lines[r][i] == QLatin1Char('O')) {
                    sum = &os;
                    ++oCount;
                }
                if (sum)
                    for (size_t k = 0; k < sum->size(); ++k)
                        (*sum)[k] += cell.fine[k];
            }
        if (zeroCount < 2)
            return;
        auto centre = [&](const std::vector<float>& canvas) {
            std::vector<float> t(size_t(kFineW) * kFineH);
            for (int y = 0; y < kFineH; ++y)
                for (int x = 0; x < kFineW; ++x)
                    t[size_t(y) * kFineW + x] =
                        canvas[size_t(y + kFineShift) * cw + x + kFineShift];
            return t;
        };
        const std::vector<float> zeroT = centre(zeros);
        const std::vector<float> oT = oCount > 0 ? centre(os) : fineO;
        for (int r = 0; r < count; ++r)
            for (qsizetype i = 0; i < lines[r].size() && i < qsizetype(zone[r].scores.size());
                 ++i) {
                CellScores& cell = zone[r].scores[size_t(i)];
                if (std::isnan(cell.fineO) ||
                    ZoneCheck::charClass(format, r, int(i)) != ZoneCheck::CharClass::Any)
                    continue;
                cell.fineZero = float(bestNcc(cell.fine, cw, zeroT, kFineW, kFineH, kFineShift));
                cell.fineO = float(bestNcc(cell.fine, cw, oT, kFineW, kFineH, kFineShift));
                // Numbers and optional data hold digits far more often than
                // Os: a cell is a zero unless the document's own O plainly
                // matches it better.
                if (lines[r][i] == QLatin1Char('O') && cell.fineZero + kPlainLead >= cell.fineO)
                    lines[r][i] = QLatin1Char('0');
            }
    }

    // A document prints each character alike every time. Where the format
    // says what a position holds (letters of names, codes and sex; digits of
    // dates and check digits), the cells make the document's own glyph of the
    // character read there. Every cell the face could not tell from other
    // characters is compared with the document's own glyphs of them, itself
    // left out of its own.
    void weighOwnGlyphs(const QStringList& lines, ReadRow* zone, int count,
                        ZoneCheck::Format format) const {
        const int cw = kFineW + 2 * kFineShift;
        const size_t canvasSize = size_t(cw) * (kFineH + 2 * kFineShift);
        std::vector<std::vector<float>> sums(kGlyphs);
        std::array<int, kGlyphs> counts{};
        auto isSource = [&](int r, qsizetype i) {
            const QChar c = lines[r][i];
            const ZoneCheck::CharClass cls = ZoneCheck::charClass(format, r, int(i));
            return c != QLatin1Char('<') && zone[r].scores[size_t(i)].fine.size() == canvasSize &&
                   ((cls == ZoneCheck::CharClass::Letter && c.isLetter()) ||
                    (cls == ZoneCheck::CharClass::Digit && c.isDigit()));
        };
        for (int r = 0; r < count; ++r)
            for (qsizetype i = 0; i < lines[r].size() && i < qsizetype(zone[r].scores.size());
                 ++i) {
                if (!isSource(r, i))
                    continue;
                const size_t g = glyphIndex(lines[r][i]);
                std::vector<float>& sum = sums[g];
                if (sum.empty())
                    sum.assign(canvasSize, 0.f);
                const std::vector<float>& fine = zone[r].scores[size_t(i)].fine;
                for (size_t k = 0; k < canvasSize; ++k)
                    sum[k] += fine[k];
                ++counts[g];
            }
        std::vector<float> own(size_t(kFineW) * kFineH);
        for (int r = 0; r < count; ++r)
            for (qsizetype i = 0; i < lines[r].size() && i < qsizetype(zone[r].scores.size());
                 ++i) {
                CellScores& cell = zone[r].scores[size_t(i)];
                const QChar read = lines[r][i];
                if (read == QLatin1Char('<') || cell.fine.size() != canvasSize)
                    continue;
                const size_t readGlyph = glyphIndex(read);
                const bool source = isSource(r, i);
                // The characters the face could not tell from the one read.
                std::vector<size_t> doubted;
                for (size_t g = 0; g + 1 < size_t(kGlyphs); ++g)
                    if (g != readGlyph && cell.glyphs[readGlyph] - cell.glyphs[g] < kSureLead)
                        doubted.push_back(g);
                if (doubted.empty())
                    continue;
                doubted.push_back(readGlyph);
                for (const size_t g : doubted) {
                    const bool self = source && g == readGlyph;
                    if (counts[g] - (self ? 1 : 0) < 1)
                        continue;
                    const std::vector<float>& sum = sums[g];
                    for (int y = 0; y < kFineH; ++y)
                        for (int x = 0; x < kFineW; ++x) {
                            const size_t k = size_t(y + kFineShift) * cw + x + kFineShift;
                            own[size_t(y) * kFineW + x] = sum[k] - (self ? cell.fine[k] : 0.f);
                        }
                    cell.own[g] = float(bestNcc(cell.fine, cw, own, kFineW, kFineH, kFineShift));
                }
            }
    }

    QList<ReadRow> readAll(const QImage& grey) const {
        QList<ReadRow> out;
        if (!ready || grey.isNull())
            return out;
        // Rows are found on a half-size page when the page is large; the cells
        // are read at full size.
        const int factor = std::min(grey.width(), grey.height()) > 1200 ? 2 : 1;
        const QImage small = factor == 1
                                 ? grey
                                 : grey.scaled(grey.width() / factor, grey.height() / factor,
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int window = std::max(15, std::min(small.width(), small.height()) / 20);
        const auto bin = inkMask(small, window);
        std::vector<InkComponent> parts;
        for (InkComponent c : inkComponents(bin, small.width(), small.height())) {
            if (factor > 1) {
                c.x1 *= factor;
                c.y1 *= factor;
                c.x2 = c.x2 * factor + factor - 1;
                c.y2 = c.y2 * factor + factor - 1;
                c.area *= factor * factor;
            }
            // Characters only: no specks, no frames, no photo blobs.
            if (c.height() < 5 || c.area < 6)
                continue;
            if (c.height() > grey.height() / 8 || c.width() > 2 * c.height() + 4)
                continue;
            parts.push_back(c);
        }
        const auto rs = rows(parts);
        std::vector<ReadRow> read;
        read.reserve(rs.size());
        for (const Row& r : rs)
            read.push_back(readRow(grey, r));
        // A line partly hidden (glare, a finger, a mark drawn over it) leaves
        // too few characters to tell its length, or a length of another shape;
        // beside a longer zone line of its pitch it is read at that length.
        for (size_t a = 0; a < rs.size(); ++a) {
            if (rs[a].parts.size() < 12)
                continue;
            const double cy = rs[a].parts[rs[a].parts.size() / 2].cy();
            for (size_t b = 0; b < rs.size(); ++b) {
                const ReadRow& line = read[b];
                const double gap = std::abs(cy - line.box.center().y());
                if (line.quality < 0.45 || line.text.size() <= read[a].text.size() ||
                    gap < 0.8 * line.height || gap > 4.5 * line.height)
                    continue;
                ReadRow again = readRow(grey, rs[a], int(line.text.size()));
                if (again.quality >= 0.45 &&
                    std::abs(again.pitch - line.pitch) < 0.08 * line.pitch) {
                    read[a] = again;
                    break;
                }
            }
        }
        for (const ReadRow& r : read)
            if (!r.text.isEmpty() && r.quality >= 0.45)
                out << r;
        std::sort(out.begin(), out.end(),
                  [](const ReadRow& x, const ReadRow& y) { return x.box.top() < y.box.top(); });
        return out;
    }
};

namespace {

// How sure the reading of a cell was against another character: the lead of
// the glyph read over the other, in the closer look for O against 0. A small
// price for every change keeps fewer changes first where the leads are nil; a
// lead beyond doubt forbids the change, so a check digit never overrules a
// character the cell showed plainly.
double changePrice(const CellScores& cell, QChar from, QChar to) {
    constexpr double perChange = 0.01;
    constexpr double sureLead = kSureLead;
    const bool zeroOrO = (from == QLatin1Char('O') && to == QLatin1Char('0')) ||
                         (from == QLatin1Char('0') && to == QLatin1Char('O'));
    const float ownFrom = cell.own[glyphIndex(from)];
    const float ownTo = cell.own[glyphIndex(to)];
    double lead;
    if (zeroOrO && !std::isnan(cell.fineO))
        lead = from == QLatin1Char('O') ? cell.fineO - cell.fineZero : cell.fineZero - cell.fineO;
    else if (ownFrom >= kOwnSure && !(ownTo >= ownFrom - kPlainLead))
        return std::numeric_limits<double>::infinity();
    else if (!std::isnan(ownFrom) && !std::isnan(ownTo))
        lead = ownFrom - ownTo;
    else
        lead = cell.glyphs[glyphIndex(from)] - cell.glyphs[glyphIndex(to)];
    if (lead > sureLead)
        return std::numeric_limits<double>::infinity();
    return std::max(0.0, lead) + perChange;
}

bool fits(QChar c, ZoneCheck::CharClass cls) {
    if (c == QLatin1Char('<') || cls == ZoneCheck::CharClass::Any)
        return true;
    return cls == ZoneCheck::CharClass::Digit ? c.isDigit() : c.isLetter();
}

// Where the format says a position holds only letters (names, codes, sex) or
// only digits (dates, check digits), a character of the other class gives way
// to the best-matching of its look-alikes ("0" in a name is "O", "D" or "Q";
// "O" in a date is "0") or of the glyphs of the class that matched the cell
// nearly as well as the character read (a soft "B" the face read as "0"); one
// without either to the best-matching glyph of the class.
void keepToClass(QString& line, const std::vector<CellScores>& scores, ZoneCheck::Format format,
                 int lineIndex) {
    constexpr double nearly = 0.05;
    for (qsizetype i = 0; i < line.size() && i < qsizetype(scores.size()); ++i) {
        // State codes are settled towards the code list, not letter by letter.
        if (ZoneCheck::isStateCodePosition(format, lineIndex, int(i)))
            continue;
        const ZoneCheck::CharClass cls = ZoneCheck::charClass(format, lineIndex, int(i));
        if (fits(line[i], cls))
            continue;
        const GlyphScores& score = scores[size_t(i)].glyphs;
        auto scoreOf = [&](QChar c) { return score[glyphIndex(c)]; };
        QString candidates = ZoneCheck::lookAlikesOf(line[i]);
        const bool lookAlikes = !candidates.isEmpty();
        for (int g = 0; g < kGlyphs; ++g) {
            const QChar c = QLatin1Char(kAlphabet[g]);
            if (fits(c, cls) && (!lookAlikes || scoreOf(c) >= scoreOf(line[i]) - nearly))
                candidates += c;
        }
        QChar best = candidates.front();
        for (QChar c : candidates)
            if (scoreOf(c) > scoreOf(best))
                best = c;
        line[i] = best;
    }
}

// A zone's first character is one of the few document codes its shape allows
// ("P" or "V" on 2x44); any other reading gives way to the best-matching of them.
// The second may be a digit ("C1" of an old American card) but never a zero,
// which no issuer prints there: a zero read there is a round letter, "D" on an
// identity card ("ID" is the code of nearly every national card, no card's is
// "IO" or "IQ": "I0D<<" of a German card is "IDD<<"), else the best-matching of
// the look-alikes.
void keepToDocumentCode(QString& line, const std::vector<CellScores>& scores,
                        ZoneCheck::Format shape) {
    auto bestOf = [&](const QString& allowed, size_t cell) {
        const GlyphScores& score = scores[cell].glyphs;
        QChar best = allowed.front();
        for (QChar c : allowed)
            if (score[glyphIndex(c)] > score[glyphIndex(best)])
                best = c;
        return best;
    };
    const QString allowed = ZoneCheck::documentCodeLetters(shape);
    if (!line.isEmpty() && !scores.empty() && !allowed.isEmpty() && !allowed.contains(line[0]))
        line[0] = bestOf(allowed, 0);
    if (line.size() > 1 && scores.size() > 1 && line[1] == QLatin1Char('0'))
        line[1] = line[0] == QLatin1Char('I')
                      ? QLatin1Char('D')
                      : bestOf(ZoneCheck::lookAlikesOf(QLatin1Char('0')), 1);
}

// A cell the face could not tell from another character takes that one where
// the document's own glyph of it matches plainly better, so long as no check
// digit tells the two apart (names, or a change its sum does not see): the
// check digits settle the rest.
void settleByOwnGlyphs(QStringList& lines, const ReadRow* zone, ZoneCheck::Format format) {
    for (qsizetype r = 0; r < lines.size(); ++r)
        for (qsizetype i = 0; i < lines[r].size() && i < qsizetype(zone[r].scores.size()); ++i) {
            if (ZoneCheck::isStateCodePosition(format, int(r), int(i)))
                continue;
            const CellScores& cell = zone[r].scores[size_t(i)];
            const GlyphScores& own = cell.own;
            const float read = own[glyphIndex(lines[r][i])];
            // A character the format put in place of the face's reading stays.
            if (std::isnan(read) ||
                std::max_element(cell.glyphs.begin(), cell.glyphs.end()) - cell.glyphs.begin() !=
                    std::ptrdiff_t(glyphIndex(lines[r][i])))
                continue;
            const ZoneCheck::CharClass cls = ZoneCheck::charClass(format, int(r), int(i));
            int best = -1;
            for (int g = 0; g < kGlyphs - 1; ++g)
                if (own[size_t(g)] > read + kOwnLead && fits(QLatin1Char(kAlphabet[g]), cls) &&
                    (best < 0 || own[size_t(g)] > own[size_t(best)]))
                    best = g;
            if (best < 0)
                continue;
            const QChar was = lines[r][i];
            const unsigned failing = ZoneCheck::failingChecks(lines);
            lines[r][i] = QLatin1Char(kAlphabet[best]);
            if (ZoneCheck::failingChecks(lines) != failing)
                lines[r][i] = was;
        }
}

// Every zone separates names with "<<" and fills with "<"; rows of print or
// pattern that merely sit on a grid have neither.
bool looksLikeZone(const QStringList& lines) {
    const QString all = lines.join(QString());
    return all.contains(QStringLiteral("<<")) && all.count(QLatin1Char('<')) >= 4;
}

} // namespace

ZoneLineReader::ZoneLineReader() : d(std::make_unique<Impl>()) {}
ZoneLineReader::~ZoneLineReader() = default;

QList<ZoneLine> ZoneLineReader::read(const QImage& grey) const {
    const QImage g = grey.format() == QImage::Format_Grayscale8
                         ? grey
                         : grey.convertToFormat(QImage::Format_Grayscale8);
    // Small pictures (zone characters a few pixels tall) are read enlarged.
    const int enlarge = std::max(g.width(), g.height()) < 900 ? 2 : 1;
    QList<ReadRow> rows =
        d->readAll(enlarge == 1 ? g
                                : g.scaled(g.size() * enlarge, Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation));
    if (enlarge > 1)
        for (ReadRow& r : rows) {
            r.box = QRect(r.box.left() / enlarge, r.box.top() / enlarge, r.box.width() / enlarge,
                          r.box.height() / enlarge);
            r.height /= enlarge;
            r.pitch /= enlarge;
            r.left /= enlarge;
        }
    QList<ZoneLine> out;
    // A zone is two or three neighbouring rows of the same length and pitch.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i + 1;
        while (j < rows.size() && rows[j].text.size() == rows[i].text.size() &&
               std::abs(rows[j].pitch - rows[i].pitch) < 0.08 * rows[i].pitch &&
               std::abs(rows[j].left - rows[i].left) < 1.5 * rows[i].pitch &&
               rows[j].box.top() - rows[j - 1].box.top() < 3.0 * rows[i].height)
            ++j;
        const qsizetype count = j - i;
        const int len = int(rows[i].text.size());
        const bool shape = (len == 30 && count == 3) || (len != 30 && count == 2);
        QStringList lines;
        for (qsizetype r = i; r < j; ++r)
            lines << rows[r].text;
        if (count >= 2 && looksLikeZone(lines)) {
            if (shape) {
                ZoneCheck::Format format = ZoneCheck::formatOf(int(count), len);
                const auto price = [&](int line, int index, QChar to) {
                    const std::vector<CellScores>& cells = rows[i + line].scores;
                    if (size_t(index) >= cells.size())
                        return 1.0;
                    // As above: an O in a number or optional data is the rarer reading.
                    const double rarer =
                        to == QLatin1Char('O') && ZoneCheck::charClass(format, line, index) ==
                                                      ZoneCheck::CharClass::Any
                            ? kPlainLead
                            : 0.0;
                    return changePrice(cells[size_t(index)], lines[line][index], to) + rarer;
                };
                // The shape's document code and the state codes come first: they
                // tell a visa or a national layout apart, and only the format
                // they name says which positions hold letters and which digits.
                keepToDocumentCode(lines[0], rows[i].scores, format);
                lines = ZoneCheck::settleStateCodes(lines, price);
                format = ZoneCheck::formatOf(lines);
                for (qsizetype r = i; r < j; ++r)
                    keepToClass(lines[r - i], rows[r].scores, format, int(r - i));
                d->weighZerosAgainstOs(lines, &rows[i], int(count), format);
                d->weighOwnGlyphs(lines, &rows[i], int(count), format);
                settleByOwnGlyphs(lines, &rows[i], format);
                lines = ZoneCheck::repair(lines, price);
            }
            for (qsizetype r = i; r < j; ++r)
                out << ZoneLine{lines.at(r - i), rows[r].box};
        }
        i = j;
    }
    return out;
}

} // namespace zenotra
