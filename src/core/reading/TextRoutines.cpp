/*
 * Turns raw OCR text into field values: it repairs digits, rebuilds and checks dates, tests the
 * identity-number checksum, and reads the date and name fields of a machine-readable zone.
 * TcNoFromWord builds on the digit repair and the checksum.
 */
#include "reading/TextRoutines.h"

#include <QRegularExpression>

#include <tuple>

namespace zenotra {

namespace {

// Only ASCII "0".."9" count, so other Unicode digits fail every test here.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// "07" gives 7; "0A" and the empty text give 0.
int leadingNumber(const QString& text) {
    return IsAllDigits(text) && !text.isEmpty() ? text.toInt() : 0;
}

} // namespace

bool IsAllDigits(const QString& text) {
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

QString FixOcrDigits(const QString& text) {
    static const QString kAdmitted = QStringLiteral("0123456789./-");
    QString out;
    out.reserve(text.size());
    // Letters are mapped, then filtered: "2O1S" gives "2015", and "12 AB" gives "128". Lower-case
    // o and s are not mapped and are dropped.
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'Q':
        case u'O':
            c = u'0';
            break;
        case u'I':
        case u'l':
            c = u'1';
            break;
        case u'Z':
            c = u'2';
            break;
        case u'S':
            c = u'5';
            break;
        case u'G':
            c = u'6';
            break;
        case u'B':
            c = u'8';
            break;
        default:
            break;
        }
        if (kAdmitted.contains(c))
            out += c;
    }
    return out;
}

QString OcrDigitsOnly(const QString& text) {
    QString out;
    for (QChar c : FixOcrDigits(text)) {
        if (isAsciiDigit(c))
            out += c;
    }
    return out;
}

QString NormaliseDate(const QString& text, const QString& separator) {
    QString rebuilt;
    int digits = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            continue;
        rebuilt += c;
        ++digits;
        // "01/02/1990" becomes "01.02.1990" with ".", while "1.2.1990" has six digits and comes
        // back unchanged.
        if (digits == 2 || digits == 4)
            rebuilt += separator;
    }
    return digits == 8 ? rebuilt : text;
}

bool IsValidDate(const QString& text, const QString& separator) {
    if (text.isEmpty())
        return true;
    if (text.size() != 10)
        return false;
    for (int i = 0; i < 10; ++i) {
        if (i == 2 || i == 5) {
            if (QString(text.at(i)) != separator)
                return false;
        } else if (!isAsciiDigit(text.at(i))) {
            return false;
        }
    }
    return true;
}

bool IsValidTcNo(const QString& text) {
    if (text.size() != 11 || !IsAllDigits(text))
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += text.at(i).digitValue();
    return text.at(10).digitValue() == sum % 10;
}

QString TcNoFromWord(const QString& text) {
    QString whole = FixOcrDigits(text);
    if (IsValidTcNo(whole))
        return whole;
    // The parts come from the original text because FixOcrDigits drops blanks. In each part, every
    // eleven-digit window is tried, and the first that passes wins.
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString digits = OcrDigitsOnly(part);
        for (qsizetype at = 0; at + 11 <= digits.size(); ++at)
            if (IsValidTcNo(digits.mid(at, 11)))
                return digits.mid(at, 11);
    }
    return whole;
}

QString MrzDateToText(const QString& yymmdd, const QString& separator, MrzDateKind kind,
                      const QDate& today) {
    const QString day = yymmdd.right(2);
    const QString month = yymmdd.mid(2, 2);
    const QString year = yymmdd.left(2);

    QString century = QStringLiteral("20");
    if (kind == MrzDateKind::Birth && !year.isEmpty() && IsAllDigits(year)) {
        const QDate now = today.isValid() ? today : QDate::currentDate();
        // The year takes this century; if that falls after today, it goes back a century. Two
        // digits above the current year's last two always go back, and equal ones go back only for
        // a later month and day.
        int full = now.year() - now.year() % 100 + year.toInt();
        // Month and day that are not numbers cannot make the date later than today.
        if (std::tuple(full, leadingNumber(month), leadingNumber(day)) >
            std::tuple(now.year(), now.month(), now.day()))
            full -= 100;
        century = QStringLiteral("%1").arg(full / 100, 2, 10, QLatin1Char('0'));
    }
    return day + separator + month + separator + century + year;
}

MrzName SplitMrzName(const QString& field) {
    // A run of three fillers or more after the first letter is the zone's
    // filler after the names: what follows it is filler misread as letters.
    static const QRegularExpression letter(QStringLiteral("[^< ]"));
    static const QRegularExpression fillerRun(QStringLiteral("[< ]{3,}"));
    QString names = field;
    // The filler run is sought only after the first letter, so leading fillers end nothing.
    // "ABC<<<<<<" is cut to "ABC", which has no "<<": surname ABC, no given names.
    const qsizetype first = names.indexOf(letter);
    const QRegularExpressionMatch run =
        first < 0 ? QRegularExpressionMatch() : fillerRun.match(names, first);
    if (run.hasMatch())
        names.truncate(run.capturedStart());
    // Fillers and control characters are blanks; a name holds single blanks
    // between its words and none at its ends.
    auto name = [](QString part) {
        for (QChar& c : part) {
            if (c == u'<' || c.unicode() < u' ')
                c = u' ';
        }
        return part.simplified();
    };
    // A field of fillers only is never cut and ends as two empty names.
    const qsizetype at = names.indexOf(QStringLiteral("<<"));
    if (at < 0)
        return {name(names), QString()};
    return {name(names.left(at)), name(names.mid(at + 2))};
}

} // namespace zenotra
