#pragma once

#include <QDate>
#include <QString>

namespace zenotra {

// Building blocks of machine-readable zones (ICAO 9303).
namespace MrzCode {

// Check digit over digits, capitals and "<" with the weights 7, 3, 1.
QChar checkDigit(const QString& text);
// Latin transliteration of a printed name part into the zone alphabet; Turkish and
// German letters follow their national practice (Ü gives UE in German names, U in
// Turkish ones). Blanks and hyphens become "<".
QString transliterate(const QString& printed, bool germanStyle);
// SURNAME<<GIVEN<NAMES, padded with "<" or cut to width.
QString nameField(const QString& surname, const QString& givenNames, int width, bool germanStyle);
QString date(const QDate& date); // YYMMDD
QString pad(const QString& text, int width);

} // namespace MrzCode

} // namespace zenotra
