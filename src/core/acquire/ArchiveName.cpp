/*
 * Packs a local date and time into the 32-bit FAT date/time layout and prefixes the decimal value
 * with "kimlik" for image archive base names.
 */
#include "acquire/ArchiveName.h"

namespace zenotra {

namespace ArchiveName {

qint32 packFatDateTime(const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    // For 2024-03-15 10:20:30 the fields are 44, 3, 15, 10, 20 and 15, giving 1483690639. Odd
    // seconds round down, so 10:20:31 packs the same.
    const quint32 packed = (quint32(d.year() - 1980) & 0x7f) << 25 | quint32(d.month()) << 21 |
                           quint32(d.day()) << 16 | quint32(t.hour()) << 11 |
                           quint32(t.minute()) << 5 | quint32(t.second() / 2);
    return static_cast<qint32>(packed);
}

QString baseName(const QDateTime& local) {
    return QStringLiteral("kimlik") + QString::number(packFatDateTime(local));
}

} // namespace ArchiveName

} // namespace zenotra
