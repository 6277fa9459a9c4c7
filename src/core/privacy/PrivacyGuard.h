#pragma once

#include "privacy/ImagePurge.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

namespace zenotra {

class DocumentWorkspace;
class RecordDatabase;
class SettingsStore;
struct Settings;

// Keeps guests' data as the [Gizlilik] settings and the law ask: the program's
// files private, temp/ empty between reads, images and records destroyed when
// their time is up or on the clerk's order (live database and weekly backups
// alike, each time with a destruction record), and blood group and religion
// out of the records unless they are to be kept.
class PrivacyGuard {
public:
    using Clock = std::function<QDateTime()>;

    struct Result {
        ImagePurge::Outcome outcome;
        QString recordFile; // the destruction record's text file; empty when nothing went
    };

    PrivacyGuard(const SettingsStore& store, const Settings& settings, RecordDatabase& records,
                 DocumentWorkspace& workspace, Clock now = {});

    // The start-up steps: files tightened, temp/ emptied, logs trimmed, the
    // leftovers of an interrupted purge deleted, special-category data removed,
    // the retention purge, and a count of the images of no-archive types still
    // in the archive. Returns the status texts of what it found, each also
    // shown on the status line. `purgeToo` false leaves the database steps
    // (databaseSteps) to the caller: the window runs them off its thread, since
    // on a large database and its backups they take a while.
    QStringList startUp(bool purgeToo = true);

    // The start-up steps in the databases, on `connectionName` (default: the
    // record database's own connection): special-category data removed, the
    // retention purge (which first finishes an interrupted one) with the sweep
    // of archived images no record names, and the count of no-archive images
    // still archived. Returns their status texts.
    // Raises EException.
    QStringList databaseSteps(const QString& connectionName = {});

    // Takes group and other permissions from the program folder and what
    // Zenotra keeps in it; returns how many entries were open.
    int tightenFiles();
    // Removes everything below temp/ but the work folders of live reads.
    void emptyTemp();
    // Drops log lines (Config/OCRLog.txt, ZenotraLog.txt and its old part)
    // older than the shorter retention rule; nothing when both keep.
    void trimLogs();
    // Blood group and religion removed from the live records and the backups
    // unless [Gizlilik] "Ozel Nitelikli Verileri Kaydet" is "1".
    void clearSpecialCategory(const QString& connectionName = {});

    // The retention rules of the settings for today.
    ImagePurge::Selection retentionSelection() const;
    // `selection` as the clerk's choice: images of `types` (empty: of the
    // no-archive types) from records that started before `before`.
    ImagePurge::Selection commandSelection(const QStringList& types, const QDate& before) const;
    // The rule in words, for the destruction record.
    static QString describe(const ImagePurge::Selection& selection);

    // Purges the live database on `connectionName` (default: the record
    // database's own connection), then the weekly backups by the same rule,
    // and writes the destruction record when anything went. A clerk's choice
    // also takes the archived images no record names (changed before
    // `before`, when given), the image retention those older than its limit.
    // One purge runs at a time; a second caller waits. Raises EException.
    // `progress` hears the images gone so far after each batch. `sweepUnnamed`
    // (the start-up purge) takes the images no record names even when the
    // rules take none: those older than orphanCutoff().
    Result purge(const ImagePurge::Selection& selection, const QString& connectionName = {},
                 const std::function<void(qint64)>& progress = {}, bool sweepUnnamed = false);

    // "Gizlilik: N dosya ve klasör ..." for the status line.
    static QString tightenedText(int count);
    // "Saklama süresi dolan ... imha edildi; tutanak: ..." for the status line.
    static QString purgedText(const Result& result);

    // Records of the no-archive types that still have an image.
    qint64 noArchiveImages(const QString& connectionName = {});
    // The status text that points to the destruction command; empty for none.
    static QString noArchiveNotice(qint64 records, qint64 orphans = 0);

    // The archive folder in force (without its dated part) and the program's
    // own Archive/: the only places a purge deletes from.
    QStringList archiveFolders() const;
    // Archived images no record names, changed before `changedBefore` (an
    // invalid one: before orphanCutoff()). Raises EException.
    QStringList orphanedImages(const QString& connectionName = {},
                               const QDateTime& changedBefore = {});
    // Files changed since then may belong to a read that has not yet saved
    // the record naming them.
    QDateTime orphanCutoff() const;
    // The archived images no record names that `selection` takes are those
    // changed before this; invalid when it takes none.
    QDateTime orphanCutoff(const ImagePurge::Selection& selection) const;
    // Deletes the archived image `path` once no record names it any more (a
    // re-read replaced it, or left it out of the archive); true when it went.
    // On the record database's own connection. Raises EException.
    bool removeUnnamedImage(const QString& path);
    // The types a destruction takes when the clerk names none.
    const QStringList& noArchiveTypes() const;

    // Where the journal of a purge in progress is kept.
    QString journalFile() const;
    // The weekly backup copies of the embedded database that exist.
    QStringList backupFiles() const;
    // Emptied by emptyTemp, never holding anything past a read.
    QString tempFolder() const;

private:
    void purgeBackups(const ImagePurge::Selection& selection);

    const SettingsStore& m_store;
    const Settings& m_settings;
    RecordDatabase& m_records;
    DocumentWorkspace& m_workspace;
    Clock m_now;
    QMutex m_purging; // the journal and the archive belong to one purge at a time
};

} // namespace zenotra
