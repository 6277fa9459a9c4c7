#pragma once

#include "records/RecordConnection.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zenotra {

// How values travel between the field panel's texts and the columns.
namespace RecordValues {

// Where the engine has no date-time type of its own (SQLite) or would shift a
// QDateTime by time zones (PostgreSQL binds it as UTC), the value travels as
// ISO text "yyyy-MM-dd HH:mm:ss.zzz", which both store as a date-time.
QVariant bindDateTime(RecordEngine engine, const QDateTime& value);

// `text` cut to `size` characters without splitting a surrogate pair.
QString cutToSize(const QString& text, int size);

} // namespace RecordValues

} // namespace zenotra
