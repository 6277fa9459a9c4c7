/*
 * Turns the lines of a machine-readable zone into an IcaoZone. layoutOf requires equal lengths and
 * the zone alphabet, then picks the layout from the line count, the length and the first
 * characters. parse fills the document code and issuer, and then one of three readers cuts out the
 * fields and pairs each check digit with the text it covers. find scans recognised words for one
 * holding a filler and tries it, with the words that follow, as zone lines.
 */
#include "reading/IcaoZone.h"

#include "ocr/ZoneCheck.h"
#include "workspace/FieldBoxNames.h"

namespace zenotra {

namespace {

const QChar kFiller = u'<';

QString withoutFiller(QString text) {
    text.remove(kFiller);
    return text;
}

// Only ASCII digits count, unlike QChar::isDigit; an empty text passes.
bool allDigits(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A date of the zone: six digits, else nothing.
QString date(const QString& slice) {
    return slice.size() == 6 && allDigits(slice) ? slice : QString();
}

// Any other character, the filler included, gives an empty sex.
QString sexOf(QChar c) {
    return c == u'M' || c == u'F' ? QString(c) : QString();
}

bool isZoneAlphabet(const QString& line) {
    for (QChar c : line)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == kFiller))
            return false;
    return true;
}

// Issuer codes allow letters and fillers but no digits.
bool isCodeOrFiller(const QString& code) {
    for (QChar c : code)
        if (!((c >= u'A' && c <= u'Z') || c == kFiller))
            return false;
    return true;
}

// A digit holds when it is the 7-3-1 sum of the text; a filler digit holds only
// over a field of fillers.
bool holds(const QString& text, QChar digit) {
    // A filler in the digit's place over a field such as "<<<<<<" holds; over any real character
    // it fails.
    if (digit == kFiller)
        return withoutFiller(text).isEmpty();
    const int expected = ZoneCheck::checkDigit(text);
    // A negative result from ZoneCheck::checkDigit means the text cannot be checked, and the digit
    // fails.
    return expected >= 0 && digit.isDigit() && digit.digitValue() == expected;
}

ZoneDigit digitOf(const char* name, QLatin1String box, const QString& text, QChar digit) {
    return ZoneDigit{QString::fromUtf8(name), QString(box), holds(text, digit)};
}

// Given names of the French card are separated by "<<"; the name field speaks
// SURNAME<<GIVEN<NAMES.
QString frenchNameField(const QString& surname, const QString& given) {
    // Example: given names "JEAN<<PIERRE<<" lose their trailing fillers and their doubled
    // separators to become "JEAN<PIERRE"; surname "DUPONT<<<" becomes "DUPONT"; the field reads
    // "DUPONT<<JEAN<PIERRE".
    QString first = given;
    while (first.endsWith(kFiller))
        first.chop(1);
    // Looped because one replace pass turns "<<<" into "<<".
    while (first.contains(QStringLiteral("<<")))
        first.replace(QStringLiteral("<<"), QStringLiteral("<"));
    QString last = surname;
    while (last.endsWith(kFiller))
        last.chop(1);
    return last + QStringLiteral("<<") + first;
}

std::optional<ZoneLayout> layoutOf(const QStringList& lines) {
    if (lines.isEmpty())
        return std::nullopt;
    // Every line must match the first line's length, so ragged recognition rejects the zone.
    for (const QString& l : lines)
        if (l.size() != lines.first().size() || !isZoneAlphabet(l))
            return std::nullopt;
    const QString& first = lines.first();
    const qsizetype length = first.size();
    const QChar code = first.at(0);
    if (lines.size() == 3 && length == 30)
        return QStringLiteral("ACI").contains(code) ? std::optional(ZoneLayout::TD1) : std::nullopt;
    if (lines.size() != 2 || (length != 36 && length != 44))
        return std::nullopt;
    if (!code.isLetter())
        return std::nullopt;
    // Checked before the visa and TD2 cases, so a 36-long zone starting "IDFRA" is always read as
    // the French card.
    if (length == 36 && first.startsWith(QStringLiteral("IDFRA")))
        return ZoneLayout::FrenchId;
    if (code == u'V')
        return length == 36 ? ZoneLayout::MrvB : ZoneLayout::MrvA;
    return length == 36 ? ZoneLayout::TD2 : ZoneLayout::TD3;
}

void readTd1(IcaoZone& z) {
    const QString& l1 = z.lines.at(0);
    const QString& l2 = z.lines.at(1);
    QString optional1 = l1.mid(15, 15);
    QString number = l1.mid(5, 9);
    QString numberDigits = number;
    QChar numberDigit = l1.at(14);
    // A number longer than nine characters continues in the optional data, its
    // check digit closing the continuation.
    if (numberDigit == kFiller && !withoutFiller(optional1).isEmpty()) {
        const qsizetype end = optional1.indexOf(kFiller);
        const QString more = end < 0 ? optional1 : optional1.left(end);
        if (!more.isEmpty()) {
            numberDigits = number + more.left(more.size() - 1);
            numberDigit = more.back();
            number = numberDigits;
            optional1 = optional1.mid(more.size());
        }
    }
    z.documentNumber = withoutFiller(number);
    z.birthDate = date(l2.mid(0, 6));
    z.sex = sexOf(l2.at(7));
    z.expiryDate = date(l2.mid(8, 6));
    z.nationality = withoutFiller(l2.mid(15, 3));
    const QString optional2 = withoutFiller(l2.mid(18, 11));
    // Line one's optional data, after any continuation is removed, takes precedence over line
    // two's.
    z.personalNumber = withoutFiller(optional1).isEmpty() ? optional2 : withoutFiller(optional1);
    z.nameField = z.lines.at(2);
    // The composite digit at position 29 of line two covers line one from position 5, plus line
    // two's birth date, expiry and optional data with their digits, but not the sex or
    // nationality.
    z.digits = {digitOf("Belge No", Box::EDIT_PASS_NO, numberDigits, numberDigit),
                digitOf("Doğum Tarihi", Box::EDIT_DOGUMTARIHI, l2.mid(0, 6), l2.at(6)),
                digitOf("Son Geçerlilik", Box::EDIT_PASS_EXPIRE, l2.mid(8, 6), l2.at(14)),
                digitOf("Genel Kontrol", QLatin1String(),
                        l1.mid(5, 25) + l2.mid(0, 7) + l2.mid(8, 7) + l2.mid(18, 11), l2.at(29))};
}

// TD2, TD3 and both visas share the second line up to the expiry's digit.
void readTwoLine(IcaoZone& z) {
    const QString& l1 = z.lines.at(0);
    const QString& l2 = z.lines.at(1);
    const qsizetype length = l2.size();
    z.documentNumber = withoutFiller(l2.mid(0, 9));
    z.nationality = withoutFiller(l2.mid(10, 3));
    z.birthDate = date(l2.mid(13, 6));
    z.sex = sexOf(l2.at(20));
    z.expiryDate = date(l2.mid(21, 6));
    // The name field is line one from position 5 to its end, with fillers kept.
    z.nameField = l1.mid(5);
    z.digits = {digitOf("Belge No", Box::EDIT_PASS_NO, l2.mid(0, 9), l2.at(9)),
                digitOf("Doğum Tarihi", Box::EDIT_DOGUMTARIHI, l2.mid(13, 6), l2.at(19)),
                digitOf("Son Geçerlilik", Box::EDIT_PASS_EXPIRE, l2.mid(21, 6), l2.at(27))};
    // Visas keep only the three digits above; no composite is checked for them.
    if (z.layout == ZoneLayout::MrvA || z.layout == ZoneLayout::MrvB)
        return; // a visa's optional data is no personal number and has no digits
    if (z.layout == ZoneLayout::TD3) {
        z.personalNumber = withoutFiller(l2.mid(28, 14));
        z.digits << digitOf("Kişisel No", Box::EDIT_PASS_IDNO, l2.mid(28, 14), l2.at(42));
    } else {
        z.personalNumber = withoutFiller(l2.mid(28, 7));
    }
    // The composite covers the number and its digit, the birth date and its digit, and position 21
    // up to the character before the last. For TD3, with 44 characters, that span is the expiry,
    // the personal number and their digits, and the composite digit sits at 43.
    z.digits << digitOf("Genel Kontrol", QLatin1String(),
                        l2.mid(0, 10) + l2.mid(13, 7) + l2.mid(21, length - 22), l2.at(length - 1));
}

void readFrench(IcaoZone& z) {
    const QString& l1 = z.lines.at(0);
    const QString& l2 = z.lines.at(1);
    // This layout reads no expiry, so expiryDate and personalNumber keep their defaults.
    z.documentNumber = withoutFiller(l2.mid(0, 12));
    z.nameField = frenchNameField(l1.mid(5, 25), l2.mid(13, 14));
    z.birthDate = date(l2.mid(27, 6));
    z.sex = sexOf(l2.at(34));
    // Only the French state issues the card, and only to its nationals.
    z.nationality = z.issuer;
    // The composite covers all of line one and line two up to and including the sex.
    z.digits = {digitOf("Belge No", Box::EDIT_PASS_NO, l2.mid(0, 12), l2.at(12)),
                digitOf("Doğum Tarihi", Box::EDIT_DOGUMTARIHI, l2.mid(27, 6), l2.at(33)),
                digitOf("Genel Kontrol", QLatin1String(), l1 + l2.left(35), l2.at(35))};
}

} // namespace

QStringList IcaoZone::failedDigitNames() const {
    QStringList names;
    // Names come in the order the reader listed the digits.
    for (const ZoneDigit& d : digits)
        if (!d.holds)
            names << d.name;
    return names;
}

std::optional<IcaoZone> IcaoZone::parse(const QStringList& lines) {
    const std::optional<ZoneLayout> layout = layoutOf(lines);
    if (!layout)
        return std::nullopt;
    IcaoZone z;
    z.layout = *layout;
    z.lines = lines;
    z.documentCode = withoutFiller(lines.first().left(2));
    // The issuer is checked before its fillers are removed, so "D<<" passes and becomes "D";
    // readFrench later copies it as the nationality.
    z.issuer = lines.first().mid(2, 3);
    if (!isCodeOrFiller(z.issuer))
        return std::nullopt;
    z.issuer.remove(kFiller);
    switch (z.layout) {
    case ZoneLayout::TD1:
        readTd1(z);
        break;
    case ZoneLayout::FrenchId:
        readFrench(z);
        break;
    default:
        readTwoLine(z);
        break;
    }
    return z;
}

std::optional<IcaoZone> IcaoZone::find(const QList<SWord>& words) {
    // Spaces that recognition put inside a line are removed before parsing.
    auto text = [&](qsizetype i) {
        QString t = words.at(i).text;
        t.remove(u' ');
        return t;
    };
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!words.at(i).text.contains(kFiller))
            continue;
        // The three-line try comes first. Only the starting word needs a filler, since parse
        // checks the other lines, and the first group that parses wins.
        if (i + 2 < words.size())
            if (auto z = parse({text(i), text(i + 1), text(i + 2)}))
                return z;
        if (i + 1 < words.size())
            if (auto z = parse({text(i), text(i + 1)}))
                return z;
    }
    return std::nullopt;
}

} // namespace zenotra
