#pragma once

#include "workspace/RecognitionResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zenotra {

// The layouts of machine-readable zones the built-in reader knows. The French
// identity card of 1988-2021 prints a 2 x 36 zone that only looks like TD2.
enum class ZoneLayout { TD1, TD2, TD3, MrvA, MrvB, FrenchId };

// A check digit of a zone and the field-panel box it vouches for (empty for the
// composite digit, which vouches for the zone as a whole).
struct ZoneDigit {
    QString name; // Turkish, for the status line: "Belge No", "Doğum Tarihi", ...
    QString box;
    bool holds = true;
};

// The person's fields of one zone, as read: fillers removed, nothing invented.
// Dates stay YYMMDD and are empty unless they are six digits; sex is "M", "F"
// or empty; a field the layout does not hold is empty.
struct IcaoZone {
    ZoneLayout layout = ZoneLayout::TD3;
    QStringList lines;
    QString documentCode; // the first two characters without filler: "P", "ID", "IR", "V"
    QString issuer;
    QString documentNumber;
    QString nameField; // SURNAME<<GIVEN<NAMES, for SplitMrzName
    QString nationality;
    QString birthDate;
    QString sex;
    QString expiryDate;
    QString personalNumber;
    QList<ZoneDigit> digits; // every check digit of the layout, in zone order

    QStringList failedDigitNames() const;

    // The zone of the lines, or none when they are not a zone of a known layout
    // (line count and length, a document code of the layout, an issuer of letters
    // or fillers). Lines keep their characters; nothing is repaired here.
    static std::optional<IcaoZone> parse(const QStringList& lines);
    // The first zone among the recognised words: two or three consecutive words
    // that make one.
    static std::optional<IcaoZone> find(const QList<SWord>& words);
};

} // namespace zenotra
