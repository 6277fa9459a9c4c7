#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace zenotra {

// Checks and careful repairs of machine-readable zone lines (TD1 3x30, TD2 2x36,
// TD3 2x44, the visas MRV-A 2x44 and MRV-B 2x36, and the French identity card's
// own 2x36 layout) with the ICAO 9303 check digits and country codes.
namespace ZoneCheck {

enum class Format { Unknown, TD1, TD2, TD3, MrvA, MrvB, FrenchId };

// The 7-3-1 check digit of the characters; -1 when one of them is not of the
// zone alphabet.
int checkDigit(QStringView text);
// A three-character country, nationality or issuer code of the ICAO list
// ("D<<" for Germany, "UTO" for the specimens included).
bool isIcaoCode(QStringView code);
// The format of the lines: their shape, then what their first line says (a
// visa starts with "V", the French card with "I?FRA" on 2x36).
Format formatOf(const QStringList& lines);
// The shape of a zone of `count` lines of `length` characters (TD1, TD2 or
// TD3), before its content tells a visa or a national layout apart.
Format formatOf(int count, int length);
// The letters a document code may start with in a zone of this format or shape.
QString documentCodeLetters(Format format);
// Whether the position belongs to an issuing state or nationality field: such
// a field holds a code of the ICAO list, so a misread one is settled towards
// the list, never by the letter positions alone.
bool isStateCodePosition(Format format, int line, int index);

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
// The check digits of the zone that fail, one bit per check-digit field in the
// order the format lists them; 0 when all hold or the format is unknown.
unsigned failingChecks(const QStringList& lines);

// A state-code field that is no code of the list becomes the one code its
// look-alikes (digits for letters, D/O/Q, E/F, H/M/N, U/W/V, C/G, filler read
// as K/C/L) reach; with `cost` the cheapest, if clearly so. Left as read when
// no code or no clear one is reached. Lines of an unknown format stay.
QStringList settleStateCodes(const QStringList& lines,
                             const std::function<double(int, int, QChar)>& cost = {});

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
// the recogniser was unsure of, and a position that may hold any character may
// take any other: its price says which ones it resembles.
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
