#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace zenotra {

// The three writes of a profile transfer, done together or not at all: the
// profile's columns (a new row or the existing one), the reservation person's
// link and names, and the reservation's names text.
struct ProfileWrite {
    bool newProfile = false;
    qint64 mid = 0;
    QList<QPair<QString, QVariant>> columns; // profile columns in writing order
    qint64 rezKisiId = 0;
    QString ad;
    QString soyad;
    qint64 kno = 0;
    bool rewriteNames = true; // set MADI1 from the reservation's persons
    bool surnameFirst = true; // each person as "SOYAD AD" rather than "AD SOYAD"
};

} // namespace zenotra
