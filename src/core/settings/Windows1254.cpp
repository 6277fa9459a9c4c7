#include "settings/Windows1254.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zenotra {

namespace {

// The code page's upper half, bytes 0x80 to 0xFF; U+FFFD marks the bytes the
// code page leaves undefined. The lower half is ASCII.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x011E, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,
};

constexpr char16_t kUndefined = 0xFFFD;

// Code point to byte for the upper half, sorted by code point for a binary search.
using Entry = std::pair<char16_t, unsigned char>;

constexpr std::array<Entry, 128> sortedUpperHalf() {
    std::array<Entry, 128> entries{};
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        entries[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(entries.begin(), entries.end());
    return entries;
}

constexpr std::array<Entry, 128> kByCodePoint = sortedUpperHalf();

// The byte for one code point; 0 when the code page lacks it.
unsigned char byteFor(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<unsigned char>(codePoint);
    if (codePoint > 0xFFFF || codePoint == kUndefined)
        return 0;
    const auto it =
        std::lower_bound(kByCodePoint.begin(), kByCodePoint.end(), Entry{char16_t(codePoint), 0});
    return it != kByCodePoint.end() && it->first == codePoint ? it->second : 0;
}

// The code points of `text` with the characters that make each; a lone
// surrogate is U+FFFD. (QString::toUcs4 would drop a byte-order mark.)
template <typename Visit> void forEachCodePoint(const QString& text, Visit visit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text.at(i + 1)), QStringView(text).mid(i, 2));
            ++i;
        } else {
            visit(c.isSurrogate() ? char32_t(kUndefined) : char32_t(c.unicode()),
                  QStringView(text).mid(i, 1));
        }
    }
}

} // namespace

namespace Windows1254 {

QString decode(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80]);
    }
    return text;
}

QByteArray encode(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    // One "?" per character the code page lacks; a lone surrogate is one too.
    forEachCodePoint(text, [&bytes](char32_t codePoint, QStringView) {
        const unsigned char byte = byteFor(codePoint);
        bytes.append(byte || codePoint == 0 ? char(byte) : '?');
    });
    return bytes;
}

QString missingCharacters(const QString& text) {
    QString missing;
    forEachCodePoint(text, [&missing](char32_t codePoint, QStringView characters) {
        if (codePoint == 0 || byteFor(codePoint))
            return;
        if (!missing.contains(characters))
            missing += characters;
    });
    return missing;
}

} // namespace Windows1254

} // namespace zenotra
