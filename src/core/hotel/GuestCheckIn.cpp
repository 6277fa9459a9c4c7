#include "hotel/GuestCheckIn.h"

#include "hotel/HotelDatabase.h"
#include "workspace/EException.h"

namespace zenotra {

namespace GuestCheckIn {

QString run(HotelDatabase& database, const GuestRow& row) {
    if (row.odaNo.isEmpty())
        RaiseUserError(QStringLiteral("Oda Tanımlı Olmadığı İçin CheckIn Yapılamaz !"));
    if (row.durum != u"R")
        RaiseUserError(QStringLiteral("Rezervasyon Durumu R Olmadan CheckIn Yapılamaz  !"));
    // Date and time must both agree: an arrival on the program's day at
    // another time of day is refused.
    if (row.ciTarihi != database.programDate())
        RaiseUserError(QStringLiteral("Program Tarihi CheckIn Tarihinden Farklıdır !"));
    return database.checkIn(row.kno) == 1 ? QStringLiteral("Oda CheckIn Yapıldı") : QString();
}

} // namespace GuestCheckIn

} // namespace zenotra
