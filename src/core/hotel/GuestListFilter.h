#pragma once

#include <QDate>
#include <QString>

namespace zenotra {

// The filter row of the guest list: the arrival day always, the three texts as
// prefixes and the status as a whole value when they are not empty.
struct GuestListFilter {
    QString room;
    QString name;
    QString surname;
    QDate arrival;
    QString status;
};

} // namespace zenotra
