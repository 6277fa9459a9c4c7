#pragma once

#include "workspace/RecognitionResult.h"

#include <QList>
#include <QString>

namespace zenotra {

// The values printed on the front of the chip identity card, in the field
// panel's form: dates dd<sep>mm<sep>yyyy, sex "M" or "F", empty where nothing
// was found.
struct ChipFrontValues {
    QString tcNo;
    QString surname;
    QString givenNames;
    QString birthDate;
    QString sex;
    QString documentNumber;
    QString expiryDate;
    QString nationality;
};

// The front carries no zone; each value stands right below its bilingual label
// ("Soyadı / Surname", "Seri No / Document No", ...). The labels are found by
// their text, and every distance is measured in label heights, so the reading
// holds at any scale and under a small turn.
namespace ChipCardFront {

// How many different labels of the front the words hold (0 to 8); only the
// English halves count, so that the old card's Turkish captions never do.
int labelCount(const QList<SWord>& words);

// At least this many labels make a page the chip card's front.
inline constexpr int kLabelsOfFront = 3;

// Reads every value below its label and repairs numbers and dates.
ChipFrontValues read(const QList<SWord>& words, const QString& dateSeparator);

// The name as the zone spells it: Turkish letters without their marks.
QString zoneSpelling(const QString& name);

} // namespace ChipCardFront

} // namespace zenotra
