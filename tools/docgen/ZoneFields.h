#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace zenotra {

// Field values a correct reading of a zone yields, keyed by field-panel box.
namespace ZoneFields {

// Surname and given names of a zone name field: split at the first "<<", "<" read as
// a blank, given names trimmed.
void splitName(const QString& field, QString* surname, QString* givenNames);
// Characters first..last (1-based, inclusive) of a line without its fillers.
QString slice(const QString& line, int first, int last);

} // namespace ZoneFields

} // namespace zenotra
