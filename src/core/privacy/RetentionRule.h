#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zenotra {

// How long something of a guest is kept: a number of days counted from the
// guest's departure (COUTTARIHI), or from the day the record was made (TARIH)
// when it has no departure date. 0 keeps it for good.
struct RetentionRule {
    int days = 0;

    // The day of a date column as a query hands it back: SQLite as the ISO text
    // it was bound as, the servers as a date-time.
    static QDate dayOf(const QVariant& value) {
        if (value.isNull())
            return QDate();
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            return value.toDate();
        return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    }
    // The day the count starts from; invalid when the record has neither date.
    static QDate startDay(const QDate& departure, const QDate& entered) {
        return departure.isValid() ? departure : entered;
    }
    // Whether something counted from `start` is due for removal on `today`:
    // once `days` whole days have passed since `start`. A departure still to
    // come, an unknown start and a rule of 0 days keep it.
    bool expired(const QDate& start, const QDate& today) const {
        return days > 0 && start.isValid() && start.daysTo(today) >= days;
    }
    // The first start day that is kept on `today` (what is older goes).
    QDate firstKept(const QDate& today) const { return today.addDays(-days + 1); }
};

} // namespace zenotra
