#pragma once

#include <QString>
#include <QStringList>

namespace zenotra {

// The closed sets of values the old identity card prints, and the settling of a
// recognised value into them. A value the card can hold is kept exactly as
// read; only a value outside the set, which recognition cannot have read
// right, is settled, and only to the one member that is clearly nearest.
namespace CardValueSets {

// The letters a series may begin with.
QString seriesLetters();
// The eight blood groups as the card spells them: "0 RH+" ... "AB RH-".
QStringList bloodGroups();

// The series (letter and two digits, "_" where nothing was found) with a
// letter the card never prints replaced by its look-alike among the series
// letters (W by V, O by M); other series unchanged.
QString settleSeries(const QString& series);

// A blood group read outside the card's spelling ("ARFH-") becomes the group
// nearest to it ("A RH-") when that one is clearly nearer than every other and
// close enough to be a misreading, and a group read without its blank gets it
// back; otherwise, and for a group the card prints (letter case aside), the
// text stays as read.
QString settleBloodGroup(const QString& text);

} // namespace CardValueSets

} // namespace zenotra
