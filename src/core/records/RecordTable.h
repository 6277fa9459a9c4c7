#pragma once

#include "records/RecordListModel.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <optional>

namespace zenotra {

class DocumentWorkspace;
class Interaction;
class RecordDatabase;

// The records of KIMLIK: the record list (the record data set with its
// filters) and every read and write of a row. Values are always bound, never
// written into a statement's text.
class RecordTable : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // The list filters come from the workspace's toggles.
    RecordTable(RecordDatabase& database, DocumentWorkspace& workspace, Interaction& interaction,
                Clock now = {});

    RecordDatabase& database() { return m_database; }

    // Start-up step: opens the record list; raises EException when a column of
    // the schema is missing.
    void openRecords();
    // Adds every column of the schema that `table` lacks, then opens the list.
    void AlterTable(const QString& table);
    // Closes and reopens the list, connecting anew with the connection string
    // as it stands now.
    void RefreshRecordList();
    // Closes the list and the connection.
    void disconnect();

    RecordListModel& recordList() { return m_list; }
    // How often the list asks whether other desks changed KIMLIK, where the
    // engine does not say so by itself.
    void setChangeCheckInterval(int milliseconds);
    // Rows of the record data set, the list's own filter aside (0 while it is
    // closed).
    int recordCount() const { return int(m_list.totalCount()); }
    // Sets the list's own filter to the records created today (TARIH), the
    // search and other heading filters left as they are.
    void filterToday();

    // A new record with the new-record defaults and `values` for `columns`;
    // becomes the list's last and current row. Returns its KIMLIKID.
    qint64 insert(const QStringList& columns, const QVariantList& values);
    // `values` into `columns` of record `id`, when its change stamp (SURUM) is
    // still `version`, the one the clerk was shown; the record gets a new
    // stamp and its row in the list shows it. Returns false, writing nothing,
    // when another desk changed the record first; its row then shows the
    // record as that desk left it.
    bool update(qint64 id, qint64 version, const QStringList& columns, const QVariantList& values);
    // Adds one to AKTARILDI of record `id`.
    void countTransfer(qint64 id);
    // The values of record `id` (its KIMLIKID); raises EException when the
    // record cannot be read or does not exist.
    RecordListModel::Row record(qint64 id);
    // The same, or nullopt when no record has that number; raises EException
    // only when the database cannot be read.
    std::optional<RecordListModel::Row> find(qint64 id);
    // Sets the deleted flag of record `id`, then refreshes the list. Returns
    // the record's new change stamp.
    qint64 setDeleted(qint64 id, bool deleted);

    // Storing failed with `error`: asks whether to close and reopen the list,
    // then raises EException with the error text.
    [[noreturn]] void TKIMLIKPostError(const QString& error);

private:
    void openList();
    void checkForChanges();
    RecordListModel::Row
    readRecord(qint64 id,
               const QString& failure = QStringLiteral("Kaydedilen kimlik kaydı okunamadı: "));
    std::optional<RecordListModel::Row> readIfAny(qint64 id, const QString& failure);

    RecordDatabase& m_database;
    DocumentWorkspace& m_workspace;
    Interaction& m_interaction;
    Clock m_now;
    RecordListModel m_list;
    QTimer m_changeCheck;
};

} // namespace zenotra
