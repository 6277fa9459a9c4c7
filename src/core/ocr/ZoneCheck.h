#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace zenotra {

// Checks and careful repairs of machine-readable zone lines (TD1 3x30, TD2 2x36,
// TD3 2x44) with the ICAO 9303 check digits and country codes.
namespace ZoneCheck {

enum class Format { Unknown, TD1, TD2, TD3 };

// The 7-3-1 check digit of the characters; -1 when one of them is not of the
// zone alphabet.
int checkDigit(QStringView text);
// A three-character country, nationality or issuer code of the ICAO list
// ("D<<" for Germany, "UTO" for the specimens included).
bool isIcaoCode(QStringView code);
Format formatOf(const QStringList& lines);
// The format of a zone of `count` lines of `length` characters.
Format formatOf(int count, int length);

// What a position of a zone may hold, the filler always included: letters
// (document code, country codes, names, sex), digits (dates, check digits) or
// any character (numbers, optional data, the second character of the document
// code, which some states fill with a digit).
enum class CharClass { Any, Letter, Digit };
CharClass charClass(Format format, int line, int index);

// The characters of the other class that a zone character is commonly misread
// for: letters for a digit ("0": "ODQ", "8": "BS"), the digit for a letter
// ("U": "0"); empty for the rest.
QString lookAlikesOf(QChar c);
// Every check digit of the zone holds (a filler check digit over fillers counts).
bool checksHold(const QStringList& lines);

// Repairs the usual look-alike confusions (O/0, I/1, B/8, S/5, Z/2, G/6, K/<) in
// positions whose character class is known, only where the repaired field's
// check digit then holds and no other repair of the same size would; country
// codes are repaired only towards a code of the list. Lines of an unknown format
// and fields without a certain repair stay as read. Never adds or removes a
// character.
//
// With `cost`, the price of changing a character to a look-alike (how sure its
// reading was), the repair is the cheapest one that makes the field hold, if
// it costs clearly less than any other; a clear choice between repairs of the
// same size is possible then. A change priced at infinity (a character read
// with certainty) is never made, and any digit may then replace a check digit
// the recogniser was unsure of.
using ChangeCost = std::function<double(int line, int index, QChar to)>;
QStringList repair(const QStringList& lines, const ChangeCost& cost = {});

// The document number of a zone whose number check digit holds, as it may be
// printed elsewhere on the document: alone and followed by its check digit.
// Empty for an unknown format, a failing digit or a number continued in the
// optional data.
QStringList documentNumbers(const QStringList& lines);

// The number of `numbers` that the printed word is a misreading of: the same
// characters but for letter case and look-alikes (O/0, I/1, B/8, S/5, Z/2,
// G/6, A/4, T/7), with at most one other character in five changed, added or
// dropped and at least half of them read exactly. Empty when no number is that
// close; of two, the closer one.
QString vouchedNumber(QStringView word, const QStringList& numbers);

} // namespace ZoneCheck

} // namespace zenotra
