/*
 * Carries out a purge of KIMLIK in id-ordered batches through the named connection. nextRows reads
 * one page of rows, and run sorts each page into rows whose images are cleared and rows deleted
 * whole. commitBatch journals the files, changes the rows in one transaction, then deletes the
 * files and fills the Outcome. finishInterrupted replays a journal left by a purge that stopped
 * before removing it, and removeFile is the one place a file is deleted. imagesByType reads the
 * same pages without changing anything.
 */
#include "privacy/ImagePurge.h"

#include "acquire/ArchivePath.h"
#include "logging/LogCategories.h"
#include "records/RecordConnection.h"
#include "records/RecordErrors.h"
#include "records/RecordSql.h"
#include "workspace/EException.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace zenotra {

namespace {

// Ids are numbers, so joining them into an IN list needs no quoting: {3, 7} gives "3,7".
QString idList(const QList<qint64>& ids) {
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

[[noreturn]] void fail(const QSqlQuery& q) {
    RaiseUserError(QStringLiteral("Resimler imha edilemedi: ") +
                   RecordErrors::explain(q.lastError()));
}

} // namespace

ImagePurge::ImagePurge(QString connectionName, QString journalFile)
    : m_connection(std::move(connectionName)), m_journal(std::move(journalFile)) {}

// Without everyRecord, only rows naming a front or back image are read. run needs every row when
// whole records can expire, since a record without images may still be due. Each row's start day
// is derived from COUTTARIHI and TARIH through RetentionRule::startDay.
QList<ImagePurge::Row> ImagePurge::nextRows(qint64 after, bool everyRecord) {
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT KIMLIKID, BELGETIPI, COUTTARIHI, TARIH, ONYUZ, ARKAYUZ "
                             "FROM KIMLIK WHERE KIMLIKID > ?") +
              (everyRecord ? QString() : QStringLiteral(" AND (ONYUZ <> '' OR ARKAYUZ <> '')")) +
              RecordSql::firstRowsById(engineOfQtDriver(db.driverName()), m_batchSize));
    q.addBindValue(after);
    if (!q.exec())
        fail(q);
    QList<Row> rows;
    while (q.next()) {
        rows << Row{q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                    RetentionRule::startDay(RetentionRule::dayOf(q.value(2)),
                                            RetentionRule::dayOf(q.value(3))),
                    q.value(4).toString(), q.value(5).toString()};
    }
    return rows;
}

// A selection not marked chosen never takes anything here, because the retention rules are checked
// by the caller. An invalid start never passes a set cut-off, so a record without a usable date
// keeps its images under a clerk's choice.
bool ImagePurge::Selection::takes(const QString& type, const QDate& start) const {
    if (!chosen)
        return false;
    if (!types.isEmpty() && !types.contains(type, Qt::CaseInsensitive))
        return false;
    return !before.isValid() || (start.isValid() && start < before);
}

QMap<QString, ImagePurge::Tally> ImagePurge::imagesByType(const QDate& before) {
    // Counts with a selection that takes every type and groups the results by the row's type text,
    // so a later choice of types can be answered from the map without reading again.
    Selection any;
    any.chosen = true;
    any.before = before;
    QMap<QString, Tally> tallies;
    qint64 last = 0;
    for (;;) {
        const QList<Row> rows = nextRows(last, false);
        if (rows.isEmpty())
            break;
        last = rows.last().id;
        for (const Row& row : rows) {
            if (!any.takes(row.type, row.start))
                continue;
            Tally& tally = tallies[row.type];
            ++tally.records;
            // Each non-empty path counts as one image: a row with both a front and a back adds 2
            // images and 1 record.
            tally.images += (row.front.isEmpty() ? 0 : 1) + (row.back.isEmpty() ? 0 : 1);
        }
        // Checked after each page, so a stop leaves the counts of the pages read so far.
        if (m_keepGoing && !m_keepGoing())
            break;
    }
    return tallies;
}

ImagePurge::Outcome ImagePurge::run(const Selection& selection) {
    Outcome outcome;
    // Leftovers are finished before anything is selected, even for an empty selection, so a
    // journal never outlives the next run.
    outcome.leftovers = finishInterrupted();
    if (selection.isEmpty())
        return outcome;
    // everyRecord is set only when a record rule is set; otherwise rows without images are not
    // read at all.
    const bool everyRecord = selection.records.days > 0;
    auto chosen = [&selection](const Row& row) { return selection.takes(row.type, row.start); };
    qint64 last = 0;
    for (;;) {
        const QList<Row> rows = nextRows(last, everyRecord);
        if (rows.isEmpty())
            break;
        last = rows.last().id;
        QList<Row> clear;
        QList<Row> remove;
        for (const Row& row : rows) {
            // Deletion wins over clearing: a row that has expired and is also chosen is deleted
            // whole, and its files go in the same batch.
            if (selection.records.expired(row.start, selection.today))
                remove << row;
            else if ((!row.front.isEmpty() || !row.back.isEmpty()) &&
                     (chosen(row) || selection.images.expired(row.start, selection.today)))
                clear << row;
        }
        // A page with nothing to change opens no transaction and reports no progress.
        if (!clear.isEmpty() || !remove.isEmpty()) {
            commitBatch(clear, remove, outcome);
            if (m_progress)
                m_progress(outcome.images);
        }
        if (m_keepGoing && !m_keepGoing())
            break;
    }
    return outcome;
}

void ImagePurge::writeJournal(const QList<Row>& rows) const {
    // The journal is rewritten for each batch, one "id<TAB>path" line per named file, and it is
    // flushed before any row changes; a write failure raises before the transaction starts.
    QDir().mkpath(QFileInfo(m_journal).absolutePath());
    QFile journal(m_journal);
    if (!journal.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseUserError(QStringLiteral("İmha günlüğü yazılamadı: ") + journal.errorString());
    QByteArray text;
    for (const Row& row : rows) {
        for (const QString& path : {row.front, row.back}) {
            if (!path.isEmpty())
                text += QByteArray::number(row.id) + '\t' + path.toUtf8() + '\n';
        }
    }
    if (journal.write(text) != text.size() || !journal.flush())
        RaiseUserError(QStringLiteral("İmha günlüğü yazılamadı: ") + journal.errorString());
}

void ImagePurge::commitBatch(const QList<Row>& clear, const QList<Row>& remove, Outcome& outcome) {
    // A copy's files belong to the live archive, so when files are not deleted no journal is
    // needed.
    if (m_deleteFiles)
        writeJournal(clear + remove);
    QList<qint64> clearIds;
    for (const Row& row : clear)
        clearIds << row.id;
    QList<qint64> removeIds;
    for (const Row& row : remove)
        removeIds << row.id;

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QElapsedTimer held;
    held.start();
    db.transaction();
    QSqlQuery q(db);
    // Whether KIMLIK has a SURUM column is read from its columns for each batch and passed to the
    // statement builder.
    if (!clearIds.isEmpty() &&
        !q.exec(RecordSql::clearImagesStatement(
            idList(clearIds), db.record(QStringLiteral("KIMLIK")).contains("SURUM")))) {
        // Rolling back before raising keeps a failed batch all-or-nothing, and its files are
        // untouched because files go only after the commit.
        db.rollback();
        fail(q);
    }
    if (!removeIds.isEmpty() && !q.exec(QStringLiteral("DELETE FROM KIMLIK WHERE KIMLIKID IN (") +
                                        idList(removeIds) + u')')) {
        db.rollback();
        fail(q);
    }
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        RaiseUserError(QStringLiteral("Resimler imha edilemedi: ") + RecordErrors::explain(error));
    }
    // Held time runs from before the transaction to after the commit, converted from nanoseconds
    // to milliseconds.
    outcome.longestBatchMs = qMax(outcome.longestBatchMs, held.nsecsElapsed() / 1e6);
    ++outcome.batches;

    // The records no longer name the files: now they may go.
    for (const QList<Row>* rows : {&clear, &remove}) {
        for (const Row& row : *rows) {
            bool had = false;
            for (const QString& path : {row.front, row.back}) {
                if (path.isEmpty())
                    continue;
                // A refused file is counted apart and not as an image, while an absent file or a
                // failed removal still counts as gone; with deletion off, every named path counts
                // as an image.
                if (m_deleteFiles && removeFile(path) == Removal::Refused) {
                    ++outcome.refused;
                    continue;
                }
                ++outcome.images;
                had = true;
            }
            // A cleared row is listed only when at least one of its files counted, whereas a
            // deleted row goes into removedRecords whatever happened to its files.
            if (rows == &clear && had)
                outcome.imageRecords << row.id;
        }
    }
    outcome.removedRecords += removeIds;
    // The journal is removed only after every file of the batch has been tried, so a purge killed
    // during deletion replays the whole batch next time.
    if (m_deleteFiles)
        QFile::remove(m_journal);
}

ImagePurge::Removal ImagePurge::removeFile(const QString& stored) const {
    if (m_folders.isEmpty())
        return Removal::Refused;
    // A relative stored path is resolved against the first folder only, even when several folders
    // are set.
    const QString path = ArchivePath(m_folders.first()).resolved(stored);
    const QFileInfo entry(path);
    // A dangling link is no existing file but still an entry, so it goes on to the archive check
    // instead of being reported absent.
    if (!entry.exists() && !entry.isSymLink())
        return Removal::Absent;
    // A record anyone could edit (a shared server) must not make the purge
    // delete what lies outside the archive.
    if (!ArchivePath::isArchivedFile(path, m_folders)) {
        qCWarning(lcPrivacy) << "a record names a file outside the archive; it was not deleted";
        return Removal::Refused;
    }
    // The file is removed by its canonical path, the one any links resolve to.
    if (!QFile::remove(entry.canonicalFilePath())) {
        qCWarning(lcPrivacy) << "an archived image could not be deleted";
        return Removal::Failed;
    }
    return Removal::Removed;
}

qint64 ImagePurge::finishInterrupted() {
    QFile journal(m_journal);
    if (!m_deleteFiles || !journal.exists())
        return 0;
    if (!journal.open(QIODevice::ReadOnly))
        RaiseUserError(QStringLiteral("İmha günlüğü okunamadı: ") + journal.errorString());
    // The journal is read whole and closed before any query, and it is removed at the end whether
    // or not each file went.
    const QList<QByteArray> lines = journal.readAll().split('\n');
    journal.close();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT ONYUZ, ARKAYUZ FROM KIMLIK WHERE KIMLIKID = ?"));
    qint64 deleted = 0;
    for (const QByteArray& line : lines) {
        const qsizetype tab = line.indexOf('\t');
        // Lines without a tab, or with the tab first, such as the empty piece after the last
        // newline, are skipped.
        if (tab <= 0)
            continue;
        const qint64 id = line.left(tab).toLongLong();
        const QString path = QString::fromUtf8(line.mid(tab + 1));
        q.addBindValue(id);
        if (!q.exec())
            fail(q);
        // A batch that never committed still has its records naming the file.
        const bool named =
            q.next() && (q.value(0).toString() == path || q.value(1).toString() == path);
        q.finish();
        // A row still naming the path means its batch never committed, so the file stays; a row
        // that is gone or changed means the commit happened and only the deletion was missing.
        if (!named && removeFile(path) == Removal::Removed)
            ++deleted;
    }
    QFile::remove(m_journal);
    return deleted;
}

qint64 ImagePurge::clearSpecialCategory() {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Only rows holding a non-empty value are updated, so numRowsAffected counts the records that
    // held either value; both values are set to NULL rather than emptied.
    if (!q.exec(QStringLiteral("UPDATE KIMLIK SET DINI = NULL, KANGRUBU = NULL "
                               "WHERE DINI <> '' OR KANGRUBU <> ''")))
        fail(q);
    return q.numRowsAffected();
}

} // namespace zenotra
