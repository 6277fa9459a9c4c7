#pragma once

#include <QString>

class QSqlError;

namespace zenotra {

// Database errors put into words for the clerk.
namespace RecordErrors {

enum class Cause { Other, DiskFull, ReadOnly, Locked };

// What went wrong, from the engine's own error code (SQLite result codes,
// PostgreSQL SQLSTATEs, SQL Server error numbers).
Cause causeOf(const QSqlError& error);

// The cause in Turkish ("Disk dolu.", ...) followed by the driver's text in
// brackets; the driver's text alone for other errors, "Bilinmeyen veritabanı
// hatası" when it gave none.
QString explain(const QSqlError& error);

} // namespace RecordErrors

} // namespace zenotra
