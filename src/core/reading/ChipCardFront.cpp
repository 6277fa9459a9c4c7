#include "reading/ChipCardFront.h"

#include "reading/TextRoutines.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace zenotra {

namespace ChipCardFront {

namespace {

enum class Field { TcNo, Surname, Given, Birth, Sex, Number, Nationality, Expiry };

struct Label {
    Field field;
    QStringList turkish; // parts of the folded label text
    QStringList english;
};

// Folded (small, no marks, letters and digits only) parts of each label's
// text; one part found is enough, so a label survives a misread half.
const QList<Label>& labels() {
    static const QList<Label> all = {
        {Field::TcNo, {QStringLiteral("kimlikno")}, {QStringLiteral("identityno")}},
        {Field::Surname, {QStringLiteral("soyad")}, {QStringLiteral("surname")}},
        {Field::Given, {}, {QStringLiteral("givenname")}},
        {Field::Birth, {QStringLiteral("dogumtarih")}, {QStringLiteral("dateofbirth")}},
        {Field::Sex, {QStringLiteral("cinsiyet")}, {QStringLiteral("gender")}},
        {Field::Number, {QStringLiteral("serino")}, {QStringLiteral("documentno")}},
        {Field::Nationality, {QStringLiteral("uyrug")}, {QStringLiteral("nationality")}},
        {Field::Expiry, {QStringLiteral("songecerlilik")}, {QStringLiteral("validuntil")}},
    };
    return all;
}

QString folded(const QString& text) {
    QString out;
    for (QChar c : text.toLower().normalized(QString::NormalizationForm_D)) {
        if (c == u'ı')
            out += u'i';
        else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out += c;
    }
    return out;
}

bool holdsAny(const QString& foldedText, const QStringList& parts) {
    for (const QString& part : parts) {
        if (foldedText.contains(part))
            return true;
    }
    return false;
}

std::optional<Field> labelOf(const SWord& word, bool englishOnly) {
    const QString text = folded(word.text);
    for (const Label& label : labels()) {
        if (holdsAny(text, label.english) || (!englishOnly && holdsAny(text, label.turkish)))
            return label.field;
    }
    // "Adı / Given Name(s)" may lose its English half; its Turkish word alone
    // is the whole of "adı" (never the end of "soyadı").
    if (!englishOnly && text.startsWith(QStringLiteral("adi")) && text.size() <= 12)
        return Field::Given;
    return std::nullopt;
}

int heightOf(const SWord& w) {
    return std::max(1, w.y2 - w.y1);
}

// The word right below a label, starting where it starts: the nearest word
// whose top lies below the label's middle and within two and a half label
// heights of its bottom, and whose left edge lies within two label heights of
// the label's.
const SWord* valueBelow(const SWord& label, const QList<SWord>& words, const QList<bool>& isLabel) {
    const int h = heightOf(label);
    const int middle = (label.y1 + label.y2) / 2;
    const SWord* best = nullptr;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const SWord& w = words.at(i);
        if (isLabel.at(i) || w.y1 <= middle || w.y1 > label.y2 + h * 5 / 2 ||
            std::abs(w.x1 - label.x1) > 2 * h)
            continue;
        if (!best || w.y1 < best->y1)
            best = &w;
    }
    return best;
}

// In Turkish capitals: a small dotted "i" becomes "İ", never "I" (toUpper
// alone would spell "Çiğdem" as "ÇIĞDEM").
QString upperTrimmed(const QString& text) {
    QString t = text.simplified();
    t.replace(u'i', u'İ');
    return t.toUpper();
}

// Letter, two digits, letter, five digits: each position repaired towards its
// class when the number has its nine characters. A mark the print never has
// ("Â" for "4") goes first.
QString documentNumberFrom(const QString& text) {
    QString number = ChipCardFront::zoneSpelling(text.simplified()).remove(u' ');
    if (number.size() != 9)
        return number;
    // Look-alike pairs, digit first.
    static const char* const pairs[] = {"0O", "0Q", "0D", "1I", "1L", "2Z",
                                        "4A", "5S", "6G", "7T", "8B"};
    for (int i = 0; i < 9; ++i) {
        const QChar c = number.at(i);
        const bool letterPlace = i == 0 || i == 3;
        if (letterPlace == c.isLetter())
            continue;
        for (const char* pair : pairs) {
            const QChar digit = QLatin1Char(pair[0]);
            const QChar letter = QLatin1Char(pair[1]);
            if (letterPlace && c == digit) {
                number[i] = letter;
                break;
            }
            if (!letterPlace && c == letter) {
                number[i] = digit;
                break;
            }
        }
    }
    return number;
}

// "E/M" or "K/F": the letter after the slash, else the Turkish one before it.
QString sexFrom(const QString& text) {
    const QString t = upperTrimmed(text).remove(u' ');
    const qsizetype slash = t.indexOf(u'/');
    const QString english = slash >= 0 ? t.mid(slash + 1) : QString();
    if (english.startsWith(u'M'))
        return QStringLiteral("M");
    if (english.startsWith(u'F'))
        return QStringLiteral("F");
    if (t.startsWith(u'E'))
        return QStringLiteral("M");
    if (t.startsWith(u'K'))
        return QStringLiteral("F");
    return QString();
}

QString dateFrom(const QString& text, const QString& separator) {
    return NormaliseDate(FixOcrDigits(text), separator);
}

} // namespace

int labelCount(const QList<SWord>& words) {
    QList<Field> found;
    for (const SWord& w : words) {
        const std::optional<Field> f = labelOf(w, true);
        if (f && !found.contains(*f))
            found << *f;
    }
    return int(found.size());
}

QString zoneSpelling(const QString& name) {
    QString out;
    for (QChar c : name.toUpper().normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    return out;
}

ChipFrontValues read(const QList<SWord>& words, const QString& dateSeparator) {
    QList<bool> isLabel;
    QList<std::optional<Field>> fieldOf;
    for (const SWord& w : words) {
        fieldOf << labelOf(w, false);
        isLabel << fieldOf.last().has_value();
    }
    ChipFrontValues v;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!fieldOf.at(i))
            continue;
        const SWord* value = valueBelow(words.at(i), words, isLabel);
        if (!value)
            continue;
        const QString text = value->text;
        switch (*fieldOf.at(i)) {
        case Field::TcNo:
            v.tcNo = TcNoFromWord(text);
            break;
        case Field::Surname:
            v.surname = upperTrimmed(text);
            break;
        case Field::Given:
            v.givenNames = upperTrimmed(text);
            break;
        case Field::Birth:
            v.birthDate = dateFrom(text, dateSeparator);
            break;
        case Field::Sex:
            v.sex = sexFrom(text);
            break;
        case Field::Number:
            v.documentNumber = documentNumberFrom(text);
            break;
        case Field::Nationality:
            v.nationality = upperTrimmed(text).contains(QStringLiteral("TUR"))
                                ? QStringLiteral("TUR")
                                : QString();
            break;
        case Field::Expiry:
            v.expiryDate = dateFrom(text, dateSeparator);
            break;
        }
    }
    return v;
}

} // namespace ChipCardFront

} // namespace zenotra
