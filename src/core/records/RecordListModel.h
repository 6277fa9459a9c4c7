#pragma once

#include "records/RecordConnection.h"
#include "records/RecordListFilter.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlQuery;
class QSqlRecord;

namespace zenotra {

class RecordListWorker;

// The record list: the rows of the list query as a table model, one column per
// KIMLIK column in the table's order, headed by the column labels.
//
// Opening counts the rows and remembers the highest record number, which fixes
// the snapshot: rows other stations add later appear when the list follows
// them (follow()) or after a refresh. Rows are
// read in pages on demand (keyset paging on KIMLIKID, from the nearest page
// already held, else from whichever end is nearer) and only a bounded number of
// pages is held, so a list of a million records costs a few pages of memory.
// The rows come in KIMLIKID order; after an open the last row is current.
//
// The list's own filter (search row, heading filters) narrows the rows in the
// database: rowCount() is what passes it, totalCount() what the data set
// holds. Rows carry their mark as MarkRole and as background and text colours.
//
// A filter change keeps the open's snapshot and total, and counts only the
// rows that pass the new filter. requestFilter() does that on the list's
// worker thread (RecordListWorker) and takes the newest answer in; the pages
// the grid reads afterwards come from the window's connection.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = QList<QVariant>; // one value per schema column, typed by its kind

    // Deleted rows are red; with pending rows highlighted, rows never
    // transferred (AKTARILDI 0, not empty) are yellow.
    enum class Mark { Plain, Deleted, Pending };
    static constexpr int MarkRole = Qt::UserRole + 1;
    // A stored value as it travels back into a filter (the engine's binding).
    static constexpr int StoredValueRole = Qt::UserRole + 2;

    explicit RecordListModel(QObject* parent = nullptr);
    ~RecordListModel() override;

    // Runs the count and moves to the last row. Raises EException when the
    // database refuses the query.
    void open(const QString& connectionName, RecordEngine engine, const QString& where);
    void close();
    bool isOpen() const { return m_open; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // The display label of schema column `column`, which heads its list
    // column: the schema's label until a language sets another.
    QString columnLabel(int column) const;
    void setColumnLabel(int column, const QString& label);

    // The list's own filter; an open list reopens with it. Emits filterChanged.
    // Raises EException when the database refuses the filtered query (the
    // filter stays set).
    void setFilter(const RecordListFilter& filter);
    // The same off the calling thread: filter() is `filter` at once, the rows
    // and counts follow with filterChanged when the worker has them, unless a
    // newer request, a setFilter or an open came first. When the last rows
    // alone do not tell the count, they come first (isCounting()) and the
    // count follows with a second filterChanged. A refused query emits
    // requestFailed. A closed list takes the filter as setFilter does.
    void requestFilter(const RecordListFilter& filter);
    // Other desks changed KIMLIK: reads the list anew on the worker thread,
    // the rows they added, changed or hid included, and takes it in keeping
    // the current record current (at its new row, or the nearest row when it
    // left the list) and the view's place: a layout change, not a reset,
    // whose persistent indexes move with the current record. Waits for a
    // requested filter to finish first; requests that come while one runs
    // make one more.
    void follow();
    // The same when `checkSql` (RecordSql::changeCheckStatement), run on the
    // worker's connection, answers otherwise than the time before. Does
    // nothing while the worker is busy: the change is still there next time.
    void followIfChanged(const QString& checkSql);
    // Whether a follow is on its way.
    bool isFollowing() const { return m_following; }
    RecordEngine engine() const { return m_engine; }

    // Whether a requested filter is still being worked on.
    bool isBusy() const { return m_busy; }
    // Whether the rows of a requested filter are in but not yet counted: the
    // list then holds the last rows alone (rowCount() is theirs), and
    // filterChanged comes again with the count.
    bool isCounting() const { return m_counting; }
    const RecordListFilter& filter() const { return m_filter; }
    // Rows of the data set, the list's own filter aside (0 while closed).
    qint64 totalCount() const;
    // Whether ZENOTRA_CONTAINS is installed on the connection (SQLite).
    void setSearchFunction(bool installed) { m_searchFunction = installed; }
    // Whether the SQLite database has the search index (RecordSql).
    void setSearchIndex(bool present) { m_searchIndex = present; }
    // Runs in the worker's thread on each connection it opens (installs the
    // search function there); returns what interrupts that connection's
    // statement from another thread, if anything can.
    using ConnectionSetup = std::function<std::function<void()>(const QString& connectionName)>;
    void setConnectionSetup(ConnectionSetup setup) { m_connectionSetup = std::move(setup); }
    void setHighlightPending(bool on);
    Mark mark(int row) const;

    // The distinct non-empty values of `column` in the data set, as stored
    // (to put into a ColumnChoice) and as shown, at most `limit` of them.
    QList<QPair<QVariant, QString>> distinctValues(const QString& column, int limit = 1000) const;
    // `value` of the schema column `column` as the list shows it.
    static QString displayText(int column, const QVariant& value);

    // -1 when the list is empty or closed.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // The current row's values; raises EException when it cannot be read.
    Row currentValues() const;
    // KIMLIKID of the current row, -1 when there is none.
    qint64 currentId() const;
    QVariant currentValue(const QString& column) const;
    // The values of `row`; raises EException when the database refuses it.
    Row rowValues(int row) const;

    // A record stored after the open: appended as the last row and made current.
    void appendRecord(const Row& values);
    // A record was stored again: its row, wherever it stands and whichever
    // row is current, shows the new values.
    void replaceRecord(const Row& values);

    // Converts a database row into typed values by column name.
    static Row rowFromRecord(const QSqlRecord& record);

    // Tuning and inspection for tests and benchmarks.
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    void setMaxPages(int pages) { m_maxPages = qMax(2, pages); }
    int heldPages() const { return int(m_pages.size()); }
    int queriesRun() const { return m_queries; }

signals:
    void currentRowChanged(int row);
    // The list's own filter was set; counts are new.
    void filterChanged();
    void busyChanged(bool busy);
    // A requested filter could not be applied (the filter stays set).
    void requestFailed(const QString& message);
    // A follow took in what other desks changed (after the layout change).
    void followed();

private:
    struct Page {
        QList<Row> rows;
        quint64 used = 0;
    };

    // The rows passing a filter within a snapshot, and the last rows of them
    // (the ones the grid shows first), in KIMLIKID order.
    struct Filtered {
        qint64 listed = -1; // -1 while not counted
        QList<Row> lastRows;
        int queries = 0; // statements run for it
    };
    struct FilterQuery {
        RecordEngine engine = RecordEngine::Sqlite;
        QString where;
        QString filterSql;
        QVariantList binds;
        // A cheaper count of the same rows, when the filter allows one; the
        // last rows are then read the same cheap way.
        QString countSql;
        QVariantList countBinds;
        // For a search of one letter the index answers: the same search row
        // by row, to try on the newest rows first (such a letter is mostly
        // found there at once, and listing the index's terms for it is not).
        QString scanSql;
        QVariantList scanBinds;
        RecordListFilter filter;
        qint64 total = 0; // rows of the snapshot, the filter aside
        qint64 cap = 0;   // highest KIMLIKID of the snapshot
        int pageSize = 0;
    };
    // The last rows that pass, counted when they are fewer than asked for
    // (else listed stays -1); the count; both, rows first.
    static Filtered readLastRows(QSqlDatabase& db, const FilterQuery& query);
    static qint64 countRows(QSqlDatabase& db, const FilterQuery& query);
    static Filtered runFilter(QSqlDatabase& db, const FilterQuery& query);
    FilterQuery filterQuery(const RecordListFilter& filter) const;
    void adopt(const FilterQuery& query, const Filtered& result);
    // The snapshot, counts and last rows of `result` (no model signals).
    void takeRows(const FilterQuery& query, const Filtered& result);
    // Where the record `id` stands among the rows `query` lists: the rows
    // before it, and whether it is listed itself.
    static QPair<qint64, bool> position(QSqlDatabase& db, const FilterQuery& query, qint64 id);
    void submitFollow(const QString& checkSql);
    // Takes a follow's read in; false (nothing taken) when the current record
    // is no longer `asked` and the read cannot tell where it stands.
    bool adoptFollowed(const FilterQuery& query, const Filtered& result, qint64 asked,
                       QPair<qint64, bool> at);
    void followDone();
    void setBusy(bool busy);
    // Every answer still to come from the worker is stale: drops it, and stops
    // the statement computing it where the engine allows.
    void dropRequests();

    const Page& page(int index) const;
    void loadPage(int index) const;
    void evict() const;
    QList<Row> runPage(const QString& extra, const QVariantList& binds, bool descending, int limit,
                       qint64 offset) const;

    bool m_open = false;
    QString m_connection;
    RecordEngine m_engine = RecordEngine::Sqlite;
    QString m_where;
    RecordListFilter m_filter;
    QString m_filterSql;
    QVariantList m_filterBinds;
    bool m_searchFunction = false;
    bool m_searchIndex = false;
    ConnectionSetup m_connectionSetup;
    std::unique_ptr<RecordListWorker> m_worker;
    // Bumped by every change of the rows; drops stale answers (read by the
    // worker too).
    std::atomic<quint64> m_generation{0};
    bool m_busy = false;
    bool m_counting = false;
    bool m_following = false;
    bool m_followAgain = false;
    QHash<qint64, Row> m_storedWhileFollowing; // by KIMLIKID
    QVariantList m_lastCheck;                  // the worker's last change check (its thread only)
    bool m_highlightPending = false;
    qint64 m_totalCount = 0;    // rows of the data set found by the open
    qint64 m_snapshotCount = 0; // rows passing the filter found by the open
    qint64 m_maxId = 0;
    int m_current = -1;
    int m_pageSize = 200;
    int m_maxPages = 24;
    QList<Row> m_appended;        // rows stored after the open
    QHash<int, Row> m_replaced;   // snapshot rows stored again after the open
    QHash<int, QString> m_labels; // display labels a language set
    mutable QHash<int, Page> m_pages;
    mutable quint64 m_clock = 0;
    mutable int m_queries = 0;
};

} // namespace zenotra
