#pragma once

#include "workspace/RecognitionResult.h"

#include <QList>
#include <QString>

#include <array>

namespace zenotra {

class FieldPanel;

// Character classes of a pattern mask, one bit each. Only ASCII letters count.
enum ScoreClass : int {
    ClassDigit = 1,   // "0".."9"
    ClassSmall = 2,   // "a".."z"
    ClassCapital = 4, // "A".."Z"
    ClassDot = 8,     // "."
    ClassSpace = 16,  // " "
    ClassFiller = 32, // "<"
};

enum TPatternType { StaticPattern = 0, DynamicPattern = 1 };

// The character shape of one field. A static pattern gives one class mask per
// position; a dynamic pattern one mask every character must satisfy, whatever
// the length.
struct Pattern {
    TPatternType patternType = StaticPattern;
    int dpMask = 0;
    int spLength = 0;
    std::array<int, 45> spMasks{};
};

using P_Pattern = const Pattern*;

extern const Pattern DatePattern;       // DD.MM.YYYY, "." whatever the date separator
extern const Pattern TcNoPattern;       // eleven digits
extern const Pattern SeriesPattern;     // capital, digit, digit
extern const Pattern FourDigitPattern;  // four digits
extern const Pattern FiveDigitPattern;  // five digits
extern const Pattern NamePattern;       // capitals and blanks
extern const Pattern DigitsPattern;     // digits
extern const Pattern BloodGroupPattern; // digits, letters, blank, "<"

// One template entry: where a field's word is expected (centre, relative to the
// template origin, in 1/150 inch), its pattern and the field box that receives it.
struct SScanInfo {
    int x = 0;
    int y = 0;
    QString target; // name of the field box
    P_Pattern ptrn = nullptr;
};

using SScanInfos = QList<SScanInfo>;

// Position tolerance of the template match, in 1/150 inch.
inline constexpr int kAnchorTolerance = 10;

bool IsInClass(int classMask, QChar c);

// Dynamic: characters the mask does not admit. Static: edit distance between
// the mask sequence and the text (an admitted character costs nothing; a
// substitution, insertion or deletion costs 1).
int PatternDistance(const Pattern& pattern, const QString& text);

// ((L - distance) / L)², at least 0, with L the text length. The empty text
// scores 0: a word with no characters shows nothing of a field's shape.
double PatternScore(const Pattern& pattern, const QString& text);

// Appends one entry; entries keep their order, which decides ties.
void AddScanInfo(SScanInfos& scanInfos, int x, int y, const Pattern& pattern,
                 const QString& target);

struct AnchorResult {
    double score = 0; // summed pattern scores of the best placement / number of entries
    int anchorWord = 0;
    int anchorEntry = 0;

    bool operator==(const AnchorResult&) const = default;
};

// Tries every word as the word of every entry and keeps the placement whose
// words score highest on the entries they fall on. Ties keep the earlier
// placement (lower word, then lower entry). No words, or no entries: score 0,
// anchors 0 and 0.
AnchorResult FindBestAnchor(const SScanInfos& scanInfos, const QList<SWord>& words);

// The same search done the long way: every placement scores every word against
// every entry anew. FindBestAnchor must give exactly its result; tests and the
// benchmark compare the two.
AnchorResult FindBestAnchorExhaustive(const SScanInfos& scanInfos, const QList<SWord>& words);

// Writes every word that falls on an entry under the given placement into that
// entry's box, whatever its score; the last word in list order wins a box.
void ApplyAnchor(const SScanInfos& scanInfos, const QList<SWord>& words, int anchorWord,
                 int anchorEntry, FieldPanel& panel);

// FindBestAnchor, then ApplyAnchor with its result.
AnchorResult ReadByTemplate(const SScanInfos& scanInfos, const QList<SWord>& words,
                            FieldPanel& panel);

} // namespace zenotra
