/*
 * Lists archived image files that no KIMLIK row names any more, and deletes a given list of files.
 * find first walks each distinct archive folder and collects old "kimlik*.jpg" files keyed by file
 * name. It then pages through the rows that hold an image path and drops every name a row holds;
 * whatever remains is an orphan. The walk needs the connection named at construction to be open on
 * the calling thread, while remove uses no database at all.
 */
#include "privacy/ArchiveSweep.h"

#include "logging/LogCategories.h"
#include "records/RecordConnection.h"
#include "records/RecordErrors.h"
#include "records/RecordSql.h"
#include "workspace/EException.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace zenotra {

ArchiveSweep::ArchiveSweep(QString connectionName, QStringList folders)
    : m_connection(std::move(connectionName)), m_folders(std::move(folders)) {}

// Keeps whatever follows the last forward or back slash, so "C:\arsiv\kimlik1.jpg" and
// "arsiv/kimlik1.jpg" both give "kimlik1.jpg"; a path without any separator gives -1, so mid(0)
// returns it whole.
QString ArchiveSweep::fileNameOf(const QString& storedPath) {
    const qsizetype slash = qMax(storedPath.lastIndexOf(u'/'), storedPath.lastIndexOf(u'\\'));
    return storedPath.mid(slash + 1);
}

QStringList ArchiveSweep::find(const QDateTime& changedBefore) const {
    // Names are compared, not paths: a record may spell the folder otherwise
    // (an older program folder, a link), and an archive name is unique by its
    // time stamp. A name some record holds is never taken.
    QHash<QString, QStringList> candidates;
    QSet<QString> seenFolders;
    for (const QString& folder : m_folders) {
        // Resolving each folder to its canonical path makes two spellings of one folder, or a link
        // to it, scan only once; a folder that does not exist gives an empty path and is skipped.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || seenFolders.contains(canonical))
            continue;
        seenFolders.insert(canonical);
        QDirIterator it(canonical, {QStringLiteral("*.jpg")}, QDir::Files | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo file = it.fileInfo();
            if (!file.fileName().startsWith(QStringLiteral("kimlik"), Qt::CaseInsensitive) ||
                file.lastModified() >= changedBefore)
                continue;
            // Keyed by name with a list of paths, so one name found in two folders is kept or
            // dropped as a whole.
            candidates[file.fileName()] << file.filePath();
        }
    }
    // With no candidate, no query is run at all.
    if (candidates.isEmpty())
        return {};

    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QString batch = QStringLiteral("SELECT KIMLIKID, ONYUZ, ARKAYUZ FROM KIMLIK WHERE "
                                         "KIMLIKID > ? AND (ONYUZ <> '' OR ARKAYUZ <> '')") +
                          RecordSql::firstRowsById(engineOfQtDriver(db.driverName()), m_batchSize);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The id of the last row read becomes the lower bound of the next batch, so each row is
    // visited once without offsets.
    qint64 last = 0;
    for (;;) {
        q.prepare(batch);
        q.addBindValue(last);
        if (!q.exec())
            RaiseUserError(QStringLiteral("Arşiv taranamadı: ") +
                           RecordErrors::explain(q.lastError()));
        int rows = 0;
        while (q.next()) {
            ++rows;
            last = q.value(0).toLongLong();
            for (int column : {1, 2}) {
                const QString path = q.value(column).toString();
                if (!path.isEmpty())
                    candidates.remove(fileNameOf(path));
            }
        }
        q.finish();
        // A batch shorter than the batch size means there are no further rows, and once every
        // candidate has been named the rest need not be read.
        if (rows < m_batchSize || candidates.isEmpty())
            break;
    }
    QStringList orphans;
    for (const QStringList& paths : std::as_const(candidates))
        orphans << paths;
    // Sorting makes the result independent of hash order.
    orphans.sort();
    return orphans;
}

qint64 ArchiveSweep::remove(const QStringList& files) {
    qint64 removed = 0;
    for (const QString& file : files) {
        // A file that is already gone counts as removed, so a second run over the same list
        // reports the same count; a file that stays is logged without its path and is not counted.
        if (QFile::remove(file) || !QFileInfo::exists(file))
            ++removed;
        else
            qCWarning(lcPrivacy) << "an archived image no record names could not be deleted";
    }
    return removed;
}

} // namespace zenotra
