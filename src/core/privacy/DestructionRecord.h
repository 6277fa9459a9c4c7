#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zenotra {

// The written record of a destruction of guest data ("İmha Tutanağı"): when,
// by whom, under which rule, how many images and records, and the record
// numbers, never a guest's own data. It is kept in Config/ as a text file and
// a PDF of the same lines.
class DestructionRecord {
public:
    QDateTime when;
    QString operatorName; // the system user
    QString rule;         // the rule applied, in words
    qint64 images = 0;
    QList<qint64> imageRecords;   // records whose images were destroyed
    QList<qint64> removedRecords; // records deleted whole
    qint64 leftovers = 0;         // files an interrupted destruction had left
    qint64 orphans = 0;           // archived files no record named
    qint64 refused = 0;           // named files outside the archive, left alone

    // The account this process runs as, as the system names it (not the
    // environment, which may lack or misname it).
    static QString systemUser();
    // "3, 7-9, 12": ascending numbers with runs written as ranges.
    static QString numberRanges(QList<qint64> numbers);

    // The record's lines, title first.
    QStringList lines() const;
    // Writes "ImhaTutanagi-yyyyMMdd-HHmmss.txt" and ".pdf" into `folder` ("-2",
    // "-3", ... added where a record of that second is there already) and
    // returns the text file's path. The PDF needs the GUI application (fonts);
    // without one only the text is written. Raises EException.
    QString write(const QString& folder) const;

private:
    void writePdf(const QString& path) const;
};

} // namespace zenotra
