#pragma once

#include <QDate>
#include <QString>

namespace zenotra {

// Small routines that turn raw OCR text into field values. All are pure; the
// ones that build or test a date take the date separator held at the time of
// the call ([Common] "Tarih Ayiraci").

// True when every character is "0".."9"; true for the empty text.
bool IsAllDigits(const QString& text);

// Repairs the OCR letter/digit confusions Q O→0, I l→1, Z→2, S→5, G→6, B→8 and
// drops every character that cannot occur in a number or a date ("0".."9", ".",
// "/", "-" stay).
QString FixOcrDigits(const QString& text);

// FixOcrDigits, then only the digits.
QString OcrDigitsOnly(const QString& text);

// Exactly eight digits in the text give DD<sep>MM<sep>YYYY; any other digit
// count returns the text unchanged. No letter repair is done here.
QString NormaliseDate(const QString& text, const QString& separator);

// The empty text, or ten characters with the separator at positions 3 and 6 and
// digits everywhere else. Ranges are not tested. A separator that is not exactly
// one character makes every non-empty text invalid.
bool IsValidDate(const QString& text, const QString& separator);

// Eleven digits whose last is the sum of the first ten modulo 10.
bool IsValidTcNo(const QString& text);

// The identity number of a word the card reader placed: FixOcrDigits of the
// text, unless that fails IsValidTcNo while one of its blank-separated parts
// holds eleven digits that pass it (a number printed on its label's line,
// "T.C. Kimlik No 13982669876"); then those eleven digits.
QString TcNoFromWord(const QString& text);

enum class MrzDateKind { Birth, Expiry };

// YYMMDD of a machine-readable zone to DD<sep>MM<sep>YYYY. A birth date takes
// the latest century that does not put it after `today`; an expiry date is
// always in the 2000s. A year that is not a number gets "20" ("AB0101" gives
// "01.01.20AB"). Short input gives shorter parts, never an error.
QString MrzDateToText(const QString& yymmdd, const QString& separator, MrzDateKind kind,
                      const QDate& today);

struct MrzName {
    QString surname;
    QString givenNames;

    bool operator==(const MrzName&) const = default;
};

// Splits a zone name field at the first "<<" into surname and given names.
// A run of three fillers or more ends the names (what follows is filler misread
// as letters); fillers within a name become single blanks, none at its ends.
MrzName SplitMrzName(const QString& field);

} // namespace zenotra
