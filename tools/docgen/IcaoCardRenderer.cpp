/*
 * Builds the machine-readable zone for the seven kinds this renderer draws, paints a card carrying
 * it, and records what a correct reading of that card should return. personFor chooses the person,
 * zoneOf turns the person into zone lines, and render draws the card, sizing it from the length of
 * the first zone line. render then passes the lines to zoneTruth, which fills the truth's field
 * map from the lines themselves rather than from the person. The chip card's front has no zone, so
 * it prints labelled values and stores them directly as fields instead.
 */
#include "IcaoCardRenderer.h"

#include "CardCanvas.h"
#include "MrzCode.h"
#include "ZoneFields.h"

namespace zenotra {

namespace {

using A = CardCanvas::Align;
using F = DocgenFonts::Face;

QString cd(const QString& text) {
    return MrzCode::checkDigit(text);
}

// Codes such as "D" are shorter than three cells, so every country code goes through pad with
// width 3.
QString code3(const QString& code) {
    return MrzCode::pad(code, 3);
}

// The second line of TD2 and both visas up to the expiry's check digit.
QString twoLineNumbers(const Identity& p) {
    // Cells: number 9, check 1, nationality 3, birth 6, check 1, sex 1, expiry 6, check 1, which
    // makes 28 in all. TD2 and the visas append their own tail to reach 36 or 44.
    const QString number = MrzCode::pad(p.documentNumber, 9);
    const QString birth = MrzCode::date(p.birthDate);
    const QString expiry = MrzCode::date(p.expiryDate);
    return number + cd(number) + code3(p.nationality) + birth + cd(birth) + p.sex + expiry +
           cd(expiry);
}

// Three 30-cell lines: code and issuing state, then the document number with its check digit and
// the optional data; then the dates, sex and nationality, followed by a composite check digit;
// then the name field.
QStringList td1(const QString& code, const Identity& p, const QString& optional) {
    const QString number = MrzCode::pad(p.documentNumber, 9);
    const QString line1 =
        MrzCode::pad(code + code3(p.issuingState) + number + cd(number) + optional, 30);
    const QString birth = MrzCode::date(p.birthDate);
    const QString expiry = MrzCode::date(p.expiryDate);
    // Before its composite digit this line holds 29 cells: 6+1+1+6+1+3+11.
    QString line2 =
        birth + cd(birth) + p.sex + expiry + cd(expiry) + code3(p.nationality) + QString(11, u'<');
    line2 += cd(line1.mid(5, 25) + line2.mid(0, 7) + line2.mid(8, 7) + line2.mid(18, 11));
    return {line1, line2, MrzCode::nameField(p.surname, p.givenNames, 30, p.germanSpelling)};
}

QStringList frenchZone(const Identity& p) {
    const QString surname = MrzCode::pad(MrzCode::transliterate(p.surname, false), 25);
    const QString line1 = QStringLiteral("IDFRA") + surname + QStringLiteral("075123");
    QString given = MrzCode::transliterate(p.givenNames, false);
    // Any single '<' left by transliterate becomes "<<", so given names sit two filler cells
    // apart.
    given.replace(u'<', QStringLiteral("<<"));
    // Issue year and month (4 characters), "075" and the last five characters of the document
    // number, 12 in all. For example, issue date 2021-03 and number 123456789 give "2103075" +
    // "56789".
    const QString number = p.issueDate.toString(QStringLiteral("yyMM")) + QStringLiteral("075") +
                           p.documentNumber.right(5);
    const QString birth = MrzCode::date(p.birthDate);
    QString line2 = number + cd(number) + MrzCode::pad(given, 14) + birth + cd(birth) + p.sex;
    line2 += cd(line1 + line2);
    return {line1, line2};
}

// The document-type value stored under EDIT_BELGETIPI; title() below is the heading printed on the
// card.
QString typeName(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::TurkishChipFront:
    case DocumentKind::TurkishChipBack:
        return QStringLiteral("KİMLİK KARTI (T.C.)");
    case DocumentKind::ResidencePermitTd2:
        return QStringLiteral("OTURMA İZNİ");
    case DocumentKind::VisaMrvA:
    case DocumentKind::VisaMrvB:
        return QStringLiteral("VİZE");
    default:
        return QStringLiteral("KİMLİK KARTI");
    }
}

QString title(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::TurkishChipFront:
    case DocumentKind::TurkishChipBack:
        return QStringLiteral("TÜRKİYE CUMHURİYETİ KİMLİK KARTI");
    case DocumentKind::ResidencePermitTd2:
        return QStringLiteral("RESIDENCE PERMIT");
    case DocumentKind::VisaMrvA:
    case DocumentKind::VisaMrvB:
        return QStringLiteral("VISA");
    case DocumentKind::FrenchId:
        return QStringLiteral("CARTE NATIONALE D'IDENTITÉ");
    default:
        return QStringLiteral("IDENTITY CARD");
    }
}

// The values a correct reading of the zone gives, as the zone holds them.
void zoneTruth(DocumentKind kind, const QStringList& zone, const Identity& p,
               GeneratedDocument& truth) {
    // personal stays empty for the visas and the French card, so their EDIT_PASS_IDNO is an empty
    // string.
    QString surname, given;
    QString personal;
    const bool td1Layout = zone.size() == 3;
    if (kind == DocumentKind::FrenchId) {
        surname = zone.at(0).mid(5, 25);
        while (surname.endsWith(u'<'))
            surname.chop(1);
        surname.replace(u'<', u' ');
        given = zone.at(1).mid(13, 14);
        given.replace(u'<', u' ');
        given = given.simplified();
        // The 12-character number without its check digit, and an empty expiry because this zone
        // holds no expiry date.
        truth.fields.insert(QStringLiteral("EDIT_PASS_NO"), zone.at(1).left(12));
        truth.fields.insert(QStringLiteral("EDIT_PASS_UYRUK"), QStringLiteral("FRA"));
        truth.fields.insert(QStringLiteral("EDIT_PASS_EXPIRE"), QString());
    } else {
        ZoneFields::splitName(td1Layout ? zone.at(2) : zone.at(0).mid(5), &surname, &given);
        truth.fields.insert(QStringLiteral("EDIT_PASS_NO"),
                            td1Layout ? ZoneFields::slice(zone.at(0), 6, 14)
                                      : ZoneFields::slice(zone.at(1), 1, 9));
        // Nationality is taken from the person with its '<' padding removed, not read back from
        // the zone.
        truth.fields.insert(QStringLiteral("EDIT_PASS_UYRUK"), QString(p.nationality).remove(u'<'));
        truth.fields.insert(QStringLiteral("EDIT_PASS_EXPIRE"),
                            p.expiryDate.toString(QStringLiteral("dd.MM.yyyy")));
        if (td1Layout)
            personal = ZoneFields::slice(zone.at(0), 16, 30);
        else if (kind == DocumentKind::ResidencePermitTd2)
            personal = ZoneFields::slice(zone.at(1), 29, 35);
    }
    truth.fields.insert(QStringLiteral("EDIT_SOYADI"), surname);
    truth.fields.insert(QStringLiteral("EDIT_ADI"), given);
    truth.fields.insert(QStringLiteral("EDIT_DOGUMTARIHI"),
                        p.birthDate.toString(QStringLiteral("dd.MM.yyyy")));
    truth.fields.insert(QStringLiteral("EDIT_PASS_CINSIYET"), p.sex);
    truth.fields.insert(QStringLiteral("EDIT_PASS_IDNO"), personal);
    truth.fields.insert(QStringLiteral("EDIT_BELGETIPI"), typeName(kind));
    if (kind == DocumentKind::TurkishChipBack)
        truth.fields.insert(QStringLiteral("EDIT_TCNO"), p.tcNo);
    truth.zoneLines = zone;
}

} // namespace

bool IcaoCardRenderer::draws(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::TurkishChipFront:
    case DocumentKind::TurkishChipBack:
    case DocumentKind::IdCardTd1:
    case DocumentKind::ResidencePermitTd2:
    case DocumentKind::VisaMrvA:
    case DocumentKind::VisaMrvB:
    case DocumentKind::FrenchId:
        return true;
    default:
        return false;
    }
}

// Chip cards get a Turkish citizen and a card number of the pattern letter, two digits, letter,
// five digits (9 characters in all). Every other kind starts from a passport holder, which is then
// adjusted for the kind.
Identity IcaoCardRenderer::personFor(DocumentKind kind, IdentityFaker& faker,
                                     SeededRandom& random) {
    Identity p;
    if (kind == DocumentKind::TurkishChipFront || kind == DocumentKind::TurkishChipBack) {
        p = faker.turkishCitizen();
        p.documentNumber =
            random.characters(QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ"), 1) + random.digits(2) +
            random.characters(QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ"), 1) + random.digits(5);
        return p;
    }
    p = faker.passportHolder();
    // A Turkish TD1 card is the chip card, a kind of its own.
    for (int tries = 0;
         kind == DocumentKind::IdCardTd1 && p.issuingState == QLatin1String("TUR") && tries < 50;
         ++tries)
        p = faker.passportHolder();
    if (kind == DocumentKind::FrenchId) {
        // The French zone needs a French person and a numeric number, because frenchZone keeps the
        // last five characters of it.
        p.issuingState = p.nationality = QStringLiteral("FRA");
        p.documentNumber = random.digits(9);
    } else if (kind == DocumentKind::VisaMrvA || kind == DocumentKind::VisaMrvB) {
        // Only the issuing state changes; the holder keeps their own nationality in the zone.
        p.issuingState = QStringLiteral("GBR");
    }
    return p;
}

// Kinds without a zone, including the chip front and every kind this renderer does not draw,
// return an empty list.
QStringList IcaoCardRenderer::zoneOf(DocumentKind kind, const Identity& p) {
    switch (kind) {
    case DocumentKind::TurkishChipBack:
        return td1(QStringLiteral("I<"), p, p.tcNo);
    case DocumentKind::IdCardTd1:
        return td1(QStringLiteral("I<"), p, p.personalNumber);
    case DocumentKind::ResidencePermitTd2: {
        const QString line1 = QStringLiteral("IR") + code3(p.issuingState) +
                              MrzCode::nameField(p.surname, p.givenNames, 31, p.germanSpelling);
        // 28 cells from twoLineNumbers plus seven cells of personal number make 35.
        QString line2 = twoLineNumbers(p) + MrzCode::pad(p.personalNumber.left(7), 7);
        // The composite digit skips nationality (indices 10..12) and sex (index 20). It covers
        // number and check (0..9), birth and check (13..19), and expiry, check and personal data
        // (21..34). The result is the 36th cell.
        line2 += cd(line2.mid(0, 10) + line2.mid(13, 7) + line2.mid(21, 14));
        return {line1, line2};
    }
    case DocumentKind::VisaMrvA:
    case DocumentKind::VisaMrvB: {
        const int width = kind == DocumentKind::VisaMrvA ? 44 : 36;
        const QString line1 =
            QStringLiteral("V<") + code3(p.issuingState) +
            MrzCode::nameField(p.surname, p.givenNames, width - 5, p.germanSpelling);
        return {line1, MrzCode::pad(twoLineNumbers(p), width)};
    }
    case DocumentKind::FrenchId:
        return frenchZone(p);
    default:
        return {};
    }
}

QImage IcaoCardRenderer::render(DocumentKind kind, const Identity& p, int dpi, SeededRandom& random,
                                GeneratedDocument& truth) {
    const QStringList zone = zoneOf(kind, p);
    // The width of the first line picks the card size: 44 cells give 120 x 80, 36 give 105 x 74,
    // and anything else, including the zoneless chip front (value() returns an empty string),
    // gives the 85.6 x 54 ID-1 card.
    const bool large = zone.value(0).size() == 44;
    const bool medium = zone.value(0).size() == 36;
    const double width = large ? 120 : medium ? 105 : 85.6;
    const double height = large ? 80 : medium ? 74 : 54;
    CardCanvas c(width, height, dpi, 3.0);
    c.fillSecurityGround(QColor(236, 238, 246), QColor(214, 220, 236), random);
    c.drawText(F::SerifBold, 7, title(kind), width / 2, 5, A::Centre, QColor(40, 50, 80));
    c.drawPortrait(QRectF(4, 9, 22, 28), QColor(222, 226, 230));
    const QString birth = p.birthDate.toString(QStringLiteral("dd.MM.yyyy"));
    const QString expiry = p.expiryDate.toString(QStringLiteral("dd.MM.yyyy"));
    // The chip front has no zone, so its truth comes straight from the printed values. The gender
    // prints as "E/M" or "K/F" but is stored as the person's M or F.
    if (kind == DocumentKind::TurkishChipFront) {
        c.drawLabelled(QStringLiteral("T.C. Kimlik No / TR Identity No"), p.tcNo, 30, 13,
                       truth.cardValues);
        c.drawLabelled(QStringLiteral("Soyadı / Surname"), p.surname, 30, 20, truth.cardValues);
        c.drawLabelled(QStringLiteral("Adı / Given Name(s)"), p.givenNames, 30, 27,
                       truth.cardValues);
        c.drawLabelled(QStringLiteral("Doğum Tarihi / Date of Birth"), birth, 30, 34,
                       truth.cardValues);
        c.drawLabelled(QStringLiteral("Cinsiyeti / Gender"),
                       p.sex == QLatin1String("M") ? QStringLiteral("E/M") : QStringLiteral("K/F"),
                       65, 34, truth.cardValues);
        c.drawLabelled(QStringLiteral("Seri No / Document No"), p.documentNumber, 30, 41,
                       truth.cardValues);
        c.drawLabelled(QStringLiteral("Uyruğu / Nationality"), QStringLiteral("T.C./TUR"), 65, 41,
                       truth.cardValues);
        c.drawLabelled(QStringLiteral("Son Geçerlilik / Valid Until"), expiry, 30, 48,
                       truth.cardValues);
        const QMap<QString, QString> front{
            {QStringLiteral("EDIT_TCNO"), p.tcNo},
            {QStringLiteral("EDIT_SOYADI"), p.surname},
            {QStringLiteral("EDIT_ADI"), p.givenNames},
            {QStringLiteral("EDIT_DOGUMTARIHI"), birth},
            {QStringLiteral("EDIT_PASS_CINSIYET"), p.sex},
            {QStringLiteral("EDIT_PASS_NO"), p.documentNumber},
            {QStringLiteral("EDIT_PASS_EXPIRE"), expiry},
            {QStringLiteral("EDIT_PASS_UYRUK"), QStringLiteral("TUR")},
            {QStringLiteral("EDIT_BELGETIPI"), typeName(kind)}};
        // Merges these keys into any fields already present, replacing equal keys.
        truth.fields.insert(front);
        return c.finish();
    }
    c.drawLabelled(QStringLiteral("Surname"), p.surname, 30, 13, truth.cardValues);
    c.drawLabelled(QStringLiteral("Given names"), p.givenNames, 30, 20, truth.cardValues);
    c.drawLabelled(QStringLiteral("Date of birth"), birth, 30, 27, truth.cardValues);
    c.drawLabelled(QStringLiteral("Date of expiry"), expiry, 65, 27, truth.cardValues);
    // Centres the zone at 2.54 per cell. For TD1, 30 x 2.54 = 76.2, so left = (85.6 - 76.2) / 2 =
    // 4.7.
    const double left = (width - zone.first().size() * 2.54) / 2;
    const double pitch = 4.2;
    for (qsizetype i = 0; i < zone.size(); ++i) {
        // The last line sits 4.7 above the bottom edge, and each earlier line sits one 4.2 pitch
        // higher. On a 54-high TD1 card the lines fall at 40.9, 45.1 and 49.3.
        const double y = height - 4.7 - pitch * double(zone.size() - 1 - i);
        // Each line's drawn box is converted with CardCanvas::toUnits before it is stored, so
        // zoneBoxes keeps the zone's order.
        truth.zoneBoxes.append(CardCanvas::toUnits(c.drawZoneLine(zone.at(i), left, y)));
    }
    // Runs after drawing, so fields reflect the exact lines that were printed.
    zoneTruth(kind, zone, p, truth);
    return c.finish();
}

} // namespace zenotra
