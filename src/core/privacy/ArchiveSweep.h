#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace zenotra {

// Finds the archived images ("kimlik….jpg" below the archive folders) that no
// record of KIMLIK names any more: what a record deleted outside the program,
// or a re-read before its old file went, left behind. Such a file belongs to no
// guest the clerk can find, so no rule could ever reach it otherwise.
//
// A file changed after the cut-off is left alone: a read may have just moved
// it into the archive and not yet committed the record that names it. The
// files are listed first and the records then walked in batches by their
// number, so the database is held only for short reads and the memory grows
// with the candidates, not with the records.
class ArchiveSweep {
public:
    // `connectionName`: an open Qt SQL connection of this thread holding KIMLIK.
    ArchiveSweep(QString connectionName, QStringList folders);

    void setBatchSize(int size) { m_batchSize = qMax(1, size); }

    // The unnamed files last changed before `changedBefore`. Raises EException
    // when the database refuses the walk.
    QStringList find(const QDateTime& changedBefore) const;
    // Deletes `files`; returns how many went (or were gone already).
    static qint64 remove(const QStringList& files);

    // The name of the file a record's image column names, whichever separator
    // the path was written with.
    static QString fileNameOf(const QString& storedPath);

private:
    QString m_connection;
    QStringList m_folders;
    int m_batchSize = 5000;
};

} // namespace zenotra
