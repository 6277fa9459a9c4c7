/*
 * Builds the machine-readable zone lines of two foreign identity cards and paints each card onto a
 * CardCanvas, filling a GeneratedDocument with what a correct reading should return. germanZone
 * and belgianZone compose the zone text with MrzCode check digits. renderGerman and renderBelgian
 * draw the printed fields, call their zone builder, draw each zone line centred near the card's
 * foot and record its box. The field map is then filled from the zone text itself, through
 * ZoneFields and the local zoneFields helper, so the expected values follow the characters
 * actually drawn.
 */
#include "ZoneCardRenderer.h"

#include "CardCanvas.h"
#include "MrzCode.h"
#include "ZoneFields.h"

namespace zenotra {

namespace {

using A = CardCanvas::Align;
using F = DocgenFonts::Face;

// Stores the values both cards share under their field-panel keys: the name field split into
// surname and given names, fixed nationality and type text, both dates as dd.MM.yyyy, and the zone
// lines themselves. Card-specific keys such as the document number are inserted by the callers.
void zoneFields(const QStringList& zone, const QString& names, const QString& nationality,
                const QString& type, const Identity& p, GeneratedDocument& truth) {
    QString surname, given;
    ZoneFields::splitName(names, &surname, &given);
    truth.fields.insert(QStringLiteral("EDIT_SOYADI"), surname);
    truth.fields.insert(QStringLiteral("EDIT_ADI"), given);
    truth.fields.insert(QStringLiteral("EDIT_PASS_UYRUK"), nationality);
    truth.fields.insert(QStringLiteral("EDIT_DOGUMTARIHI"),
                        p.birthDate.toString(QStringLiteral("dd.MM.yyyy")));
    truth.fields.insert(QStringLiteral("EDIT_PASS_EXPIRE"),
                        p.expiryDate.toString(QStringLiteral("dd.MM.yyyy")));
    truth.fields.insert(QStringLiteral("EDIT_BELGETIPI"), type);
    truth.zoneLines = zone;
}

} // namespace

QStringList ZoneCardRenderer::germanZone(const Identity& p) {
    // The older German card: 2 x 36, no sex printed (position 21 holds "<").
    const QString line1 = MrzCode::pad(
        QStringLiteral("IDD<<") + MrzCode::nameField(p.surname, p.givenNames, 31, true), 36);
    // Padded to 9 characters before its check digit is taken, the same padded text that is also
    // printed as the card number.
    const QString number = MrzCode::pad(p.documentNumber, 9);
    const QString birth = MrzCode::date(p.birthDate);
    const QString expiry = MrzCode::date(p.expiryDate);
    // Laid out as number and check (indexes 0..9), "D<<" (10..12), birth and check (13..19), a
    // filler where a sex would go (20), expiry and check (21..27) and seven fillers (28..34): 35
    // characters, and the composite digit makes 36.
    QString line2 = number + MrzCode::checkDigit(number) + QStringLiteral("D<<") + birth +
                    MrzCode::checkDigit(birth) + u'<' + expiry + MrzCode::checkDigit(expiry) +
                    QStringLiteral("<<<<<<<");
    // The composite digit covers 10 + 7 + 14 = 31 characters, leaving out the "D<<" at 10..12 and
    // the filler at 20.
    const QString composite = line2.mid(0, 10) + line2.mid(13, 7) + line2.mid(21, 14);
    line2 += MrzCode::checkDigit(composite);
    return {line1, line2};
}

QStringList ZoneCardRenderer::belgianZone(const Identity& p) {
    const QString number = MrzCode::pad(p.documentNumber, 9);
    const QString line1 =
        MrzCode::pad(QStringLiteral("IDBEL") + number + MrzCode::checkDigit(number), 30);
    const QString birth = MrzCode::date(p.birthDate);
    const QString expiry = MrzCode::date(p.expiryDate);
    // Birth and check (0..6), sex (7), expiry and check (8..14), nationality padded to 3 (15..17)
    // and personal number padded to 11 (18..28); the composite digit makes 30.
    QString line2 = birth + MrzCode::checkDigit(birth) + p.sex + expiry +
                    MrzCode::checkDigit(expiry) + MrzCode::pad(p.nationality, 3) +
                    MrzCode::pad(p.personalNumber, 11);
    const QString composite =
        line1.mid(5, 25) + line2.mid(0, 7) + line2.mid(8, 7) + line2.mid(18, 11);
    line2 += MrzCode::checkDigit(composite);
    const QString line3 = MrzCode::nameField(p.surname, p.givenNames, 30, false);
    return {line1, line2, line3};
}

QImage ZoneCardRenderer::renderGerman(const Identity& p, int dpi, SeededRandom& random,
                                      GeneratedDocument& truth) {
    // Every position below is in the units of this 105 by 74 canvas; 52.5 is its horizontal
    // middle, used by the centred headings.
    CardCanvas c(105, 74, dpi, 3.0);
    c.fillSecurityGround(QColor(236, 241, 236), QColor(214, 226, 214), random);
    c.drawText(F::SerifBold, 8, QStringLiteral("BUNDESREPUBLIK DEUTSCHLAND"), 52.5, 5.5, A::Centre,
               QColor(40, 50, 80));
    c.drawText(F::Print, 5.5, QStringLiteral("PERSONALAUSWEIS"), 52.5, 10, A::Centre,
               CardCanvas::kLabelInk);
    const QString number = MrzCode::pad(p.documentNumber, 9);
    c.drawText(F::PrintBold, 7.5, number + MrzCode::checkDigit(number), 100, 15, A::Right,
               QColor(150, 20, 30));
    // The printed number with its check digit is recorded exactly as drawn.
    truth.cardValues += number + MrzCode::checkDigit(number);
    c.drawPortrait(QRectF(5, 15, 27, 35), QColor(222, 226, 230));
    c.drawLabelled(QStringLiteral("Name"), p.surname, 37, 22, truth.cardValues);
    c.drawLabelled(QStringLiteral("Vornamen"), p.givenNames, 37, 29.5, truth.cardValues);
    c.drawLabelled(QStringLiteral("Geburtstag"), p.birthDate.toString(QStringLiteral("dd.MM.yyyy")),
                   37, 37, truth.cardValues);
    c.drawLabelled(QStringLiteral("Geburtsort"), p.birthPlace, 70, 37, truth.cardValues);
    c.drawLabelled(QStringLiteral("Staatsangehörigkeit"), QStringLiteral("DEUTSCH"), 37, 44.5,
                   truth.cardValues);
    c.drawLabelled(QStringLiteral("Gültig bis"),
                   p.expiryDate.toString(QStringLiteral("dd.MM.yyyy")), 70, 44.5, truth.cardValues);

    const QStringList zone = germanZone(p);
    // Centres a 36-character line at 2.54 per character: (105 − 91.44) / 2 = 6.78.
    const double left = (105 - 36 * 2.54) / 2;
    // The two lines sit 10.7 and 6.5 above the lower edge (63.3 and 67.5); each drawn box is
    // converted with toUnits and kept in zone order.
    truth.zoneBoxes.append(CardCanvas::toUnits(c.drawZoneLine(zone.at(0), left, 74 - 10.7)));
    truth.zoneBoxes.append(CardCanvas::toUnits(c.drawZoneLine(zone.at(1), left, 74 - 6.5)));
    truth.fields.insert(QStringLiteral("EDIT_PASS_NO"), ZoneFields::slice(zone.at(1), 1, 9));
    truth.fields.insert(QStringLiteral("EDIT_PASS_CINSIYET"), QString());
    // The name field starts after "IDD<<", at index 5.
    zoneFields(zone, zone.at(0).mid(5), QStringLiteral("D"), QStringLiteral("ALMAN KIMLIGI"), p,
               truth);
    return c.finish();
}

QImage ZoneCardRenderer::renderBelgian(const Identity& p, int dpi, SeededRandom& random,
                                       GeneratedDocument& truth) {
    // 85.6 by 54 canvas; 42.8 is its horizontal middle.
    CardCanvas c(85.6, 54, dpi, 3.18);
    c.fillSecurityGround(QColor(246, 236, 228), QColor(236, 218, 204), random);
    c.drawText(F::SerifBold, 6.5, QStringLiteral("BELGIË  BELGIQUE  BELGIEN"), 42.8, 4.2, A::Centre,
               QColor(70, 40, 40));
    c.drawText(F::Print, 4.5, QStringLiteral("IDENTITEITSKAART  CARTE D'IDENTITÉ  PERSONALAUSWEIS"),
               42.8, 7.8, A::Centre, CardCanvas::kLabelInk);
    const QString place = p.birthPlace + u' ' + p.birthDate.toString(QStringLiteral("dd.MM.yyyy"));
    c.drawLabelled(QStringLiteral("Geboorteplaats en -datum / Lieu et date de naissance"), place, 5,
                   14.5, truth.cardValues, 6.5);
    const QString& n = p.personalNumber;
    // Groups of 2.2.2-3.2: "12345678901" becomes "12.34.56-789.01"; a shorter value leaves the
    // later groups empty.
    const QString national = n.mid(0, 2) + u'.' + n.mid(2, 2) + u'.' + n.mid(4, 2) + u'-' +
                             n.mid(6, 3) + u'.' + n.mid(9, 2);
    c.drawLabelled(QStringLiteral("Rijksregisternr. / N° national"), national, 5, 21.5,
                   truth.cardValues, 6.5);
    // Any sex value other than "M" is printed as "V/F".
    c.drawLabelled(QStringLiteral("Geslacht / Sexe"),
                   p.sex == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("V/F"), 58,
                   21.5, truth.cardValues, 6.5);
    c.drawLabelled(QStringLiteral("Geldig tot / Valable jusqu'au"),
                   p.expiryDate.toString(QStringLiteral("dd.MM.yyyy")), 5, 28.5, truth.cardValues,
                   6.5);
    // Groups of 3-4-rest: "123456789" becomes "123-4567-89".
    c.drawLabelled(QStringLiteral("Kaartnr. / N° de carte"),
                   p.documentNumber.left(3) + u'-' + p.documentNumber.mid(3, 4) + u'-' +
                       p.documentNumber.mid(7),
                   44, 28.5, truth.cardValues, 6.5);

    const QStringList zone = belgianZone(p);
    // (85.6 − 30 × 2.54) / 2 = 4.7 centres a 30-character line.
    const double left = (85.6 - 30 * 2.54) / 2;
    // Three lines at 40.9, 45.1 and 49.3, each 4.2 apart.
    truth.zoneBoxes.append(CardCanvas::toUnits(c.drawZoneLine(zone.at(0), left, 54 - 13.1)));
    truth.zoneBoxes.append(CardCanvas::toUnits(c.drawZoneLine(zone.at(1), left, 54 - 8.9)));
    truth.zoneBoxes.append(CardCanvas::toUnits(c.drawZoneLine(zone.at(2), left, 54 - 4.7)));
    truth.fields.insert(QStringLiteral("EDIT_PASS_NO"), ZoneFields::slice(zone.at(0), 6, 14));
    truth.fields.insert(QStringLiteral("EDIT_PASS_CINSIYET"), p.sex);
    // The whole third line is the name field.
    zoneFields(zone, zone.at(2), QStringLiteral("BEL"), QStringLiteral("BELCIKA KIMLIGI"), p,
               truth);
    return c.finish();
}

} // namespace zenotra
