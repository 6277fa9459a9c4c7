#pragma once

#include "privacy/RetentionRule.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace zenotra {

// Destroys archived images and expired records of KIMLIK in batches. Each
// batch first notes the files it is about to delete in a journal, then clears
// the records' paths (or deletes the records) and commits, and only then
// deletes the files: a purge killed at any moment leaves no record pointing at
// a deleted file, and the next purge deletes what the journal names and no
// record points at any more. A batch holds the database for a few
// milliseconds, so a read saving its record meanwhile waits no longer.
class ImagePurge {
public:
    // What goes. Images go when their record matches `types` (empty: any type)
    // and started before `before` (invalid: any day), or when `images` expired;
    // whole records go when `records` expired. A selection of nothing purges
    // nothing.
    struct Selection {
        QStringList types;
        QDate before;
        bool chosen = false; // types/before form a choice of their own (a command)
        RetentionRule images;
        RetentionRule records;
        QDate today;

        bool isEmpty() const { return !chosen && images.days == 0 && records.days == 0; }
        // Whether the clerk's choice takes the images of a record of `type`
        // whose count starts on `start`.
        bool takes(const QString& type, const QDate& start) const;
    };

    // Records with archived images, and the image files they name.
    struct Tally {
        qint64 records = 0;
        qint64 images = 0;
    };

    struct Outcome {
        qint64 images = 0;            // files deleted, or gone already
        QList<qint64> imageRecords;   // records whose images went
        QList<qint64> removedRecords; // records deleted whole
        qint64 leftovers = 0;         // files an interrupted purge left, deleted now
        qint64 orphans = 0;           // archived files no record named, deleted now
        qint64 refused = 0;           // named files that are no archived image: left where they are
        double longestBatchMs = 0;    // the longest time a batch held the database
        int batches = 0;
        bool isEmpty() const {
            return images == 0 && imageRecords.isEmpty() && removedRecords.isEmpty() &&
                   leftovers == 0 && orphans == 0 && refused == 0;
        }
    };

    // `connectionName`: an open Qt SQL connection of this thread holding KIMLIK.
    // `journalFile`: where the files of the batch in progress are noted.
    ImagePurge(QString connectionName, QString journalFile);

    void setBatchSize(int size) { m_batchSize = qMax(1, size); }
    // Off for a copy of the database (a backup): its records are purged, the
    // files they name are the live archive's and stay.
    void setDeleteFiles(bool on) { m_deleteFiles = on; }
    // The archive folders: a record's relative path is read against the
    // first; a file outside all of them (once links are resolved), or no
    // regular file, is never deleted, whatever a record names. Without
    // folders no file is deleted.
    void setArchiveFolders(QStringList folders) { m_folders = std::move(folders); }
    // Called between batches; returning false stops the purge after the batch
    // that ran (the outcome counts what was done).
    void setKeepGoing(std::function<bool()> keepGoing) { m_keepGoing = std::move(keepGoing); }
    // Called after each committed batch with the images gone so far.
    void setProgress(std::function<void(qint64)> progress) { m_progress = std::move(progress); }

    // Deletes the files an interrupted purge left (see the class comment),
    // then purges what `selection` names. Raises EException when the
    // database refuses a statement; what was committed before stays done.
    Outcome run(const Selection& selection);
    // Only the leftovers of an interrupted purge.
    qint64 finishInterrupted();
    // What a clerk's choice of records started before `before` (invalid: any
    // day) would take, by document type; reads only. Raises EException.
    QMap<QString, Tally> imagesByType(const QDate& before);

    // Blood group and religion removed from every record that holds them;
    // returns how many records changed.
    qint64 clearSpecialCategory();

private:
    struct Row {
        qint64 id = 0;
        QString type;
        QDate start;
        QString front;
        QString back;
    };
    QList<Row> nextRows(qint64 after, bool everyRecord);
    void commitBatch(const QList<Row>& clear, const QList<Row>& remove, Outcome& outcome);
    void writeJournal(const QList<Row>& rows) const;
    enum class Removal { Removed, Absent, Refused, Failed };
    Removal removeFile(const QString& stored) const;

    QString m_connection;
    QString m_journal;
    int m_batchSize = 500;
    bool m_deleteFiles = true;
    QStringList m_folders;
    std::function<bool()> m_keepGoing;
    std::function<void(qint64)> m_progress;
};

} // namespace zenotra
