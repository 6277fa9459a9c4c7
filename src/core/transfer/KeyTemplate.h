#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace zenotra {

class TransferValues;

// The key template of the key-template mode: placeholders "[" + column + "]"
// filled from the stored record's columns.
namespace KeyTemplate {

// One column of the stored record: its name and its text (a date column already
// in the short date form, with the time when not midnight).
using ColumnText = std::pair<QString, QString>;

// The template with every placeholder written in capitals replaced, in any
// letter case, by its column's text: list boxes' values through their
// replacement tables, the birth date cleaned when `cleanBirthDate`, every text
// escaped for the key notation. A placeholder that only occurs in small letters
// stays as it is.
QString expand(const QString& keyTemplate, const QList<ColumnText>& columns,
               const TransferValues& values, bool cleanBirthDate);

} // namespace KeyTemplate

} // namespace zenotra
