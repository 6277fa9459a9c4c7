#pragma once

#include <QDateTime>
#include <QString>

namespace zenotra {

// Names of the image archive: "kimlik" + the local date and time packed like a
// FAT directory entry, written as a signed decimal, + ".jpg". The name changes
// every two seconds; ImageFile::writeUnique keeps names within one step apart.
namespace ArchiveName {

// Bits 31-25 year - 1980, 24-21 month, 20-16 day, 15-11 hour, 10-5 minute,
// 4-0 seconds / 2. From the year 2044 on the value is negative.
qint32 packFatDateTime(const QDateTime& local);

// "kimlik" + packFatDateTime(local), without the extension.
QString baseName(const QDateTime& local);

} // namespace ArchiveName

} // namespace zenotra
