/*
 * Sorts a database error into one of four causes by the engine's native error code, and turns that
 * cause into a Turkish sentence for the clerk. explain() relies on causeOf() and falls back to the
 * driver's own text when the cause is Other.
 */
#include "records/RecordErrors.h"

#include <QSqlError>

namespace zenotra {

namespace RecordErrors {

// Only the trimmed native code decides the cause, and an empty code is Other. A numeric code is
// read first as a SQLite code and then as a SQL Server number. Any code that is still unmatched,
// numeric or not, is then compared with the PostgreSQL SQLSTATEs.
Cause causeOf(const QSqlError& error) {
    const QString code = error.nativeErrorCode().trimmed();
    if (code.isEmpty())
        return Cause::Other;
    // A numeric code can pass both switches and still reach the SQLSTATE checks. For example,
    // 53100 masks to 108, matches neither switch, and then meets the text comparison below.
    bool numeric = false;
    const int number = code.toInt(&numeric);
    if (numeric) {
        // SQLite's primary result code sits in the low byte of an extended one.
        switch (number & 0xff) {
        case 13: // SQLITE_FULL
            return Cause::DiskFull;
        case 8: // SQLITE_READONLY
            return Cause::ReadOnly;
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            return Cause::Locked;
        default:
            break;
        }
        // This switch is reached only when the low byte matched no SQLite case. The four numbers
        // here have low bytes 81, 42, 66 and 198, so the first switch never takes any of them.
        switch (number) {
        case 1105: // SQL Server: filegroup full
        case 9002: // SQL Server: transaction log full
            return Cause::DiskFull;
        case 3906: // SQL Server: database is read-only
            return Cause::ReadOnly;
        case 1222: // SQL Server: lock request time-out
            return Cause::Locked;
        default:
            break;
        }
    }
    // PostgreSQL SQLSTATEs.
    if (code == QLatin1String("53100"))
        return Cause::DiskFull;
    if (code == QLatin1String("25006"))
        return Cause::ReadOnly;
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01"))
        return Cause::Locked;
    return Cause::Other;
}

// A known cause gives its sentence, followed by the trimmed driver text in brackets when there is
// any.
QString explain(const QSqlError& error) {
    const QString detail = error.text().trimmed();
    QString cause;
    switch (causeOf(error)) {
    case Cause::DiskFull:
        cause = QStringLiteral("Disk dolu; veritabanına yazılamıyor. Diskte yer açıp yeniden "
                               "deneyin.");
        break;
    case Cause::ReadOnly:
        cause = QStringLiteral("Kimlik veritabanı salt okunur; yazılamıyor. Veritabanının yazma "
                               "iznini denetleyin.");
        break;
    case Cause::Locked:
        cause = QStringLiteral("Kimlik veritabanı başka bir istasyon tarafından kilitli. Biraz "
                               "sonra yeniden deneyin.");
        break;
    case Cause::Other:
        // Other returns here, so the driver's message is shown bare rather than in brackets.
        return detail.isEmpty() ? QStringLiteral("Bilinmeyen veritabanı hatası") : detail;
    }
    return detail.isEmpty() ? cause : cause + QStringLiteral(" (") + detail + u')';
}

} // namespace RecordErrors

} // namespace zenotra
