#pragma once

#include "privacy/ImagePurge.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

namespace zenotra {

// What the record database keeps of guests: records and images by age and
// document type, the oldest of each, and what the retention rules in force
// will remove next. Counts and record numbers only, never a guest's data.
class PrivacyReport {
public:
    struct Counts {
        qint64 records = 0;
        qint64 images = 0; // records with at least one image
    };
    // Age bands in days since the start day (departure, else entry).
    static const QList<int>& bandLimits(); // upper limits; the last band is open
    static QString bandName(int band);

    QDate today;
    Counts total;
    QMap<QString, Counts> byType; // "" for records without a type
    QList<Counts> byAge;          // one per band, then one for an unknown start
    qint64 oldestRecord = 0;      // record number; 0 when none
    QDate oldestRecordDay;
    qint64 oldestImage = 0;
    QDate oldestImageDay;
    qint64 nextImages = 0;  // records whose images the rules remove now
    qint64 nextRecords = 0; // records the rules remove now
    qint64 noArchiveImages = 0;
    qint64 unnamedImages = 0; // archive files no record names (not filled by build)

    // Walks KIMLIK on the open connection `connectionName`. Raises EException.
    static PrivacyReport build(const QString& connectionName, const ImagePurge::Selection& rules,
                               const QStringList& noArchiveTypes);

    // The report for the terminal, in Turkish.
    QString text(const ImagePurge::Selection& rules, const QStringList& noArchiveTypes) const;
};

} // namespace zenotra
