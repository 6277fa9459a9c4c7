// The routines that turn recognised text into field values, on any text: the
// digit repair, dates (of the card and of the zone), the identity number and
// the zone name split.
//
// Input: a control byte (date kind, separator, today's date), then the text.
#include "FuzzSupport.h"

#include "reading/TextRoutines.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

using namespace zenotra;

namespace {

bool digitsOnly(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool birth = in.ConsumeBool();
    static const QString separators[] = {QStringLiteral("."), QStringLiteral("/"),
                                         QStringLiteral("-"), QString(), QStringLiteral("--")};
    const QString& separator = separators[in.ConsumeIntegralInRange<int>(0, 4)];
    const QDate today(in.ConsumeIntegralInRange<int>(1900, 2199),
                      in.ConsumeIntegralInRange<int>(1, 12), in.ConsumeIntegralInRange<int>(1, 28));
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf8(rest.data(), qsizetype(rest.size()));

    const QString fixed = FixOcrDigits(text);
    for (const QChar c : fixed)
        FUZZ_CHECK((c >= u'0' && c <= u'9') || c == u'.' || c == u'/' || c == u'-');
    const QString digits = OcrDigitsOnly(text);
    FUZZ_CHECK(IsAllDigits(digits) && digitsOnly(digits));
    FUZZ_CHECK(IsAllDigits(text) == digitsOnly(text));

    const QString date = NormaliseDate(text, separator);
    qsizetype digitCount = 0;
    for (const QChar c : text)
        digitCount += c >= u'0' && c <= u'9';
    if (digitCount == 8 && separator.size() == 1)
        FUZZ_CHECK(IsValidDate(date, separator));
    else if (digitCount != 8)
        FUZZ_CHECK(date == text);
    IsValidDate(text, separator);

    const QString tcNo = TcNoFromWord(text);
    FUZZ_CHECK(tcNo == fixed || IsValidTcNo(tcNo));
    if (IsValidTcNo(text))
        FUZZ_CHECK(tcNo == text);

    const MrzDateKind kind = birth ? MrzDateKind::Birth : MrzDateKind::Expiry;
    const QString mrzDate = MrzDateToText(text, separator, kind, today);
    if (text.size() == 6 && digitsOnly(text)) {
        FUZZ_CHECK(mrzDate.size() == 8 + 2 * separator.size());
        const int year = mrzDate.right(4).toInt();
        if (kind == MrzDateKind::Expiry) {
            FUZZ_CHECK(year >= 2000 && year <= 2099);
        } else {
            // The latest century that does not put the birth after today.
            const QDate born(year, text.mid(2, 2).toInt(), text.mid(4, 2).toInt());
            FUZZ_CHECK(year <= today.year() && year >= today.year() - 100);
            if (born.isValid())
                FUZZ_CHECK(born <= today);
        }
    }

    const MrzName name = SplitMrzName(text);
    // Given names are trimmed as far as the blank (control characters too).
    if (!name.givenNames.isEmpty())
        FUZZ_CHECK(name.givenNames.front() > u' ' && name.givenNames.back() > u' ');
    // A name holds no filler, no control character and no run of blanks.
    for (const QString& part : {name.surname, name.givenNames}) {
        FUZZ_CHECK(!part.contains(u'<') && part == part.simplified());
        FUZZ_CHECK(std::none_of(part.cbegin(), part.cend(), [](QChar c) { return c < u' '; }));
    }
    if (!text.contains(QStringLiteral("<<")))
        FUZZ_CHECK(name.givenNames.isEmpty());
    return 0;
}
