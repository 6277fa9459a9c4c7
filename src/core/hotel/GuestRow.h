#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zenotra {

// One reservation person of the guest list joined with its reservation.
struct GuestRow {
    QString odaNo;
    int sira = 0;
    QString ad;
    QString soyad;
    QDateTime ciTarihi;
    QString durum;
    QDateTime coutTarihi;
    qint64 kno = 0;
    QVariant mid; // null while the person has no guest profile
    qint64 rezKisiId = 0;

    QString guestName() const { return ad + u' ' + soyad; }
};

} // namespace zenotra
