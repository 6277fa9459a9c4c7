/*
 * Draws a TD3 passport data page and records what was drawn in a GeneratedDocument. render picks a
 * colour look from the issuing state, prints each labelled value and the authority, and builds
 * both zone lines through zoneLines. It draws those lines in a band along the bottom edge, then
 * fills truth.fields partly from slices of the zone text and partly from the printed values. Every
 * printed value is also split at blanks into truth.cardValues, so the words on the page can be
 * checked one by one.
 */
#include "PassportRenderer.h"

#include "CardCanvas.h"
#include "MrzCode.h"
#include "ZoneFields.h"

namespace zenotra {

namespace {

// A colour scheme per issuing state: code is matched against Identity::issuingState, and ground
// and lines go to fillSecurityGround.
struct CountryLook {
    const char* code;
    const char* title; // printed state name
    QColor ground;
    QColor lines;
};

const CountryLook kLooks[] = {
    {"TUR", "TÜRKİYE CUMHURİYETİ / REPUBLIC OF TÜRKİYE", QColor(246, 232, 236),
     QColor(232, 208, 216)},
    {"D", "BUNDESREPUBLIK DEUTSCHLAND / FEDERAL REPUBLIC OF GERMANY", QColor(238, 240, 230),
     QColor(218, 224, 204)},
    {"GBR", "UNITED KINGDOM OF GREAT BRITAIN AND NORTHERN IRELAND", QColor(240, 236, 246),
     QColor(222, 214, 236)},
    {"NLD", "KONINKRIJK DER NEDERLANDEN / KINGDOM OF THE NETHERLANDS", QColor(248, 238, 228),
     QColor(236, 218, 200)},
    {"RUS", "РОССИЙСКАЯ ФЕДЕРАЦИЯ / RUSSIAN FEDERATION", QColor(234, 240, 246),
     QColor(210, 222, 236)},
    {"FRA", "RÉPUBLIQUE FRANÇAISE", QColor(236, 242, 246), QColor(214, 226, 236)},
    {"UKR", "УКРАЇНА / UKRAINE", QColor(236, 240, 248), QColor(212, 220, 240)},
};

// A code with no entry falls back to kLooks[2], the GBR look.
const CountryLook& lookFor(const QString& code) {
    for (const auto& look : kLooks)
        if (code == QLatin1String(look.code))
            return look;
    return kLooks[2];
}

// Any code not tested here, UKR included, yields "UKRAINE".
QString nationalityText(const QString& code) {
    if (code == QLatin1String("TUR"))
        return QStringLiteral("T.C. / TUR");
    if (code == QLatin1String("D"))
        return QStringLiteral("DEUTSCH");
    if (code == QLatin1String("GBR"))
        return QStringLiteral("BRITISH CITIZEN");
    if (code == QLatin1String("NLD"))
        return QStringLiteral("NEDERLANDSE");
    if (code == QLatin1String("FRA"))
        return QStringLiteral("FRANÇAISE");
    if (code == QLatin1String("RUS"))
        return QStringLiteral("RUSSIAN FEDERATION");
    return QStringLiteral("UKRAINE");
}

} // namespace

QStringList PassportRenderer::zoneLines(const Identity& p) {
    const QString issuer = MrzCode::pad(p.issuingState, 3);
    const QString line1 =
        MrzCode::pad(QStringLiteral("P<") + issuer +
                         MrzCode::nameField(p.surname, p.givenNames, 39, p.germanSpelling),
                     44);
    const QString number = MrzCode::pad(p.documentNumber, 9);
    const QString birth = MrzCode::date(p.birthDate);
    const QString expiry = MrzCode::date(p.expiryDate);
    const QString optional = MrzCode::pad(p.personalNumber, 14);
    // An empty personal number gets "<" in place of a check digit, rather than the digit computed
    // over fourteen fillers.
    const QChar optionalCheck =
        p.personalNumber.isEmpty() ? QChar(u'<') : MrzCode::checkDigit(optional);
    QString line2 = number + MrzCode::checkDigit(number) + MrzCode::pad(p.nationality, 3) + birth +
                    MrzCode::checkDigit(birth) + p.sex + expiry + MrzCode::checkDigit(expiry) +
                    optional + optionalCheck;
    // The composite covers offsets 0–9 (number and check), 13–19 (birth date and check) and 21–42
    // (expiry, check, optional data and its check). It skips the nationality and the sex.
    const QString composite = line2.mid(0, 10) + line2.mid(13, 7) + line2.mid(21, 22);
    line2 += MrzCode::checkDigit(composite);
    return {line1, line2};
}

QImage PassportRenderer::render(const Identity& p, int dpi, SeededRandom& random,
                                GeneratedDocument& truth) {
    using A = CardCanvas::Align;
    using F = DocgenFonts::Face;
    CardCanvas c(kWidthMm, kHeightMm, dpi, 1.5);
    const CountryLook& look = lookFor(p.issuingState);
    c.fillSecurityGround(look.ground, look.lines, random);
    const bool turkish = p.issuingState == QLatin1String("TUR");
    const QColor labelColour(60, 60, 110);
    const QColor ink(15, 15, 25);

    c.drawText(F::SerifBold, 8.5,
               turkish ? QStringLiteral("PASAPORT  PASSPORT") : QStringLiteral("PASSPORT"), 40, 5.5,
               A::Left, QColor(70, 30, 50));
    c.drawFitted(F::Print, 5.5, QString::fromUtf8(look.title), 62.5, 10.5, 118, labelColour);
    c.drawPortrait(QRectF(5, 15, 30, 38), QColor(225, 228, 232));

    const QString birth = p.birthDate.toString(QStringLiteral("dd.MM.yyyy"));
    const QString issue = p.issueDate.toString(QStringLiteral("dd.MM.yyyy"));
    const QString expiry = p.expiryDate.toString(QStringLiteral("dd.MM.yyyy"));
    const QString nationality = nationalityText(p.nationality);
    QString authority = p.birthPlace;
    // The authority defaults to the birth place, with fixed wording for Turkey and Britain and
    // "STADT " plus the birth place for Germany.
    if (turkish)
        authority = QStringLiteral("EMNİYET GENEL MÜDÜRLÜĞÜ");
    else if (p.issuingState == QLatin1String("D"))
        authority = QStringLiteral("STADT ") + p.birthPlace;
    else if (p.issuingState == QLatin1String("GBR"))
        authority = QStringLiteral("HMPO");
    struct Item {
        const char* label;
        QString value;
        double x;
        double y;
    };
    const Item items[] = {
        {"Tipi / Type", QStringLiteral("P"), 40, 19},
        {"Ülke kodu / Code", MrzCode::pad(p.issuingState, 3).remove(u'<'), 62, 19},
        {"Pasaport No / Passport No", p.documentNumber, 88, 19},
        {"Soyadı / Surname", p.surname, 40, 27.5},
        {"Adı / Given names", p.givenNames, 40, 36},
        {"Uyruğu / Nationality", nationality, 40, 44.5},
        {"Cinsiyeti / Sex", p.sex, 88, 44.5},
        {"Doğum tarihi / Date of birth", birth, 40, 53},
        {"Doğum yeri / Place of birth", p.birthPlace, 88, 53},
        {"Veriliş tarihi / Date of issue", issue, 40, 61.5},
        {"Geçerlilik tarihi / Date of expiry", expiry, 88, 61.5},
    };
    for (const Item& item : items) {
        c.drawText(F::Print, 4.5, QString::fromUtf8(item.label), item.x, item.y - 3.2, A::Left,
                   labelColour);
        c.drawText(F::PrintBold, 7.5, item.value, item.x, item.y, A::Left, ink);
        // Each value's words are recorded in the same order the items are drawn.
        truth.cardValues += item.value.split(u' ', Qt::SkipEmptyParts);
    }
    c.drawText(F::Print, 4.5, QStringLiteral("Makam / Authority"), 5, 61.5 - 3.2, A::Left,
               labelColour);
    c.drawFitted(F::PrintBold, 6, authority, 19.5, 61.5, 33, ink);
    truth.cardValues += authority.split(u' ', Qt::SkipEmptyParts);

    // Zone band: 2.54 mm pitch, lines 4.2 mm apart, the lower one 7 mm above the edge.
    const QStringList zone = zoneLines(p);
    // The band spans the bottom 15.5 mm, from 72.5 mm down to 88 mm, in a slightly lighter ground,
    // so both zone lines sit on a plain strip.
    c.fillRect(QRectF(0, kHeightMm - 15.5, kWidthMm, 15.5), look.ground.lighter(103));
    // This centres the 44 characters: (125 − 44·2.54) / 2 = 6.62 mm from the left edge.
    const double left = (kWidthMm - 44 * 2.54) / 2;
    truth.zoneBoxes.append(CardCanvas::toUnits(c.drawZoneLine(zone.at(0), left, kHeightMm - 11.2)));
    truth.zoneBoxes.append(CardCanvas::toUnits(c.drawZoneLine(zone.at(1), left, kHeightMm - 7.0)));
    truth.zoneLines = zone;

    QString surname, given;
    // mid(5) skips "P<" and the three issuer characters and hands over the name field alone.
    ZoneFields::splitName(zone.at(0).mid(5), &surname, &given);
    truth.fields.insert(QStringLiteral("EDIT_SOYADI"), surname);
    truth.fields.insert(QStringLiteral("EDIT_ADI"), given);
    truth.fields.insert(QStringLiteral("EDIT_PASS_NO"), ZoneFields::slice(zone.at(1), 1, 9));
    truth.fields.insert(QStringLiteral("EDIT_PASS_UYRUK"), ZoneFields::slice(zone.at(1), 11, 13));
    truth.fields.insert(QStringLiteral("EDIT_DOGUMTARIHI"), birth);
    truth.fields.insert(QStringLiteral("EDIT_PASS_EXPIRE"), expiry);
    truth.fields.insert(QStringLiteral("EDIT_PASS_CINSIYET"), p.sex);
    truth.fields.insert(QStringLiteral("EDIT_PASS_IDNO"), ZoneFields::slice(zone.at(1), 29, 42));
    truth.fields.insert(QStringLiteral("EDIT_BELGETIPI"), QStringLiteral("PASAPORT"));
    return c.finish();
}

} // namespace zenotra
