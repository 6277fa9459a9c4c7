#pragma once

#include <QDate>
#include <QString>

namespace zenotra {

// The program's short date: two-digit day, two-digit month and four-digit year
// joined by the date separator setting ([Common] "Tarih Ayiraci"). The
// separator is taken literally, never as a format letter.
namespace ShortDate {

QString text(const QDate& date, const QString& separator);
// An invalid date when `text` is not a date in that form (one-digit day and
// month accepted).
QDate parse(const QString& text, const QString& separator);

} // namespace ShortDate

} // namespace zenotra
