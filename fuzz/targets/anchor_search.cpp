// The template search on any recognised word list: the fast search finds
// exactly the placement the plain search over every word and entry finds, and
// applying it fills only boxes of the panel.
//
// Input: entries (position, pattern, target box) and words (box, text) drawn
// from the bytes. Positions stay within a million units either way, far beyond
// any page, so the plain search's int arithmetic stays defined.
#include "FuzzSupport.h"

#include "reading/Score.h"
#include "workspace/FieldBoxNames.h"
#include "workspace/FieldPanel.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <deque>

using namespace zenotra;

namespace {

constexpr int kReach = 1'000'000;

int coordinate(FuzzedDataProvider& in) {
    // Mostly page-sized, so that words and entries meet; now and then far out.
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(0, 400)
                            : in.ConsumeIntegralInRange<int>(-kReach, kReach);
}

const Pattern* patternOf(FuzzedDataProvider& in, std::deque<Pattern>& own) {
    static const Pattern* const builtIn[] = {&DatePattern,      &TcNoPattern,      &SeriesPattern,
                                             &FourDigitPattern, &FiveDigitPattern, &NamePattern,
                                             &DigitsPattern,    &BloodGroupPattern};
    const int pick = in.ConsumeIntegralInRange<int>(0, 9);
    if (pick < 8)
        return builtIn[pick];
    Pattern& p = own.emplace_back();
    if (pick == 8) {
        p.patternType = DynamicPattern;
        p.dpMask = in.ConsumeIntegralInRange<int>(0, 63);
    } else {
        p.patternType = StaticPattern;
        p.spLength = in.ConsumeIntegralInRange<int>(0, int(p.spMasks.size()));
        for (int i = 0; i < p.spLength; ++i)
            p.spMasks[i] = in.ConsumeIntegralInRange<int>(0, 63);
    }
    return &p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FieldPanel panel;
    static const QString targets[] = {QString(Box::EDIT_ADI), QString(Box::EDIT_SOYADI),
                                      QStringLiteral("EDIT_YOK")};
    FuzzedDataProvider in(data, size);
    std::deque<Pattern> own;
    SScanInfos entries;
    const int entryCount = in.ConsumeIntegralInRange<int>(0, 12);
    for (int i = 0; i < entryCount; ++i) {
        const int x = coordinate(in);
        const int y = coordinate(in);
        const Pattern* pattern = patternOf(in, own);
        AddScanInfo(entries, x, y, *pattern, targets[in.ConsumeIntegralInRange<int>(0, 2)]);
    }
    QList<SWord> words;
    const int wordCount = in.ConsumeIntegralInRange<int>(0, 40);
    for (int i = 0; i < wordCount && in.remaining_bytes() > 0; ++i) {
        SWord w;
        w.x1 = coordinate(in);
        w.y1 = coordinate(in);
        w.x2 = in.ConsumeBool() ? w.x1 + in.ConsumeIntegralInRange<int>(0, 200) : coordinate(in);
        w.y2 = in.ConsumeBool() ? w.y1 + in.ConsumeIntegralInRange<int>(0, 60) : coordinate(in);
        const std::string text = in.ConsumeRandomLengthString(24);
        w.text = QString::fromUtf8(text.data(), qsizetype(text.size()));
        words.append(w);
    }

    for (const SScanInfo& e : entries) {
        for (const SWord& w : words) {
            const double score = PatternScore(*e.ptrn, w.text);
            FUZZ_CHECK(score >= 0.0 && score <= 1.0);
            FUZZ_CHECK(PatternDistance(*e.ptrn, w.text) >= 0);
        }
    }
    const AnchorResult fast = FindBestAnchor(entries, words);
    const AnchorResult plain = FindBestAnchorExhaustive(entries, words);
    FUZZ_CHECK(fast == plain);
    FUZZ_CHECK(fast.score >= 0.0);

    panel.clearAll();
    const AnchorResult applied = ReadByTemplate(entries, words, panel);
    FUZZ_CHECK(applied == fast);
    return 0;
}
