/*
 * Assembles the parts of a machine-readable zone: a check digit with repeating weights 7, 3, 1, a
 * transliteration of printed letters into capitals, digits and "<", a SURNAME<<GIVEN name field, a
 * YYMMDD date and "<" padding. nameField chains transliterate and pad, so a name is first reduced
 * to the zone alphabet and only then cut or filled to the width.
 */
#include "MrzCode.h"

namespace zenotra {

namespace MrzCode {

QChar checkDigit(const QString& text) {
    static const int weights[3] = {7, 3, 1};
    int sum = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int value = 0;
        // Digits count as themselves and A to Z as 10 to 35; "<" and any other character count as
        // 0. For example, "12<" gives 1·7 + 2·3 + 0·1 = 13, so the check digit is 3.
        if (c.isDigit())
            value = c.digitValue();
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            value = c.unicode() - 'A' + 10;
        sum += value * weights[i % 3];
    }
    return QChar('0' + sum % 10);
}

QString transliterate(const QString& printed, bool germanStyle) {
    QString out;
    for (const QChar c : printed) {
        switch (c.unicode()) {
        case u'Ç':
            out += u'C';
            break;
        case u'Ğ':
            out += u'G';
            break;
        case u'İ':
            out += u'I';
            break;
        case u'Ş':
            out += u'S';
            break;
        case u'Ö':
            out += germanStyle ? QStringLiteral("OE") : QStringLiteral("O");
            break;
        case u'Ü':
            out += germanStyle ? QStringLiteral("UE") : QStringLiteral("U");
            break;
        case u'Ä':
            out += germanStyle ? QStringLiteral("AE") : QStringLiteral("A");
            break;
        case u'ß':
            out += QStringLiteral("SS");
            break;
        case u'É':
        case u'È':
        case u'Ê':
            out += u'E';
            break;
        case u' ':
        case u'-':
        case u'\'':
            out += u'<';
            break;
        // Any character not listed above and not a capital or digit is dropped, including
        // lowercase letters and other accented or Cyrillic letters.
        default:
            if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                out += c;
        }
    }
    return out;
}

QString nameField(const QString& surname, const QString& givenNames, int width, bool germanStyle) {
    QString field = transliterate(surname, germanStyle) + QStringLiteral("<<") +
                    transliterate(givenNames, germanStyle);
    return pad(field.left(width), width);
}

QString date(const QDate& date) {
    return date.toString(QStringLiteral("yyMMdd"));
}

QString pad(const QString& text, int width) {
    return text.leftJustified(width, u'<', true);
}

} // namespace MrzCode

} // namespace zenotra
