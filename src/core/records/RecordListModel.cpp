/*
 * Backs the KIMLIK grid with a table model that reads rows lazily, in pages, from a snapshot
 * bounded by the highest KIMLIKID known when the list was opened or filtered. open(), setFilter()
 * and the worker jobs of requestFilter() and follow() build a FilterQuery, read the last rows and
 * the count, and hand both to adopt()/takeRows(), which keep only whole pages. Rows this desk
 * stores are appended after the snapshot or overlaid on it. Pages are loaded on demand and evicted
 * least recently used. A generation counter makes worker answers that a newer filter, open or
 * close has overtaken be ignored.
 */
#include "records/RecordListModel.h"

#include "logging/LogCategories.h"
#include "records/RecordListWorker.h"
#include "records/RecordSchema.h"
#include "records/RecordSql.h"
#include "records/RecordValues.h"
#include "workspace/EException.h"

#include <QColor>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zenotra {

namespace {

// Typed date values pass straight through. Text is tried as ISO with milliseconds, then plain ISO,
// then two space-separated patterns, and finally as a bare date at midnight. When nothing parses,
// the result is an invalid QDateTime.
QDateTime toDateTime(const QVariant& value) {
    if (value.isNull())
        return QDateTime();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDate::fromString(text, Qt::ISODate).startOfDay();
    return dt;
}

// Brings each engine's representation of a value into the variant type of its column kind, so the
// grid sees the same types whatever the engine; NULL stays null.
QVariant typed(const QVariant& value, ColumnKind kind) {
    if (value.isNull())
        return QVariant();
    switch (kind) {
    case ColumnKind::AutoIncrement:
    case ColumnKind::Integer:
        return value.toLongLong();
    case ColumnKind::Boolean: {
        // The text is trimmed and lowered, so "T " is true, while "0", "no" or any other text is
        // false.
        const QString t = value.toString().trimmed().toLower();
        return QVariant(t == QLatin1String("1") || t == QLatin1String("true") ||
                        t == QLatin1String("t"));
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = toDateTime(value);
        // An unparseable date becomes null rather than an invalid date.
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case ColumnKind::Text:
        return value.toString();
    }
    return value;
}

} // namespace

RecordListModel::RecordListModel(QObject* parent) : QAbstractTableModel(parent) {}

// The worker's jobs capture `this`, so the worker is stopped before the model goes away.
RecordListModel::~RecordListModel() {
    if (m_worker)
        m_worker->stop();
}

// A Row has one slot for each schema column, in schema order, filled by name. A column absent from
// the record stays a null QVariant.
RecordListModel::Row RecordListModel::rowFromRecord(const QSqlRecord& record) {
    const QList<RecordColumn>& columns = RecordSchema::columns();
    Row row(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const int at = record.indexOf(columns.at(i).columnName());
        if (at >= 0)
            row[i] = typed(record.value(at), columns.at(i).kind);
    }
    return row;
}

// close() comes first, so pending requests are dropped and the old rows are gone. The count
// statement returns the table's total in value 0 and its highest KIMLIKID in value 1. That highest
// id becomes the cap, which is the snapshot's upper bound, or 0 when the table is empty.
void RecordListModel::open(const QString& connectionName, RecordEngine engine,
                           const QString& where) {
    close();
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    ++m_queries;
    if (!q.exec(RecordSql::countStatement(engine, where)) || !q.next())
        RaiseUserError(QStringLiteral("Kimlik listesi açılamadı: ") + q.lastError().text());
    // These must be set before filterQuery(), which builds its statements from them.
    m_engine = engine;
    m_where = where;
    FilterQuery query = filterQuery(m_filter);
    // The fresh figures replace filterQuery()'s total and cap, which describe the list that
    // close() just emptied.
    query.total = q.value(0).toLongLong();
    query.cap = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
    // Releases the result before the next statement runs on the same connection.
    q.finish();
    m_connection = connectionName;
    // Only counted: the rows are read when the grid shows them, so an open
    // followed at once by another filter (the day's records at start) reads
    // the last page of that filter alone.
    Filtered counted;
    counted.listed = query.total;
    if (!query.filterSql.isEmpty()) {
        ++m_queries;
        // With a filter, the snapshot size is the filtered count. adopt() gets no rows here, so
        // every page is read when it is first shown.
        counted.listed = countRows(db, query);
    }
    m_open = true;
    adopt(query, counted);
}

// Builds the statements for a filter from the current engine, where clause and search settings.
// The filter binds come back through the out parameters. The cap is the largest id among the
// snapshot and the rows appended since, so records this desk stored stay inside the new snapshot.
RecordListModel::FilterQuery RecordListModel::filterQuery(const RecordListFilter& filter) const {
    FilterQuery query;
    query.engine = m_engine;
    query.where = m_where;
    query.filterSql =
        RecordSql::filterCondition(m_engine, m_searchFunction, filter, query.binds, m_searchIndex);
    query.countSql =
        RecordSql::indexCountStatement(m_engine, m_where, m_searchIndex, filter, query.countBinds);
    // Only a one-character search, with both the search index and the function present, also gets
    // scanSql. This is a plain filter that readLastRows() tries over the newest rows before the
    // index statement.
    if (m_searchIndex && m_searchFunction && !query.countSql.isEmpty() &&
        filter.searchText.toUcs4().size() == 1)
        query.scanSql =
            RecordSql::filterCondition(m_engine, m_searchFunction, filter, query.scanBinds, false);
    query.filter = filter;
    query.total = totalCount();
    // Rows stored here since the open stay in the snapshot.
    query.cap = m_maxId;
    for (const Row& row : m_appended)
        query.cap = qMax(query.cap, row.at(0).toLongLong());
    query.pageSize = m_pageSize;
    return query;
}

// With no filter, the total is the count. Otherwise the index count statement is used when there
// is one, or a count over the where clause plus the filter. The cap is always bound last, after
// that statement's own binds.
qint64 RecordListModel::countRows(QSqlDatabase& db, const FilterQuery& query) {
    if (query.filterSql.isEmpty())
        return query.total;
    QSqlQuery f(db);
    f.setForwardOnly(true);
    const bool cheap = !query.countSql.isEmpty();
    bool ok = f.prepare(cheap ? query.countSql
                              : RecordSql::countStatement(query.where + query.filterSql) +
                                    QStringLiteral(" AND KIMLIKID <= ?"));
    for (const QVariant& b : cheap ? query.countBinds : query.binds)
        f.addBindValue(b);
    f.addBindValue(query.cap);
    if (!ok || !f.exec() || !f.next())
        RaiseUserError(QStringLiteral("Kimlik listesi süzülemedi: ") + f.lastError().text());
    return f.value(0).toLongLong();
}

// Returns rows at the end of the list in ascending order, reading them in descending order with a
// limit. In the filtered case, listed is set only when fewer rows came than were asked for, since
// that makes the count known. Otherwise the caller counts separately.
RecordListModel::Filtered RecordListModel::readLastRows(QSqlDatabase& db,
                                                        const FilterQuery& query) {
    Filtered result;
    qint64 wanted = 0;
    if (query.filterSql.isEmpty()) {
        // Counted by the open: the last page and, when that one is short, the
        // page before: the rows around the current (last) row.
        result.listed = query.total;
        if (result.listed == 0 || query.pageSize <= 0)
            return result;
        // With listed 250 and pageSize 100, lastPage is 2 and wanted is 50. Because that page is
        // short, 100 more are added, so 150 rows (rows 100 to 249) are read. With listed 300,
        // wanted stays 100.
        const qint64 lastPage = (result.listed - 1) / query.pageSize;
        wanted = result.listed - lastPage * query.pageSize;
        if (lastPage > 0 && wanted < query.pageSize)
            wanted += query.pageSize;
    } else {
        // Not counted yet: two pages hold the last page whatever the count,
        // and fewer rows than asked for are the whole list.
        if (query.pageSize <= 0)
            return result;
        // Two pages always cover the last page whatever the count turns out to be.
        wanted = 2 * qint64(query.pageSize);
    }
    const QString cap = QStringLiteral(" AND KIMLIKID <= ?");
    // The scan is skipped for an empty table (cap 0).
    if (!query.scanSql.isEmpty() && query.cap > 0) {
        // The newest rows row by row; enough of them are the last rows.
        constexpr qint64 kNewest = 5000;
        QSqlQuery scan(db);
        scan.setForwardOnly(true);
        // The binds are scanBinds, then the cap, then cap minus kNewest. So with a cap of 20000,
        // only ids 15001 to 20000 are scanned, newest first.
        if (!scan.prepare(RecordSql::pageStatement(
                query.engine, query.where,
                query.scanSql + cap + QStringLiteral(" AND KIMLIKID > ?"), true, int(wanted), 0)))
            RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") + scan.lastError().text());
        for (const QVariant& b : query.scanBinds)
            scan.addBindValue(b);
        scan.addBindValue(query.cap);
        scan.addBindValue(query.cap - kNewest);
        ++result.queries;
        if (!scan.exec())
            RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") + scan.lastError().text());
        while (scan.next())
            result.lastRows.append(rowFromRecord(scan.record()));
        if (scan.lastError().isValid())
            RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") + scan.lastError().text());
        // Only a full set is taken, because fewer matches here may mean older matches outside the
        // window. In that case the full statement below runs instead.
        if (result.lastRows.size() == wanted) {
            std::reverse(result.lastRows.begin(), result.lastRows.end());
            return result;
        }
        result.lastRows.clear();
    }
    QSqlQuery p(db);
    p.setForwardOnly(true);
    QVariantList binds;
    QString sql;
    // The index statement can come back empty for a filter it cannot serve; the plain page
    // statement is then used with the filter's own binds.
    if (!query.countSql.isEmpty())
        sql = RecordSql::indexLastRowsStatement(query.engine, query.where, true, query.filter,
                                                int(wanted), binds);
    if (sql.isEmpty()) {
        sql = RecordSql::pageStatement(query.engine, query.where, query.filterSql + cap, true,
                                       int(wanted), 0);
        binds = query.binds;
    }
    if (!p.prepare(sql))
        RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") + p.lastError().text());
    for (const QVariant& b : std::as_const(binds))
        p.addBindValue(b);
    // The cap is the last placeholder in either statement.
    p.addBindValue(query.cap);
    ++result.queries;
    if (!p.exec())
        RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") + p.lastError().text());
    while (p.next())
        result.lastRows.append(rowFromRecord(p.record()));
    if (p.lastError().isValid())
        RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") + p.lastError().text());
    // The rows arrive newest first and are turned into grid order.
    std::reverse(result.lastRows.begin(), result.lastRows.end());
    // If 200 rows were asked for and 37 came back, the filtered list is exactly those 37.
    if (result.listed < 0 && result.lastRows.size() < wanted)
        result.listed = result.lastRows.size();
    return result;
}

// Counts only when the rows did not already tell how many there are. Used synchronously by
// setFilter() and inside the follow job.
RecordListModel::Filtered RecordListModel::runFilter(QSqlDatabase& db, const FilterQuery& query) {
    Filtered result = readLastRows(db, query);
    if (result.listed < 0) {
        result.listed = countRows(db, query);
        ++result.queries;
    }
    return result;
}

// A counted result ends the request: it bumps the generation, so an answer prepared before it is
// dropped, and it clears busy. An uncounted one, the rows-only first answer of requestFilter(),
// leaves busy on and marks the list as counting.
void RecordListModel::adopt(const FilterQuery& query, const Filtered& result) {
    const bool counted = result.listed >= 0;
    if (counted) {
        ++m_generation;
        setBusy(false);
    }
    m_counting = !counted;
    beginResetModel();
    takeRows(query, result);
    // After the reset, the last row becomes current, or -1 when the list is empty.
    m_current = rowCount() > 0 ? rowCount() - 1 : -1;
    endResetModel();
    emit currentRowChanged(m_current);
    // Other desks' changes that came while the filter was worked on.
    if (counted && m_followAgain && !m_following) {
        m_followAgain = false;
        follow();
    }
}

// Replaces the snapshot's state with the query's. Appended rows at or below the new cap are
// dropped because the snapshot now holds them. Overlays and cached pages are cleared since their
// row numbers no longer hold.
void RecordListModel::takeRows(const FilterQuery& query, const Filtered& result) {
    const bool counted = result.listed >= 0;
    m_engine = query.engine;
    m_where = query.where;
    m_filterSql = query.filterSql;
    m_filterBinds = query.binds;
    m_totalCount = query.total;
    m_maxId = query.cap;
    // Until the count is in, the list is the last rows alone.
    m_snapshotCount = counted ? result.listed : result.lastRows.size();
    // Records stored here after the filter was asked for stay listed after
    // its rows, as every stored record does.
    QList<Row> later;
    for (const Row& row : std::as_const(m_appended)) {
        if (row.at(0).toLongLong() > query.cap)
            later.append(row);
    }
    m_appended = later;
    m_replaced.clear();
    m_pages.clear();
    // Only whole pages are kept: the rows before the first of them are read
    // when the grid asks.
    const qint64 first = m_snapshotCount - result.lastRows.size();
    if (first >= 0 && !result.lastRows.isEmpty()) {
        for (qint64 p = (first + m_pageSize - 1) / m_pageSize; p * m_pageSize < m_snapshotCount;
             ++p) {
            Page page;
            const qint64 end = qMin<qint64>((p + 1) * m_pageSize, m_snapshotCount);
            for (qint64 row = p * m_pageSize; row < end; ++row)
                page.rows.append(result.lastRows.at(row - first));
            // Each kept page gets a fresh clock stamp for evict().
            page.used = ++m_clock;
            m_pages.insert(int(p), page);
        }
    }
}

// Re-reads the list because another desk changed KIMLIK. While a follow or a filter request is
// running, the follow is remembered and run again once that finishes.
void RecordListModel::follow() {
    if (!m_open)
        return;
    if (m_following || m_busy) {
        m_followAgain = true;
        return;
    }
    submitFollow(QString());
}

// Reads only if checkSql's answer differs from the last one. It is simply skipped, not remembered,
// while anything else runs.
void RecordListModel::followIfChanged(const QString& checkSql) {
    if (!m_open || m_following || m_busy)
        return;
    submitFollow(checkSql);
}

// Places a record that is not among the rows read. It counts the matching rows with KIMLIKID up to
// min(id, cap), minus one when the record itself is among them, giving a 0-based row. For example,
// 10 matching rows up to id 57 with 57 among them gives {9, true}. If 57 has left the list and 9
// rows precede it, the result is {9, false}, which is the row that took its place.
QPair<qint64, bool> RecordListModel::position(QSqlDatabase& db, const FilterQuery& query,
                                              qint64 id) {
    if (id < 0)
        return {-1, false};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The rows up to the record, and the record itself among them.
    bool ok = q.prepare(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN KIMLIKID = ? THEN 1 ELSE 0 "
                                       "END) FROM KIMLIK ") +
                        query.where + query.filterSql + QStringLiteral(" AND KIMLIKID <= ?"));
    // The binds follow the placeholders in the text: the CASE id, then the filter binds, then the
    // cap.
    q.addBindValue(id);
    for (const QVariant& b : query.binds)
        q.addBindValue(b);
    q.addBindValue(qMin(id, query.cap));
    if (!ok || !q.exec() || !q.next())
        RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") + q.lastError().text());
    const bool listed = q.value(1).toLongLong() > 0;
    return {q.value(0).toLongLong() - (listed ? 1 : 0), listed};
}

// The current id is read on the window thread before the job is submitted. The job captures the
// base query and the generation so its answer can be checked against later requests.
void RecordListModel::submitFollow(const QString& checkSql) {
    qint64 id = -1;
    try {
        id = m_current >= 0 ? currentId() : -1;
    } catch (const EException&) {
        return; // the list cannot be read now; the next change tries again
    }
    m_following = true;
    m_storedWhileFollowing.clear();
    m_followAgain = false;
    const FilterQuery base = filterQuery(m_filter);
    const quint64 generation = m_generation;
    if (!m_worker)
        m_worker = std::make_unique<RecordListWorker>();
    RecordListWorker::Connection connection =
        RecordListWorker::Connection::of(QSqlDatabase::database(m_connection, false));
    // The worker connects with the same connection's parameters and with the setup callback the
    // model was given.
    connection.setup = m_connectionSetup;
    m_worker->submit(connection, [this, base, generation, id, checkSql](QSqlDatabase& db,
                                                                        const QString&) {
        // Hands the answer to the window's thread; nothing when the list
        // changed in the meantime or nothing changed in the database.
        // `changed`: the database changed, or may have (a read that failed).
        auto answer = [this, base, generation, id](bool changed, bool read,
                                                   const FilterQuery& query, const Filtered& result,
                                                   QPair<qint64, bool> at) {
            // The answer is queued to the model's thread, so all state below changes there.
            QMetaObject::invokeMethod(
                this,
                [=, this] {
                    m_following = false;
                    // When the generation differs, the answer is dropped, but a possible change is
                    // kept so the newer list follows it.
                    if (generation != m_generation) {
                        // A newer filter or an open took the list over; the
                        // change is for it to see.
                        m_followAgain = m_followAgain || changed;
                        followDone();
                        return;
                    }
                    // Nothing was read, either because the check was unchanged or the read failed.
                    // followDone() may still run a deferred follow.
                    if (!read) {
                        followDone();
                        return;
                    }
                    m_queries += result.queries;
                    // The clerk moved to a row the read cannot place: read
                    // again.
                    if (!adoptFollowed(query, result, id, at))
                        m_followAgain = true;
                    followDone();
                },
                Qt::QueuedConnection);
        };
        // An invalid database means the worker could not connect.
        if (!db.isValid()) {
            answer(false, false, base, {}, {});
            return;
        }
        QVariantList checked;
        try {
            if (!checkSql.isEmpty()) {
                QSqlQuery check(db);
                check.setForwardOnly(true);
                QVariantList now;
                if (check.exec(checkSql) && check.next()) {
                    for (int i = 0; i < check.record().count(); ++i)
                        now << check.value(i);
                }
                // A check with no row, or with the same values as the last read, ends the job here
                // without reading the list.
                if (now.isEmpty() || now == m_lastCheck) {
                    answer(false, false, base, {}, {});
                    return;
                }
                checked = now;
            }
            FilterQuery query = base;
            QSqlQuery count(db);
            count.setForwardOnly(true);
            // A fresh total and cap let the follow see rows that other desks have added.
            if (!count.exec(RecordSql::countStatement(query.engine, query.where)) || !count.next())
                RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") +
                               count.lastError().text());
            query.total = count.value(0).toLongLong();
            query.cap = count.value(1).isNull() ? 0 : count.value(1).toLongLong();
            count.finish();
            Filtered result = runFilter(db, query);
            const QPair<qint64, bool> at = position(db, query, id);
            result.queries += 2;
            // Taken as seen only once read.
            if (!checked.isEmpty())
                m_lastCheck = checked;
            answer(true, true, query, result, at);
        } catch (const EException& e) {
            // Interrupted by a newer request (which follows again once it is
            // in), or the database is away (the next change or check tries
            // again).
            qCInfo(lcRecords) << "the list could not follow:" << e.message();
            // This counts as changed, so a newer generation follows again.
            answer(true, false, base, {}, {});
        }
    });
}

// Runs a remembered follow once no filter request is busy and the list is open.
void RecordListModel::followDone() {
    if (m_followAgain && !m_busy && m_open) {
        m_followAgain = false;
        submitFollow(QString());
    }
}

// Reads the current id again, because the clerk may have moved while the read ran; `asked` is the
// id the job placed with position().
bool RecordListModel::adoptFollowed(const FilterQuery& query, const Filtered& result, qint64 asked,
                                    QPair<qint64, bool> at) {
    const int before = m_current;
    qint64 id = -1;
    try {
        id = before >= 0 ? currentId() : -1;
    } catch (const EException&) {
        return false;
    }
    // Where a record stands after the read: among its last rows, or among the
    // rows stored here after it (which stay after them); -1 elsewhere.
    QList<Row> later;
    for (const Row& row : std::as_const(m_appended)) {
        if (row.at(0).toLongLong() > query.cap)
            later.append(row);
    }
    // This is the row number of the first of the last rows in the new list.
    const qint64 first = result.listed - result.lastRows.size();
    auto locate = [&](qint64 wanted) -> qint64 {
        for (qsizetype i = 0; i < result.lastRows.size(); ++i) {
            if (result.lastRows.at(i).at(0).toLongLong() == wanted)
                return first + i;
        }
        for (qsizetype i = 0; i < later.size(); ++i) {
            if (later.at(i).at(0).toLongLong() == wanted)
                return result.listed + i;
        }
        return -1;
    };
    // If the record is not among the rows read but it is the one asked about, position()'s answer
    // is used. If the clerk has moved to another record since, that record cannot be placed, so
    // false is returned and the caller reads again.
    qint64 place = locate(id);
    // Whether the current record is still listed, at `place`.
    const bool listed = place >= 0 || (id == asked && at.second);
    if (place < 0 && id == asked)
        place = at.first;
    if (id >= 0 && place < 0)
        return false;
    // A layout change rather than a reset keeps the view's persistent indexes, so selection and
    // scroll survive.
    emit layoutAboutToBeChanged();
    takeRows(query, result);
    const int rows = rowCount();
    // The current record at its new row; one that left the list leaves the
    // row that took its place current.
    int current = -1;
    if (rows > 0)
        current = id < 0 ? rows - 1 : int(qBound(qint64(0), place, qint64(rows - 1)));
    m_current = current;
    // Records this desk stored while the read was on its way keep what it
    // stored (the next change of another desk brings theirs).
    for (auto it = m_storedWhileFollowing.constBegin(); it != m_storedWhileFollowing.constEnd();
         ++it) {
        // This desk's own stores overlay the rows the read brought. The current record uses its
        // known place, and rows past the snapshot are left alone because appended rows already
        // carry them.
        const qint64 row = it.key() != id ? locate(it.key()) : listed ? place : -1;
        if (row >= 0 && row < m_snapshotCount)
            m_replaced.insert(int(row), it.value());
    }
    m_storedWhileFollowing.clear();
    // The view's selection and place move with the current record.
    const int shift = before >= 0 && current >= 0 ? current - before : 0;
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (const QModelIndex& index : held) {
        const int row = index.row() + shift;
        moved << (row >= 0 && row < rows ? createIndex(row, index.column()) : QModelIndex());
    }
    changePersistentIndexList(held, moved);
    emit layoutChanged();
    if (current != before)
        emit currentRowChanged(current);
    emit followed();
    return true;
}

// Runs on the window thread. It first drops worker requests so their answers are ignored. The
// filter is kept even while closed, for filterQuery() after the next open.
void RecordListModel::setFilter(const RecordListFilter& filter) {
    m_filter = filter;
    dropRequests();
    setBusy(false);
    if (m_open) {
        const FilterQuery query = filterQuery(filter);
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        const Filtered result = runFilter(db, query);
        m_queries += result.queries;
        adopt(query, result);
    }
    emit filterChanged();
}

// Runs the filter on the worker. The new generation makes every earlier answer stale, and a closed
// list goes through setFilter() instead.
void RecordListModel::requestFilter(const RecordListFilter& filter) {
    if (!m_open) {
        setFilter(filter);
        return;
    }
    m_filter = filter;
    // A follow on its way is interrupted: it follows again once this is in.
    m_followAgain = m_followAgain || m_following;
    const FilterQuery query = filterQuery(filter);
    const quint64 generation = ++m_generation;
    if (!m_worker)
        m_worker = std::make_unique<RecordListWorker>();
    RecordListWorker::Connection connection =
        RecordListWorker::Connection::of(QSqlDatabase::database(m_connection, false));
    connection.setup = m_connectionSetup;
    setBusy(true);
    m_worker->submit(
        connection, [this, query, generation](QSqlDatabase& db, const QString& connectError) {
            // Hands an answer to the window's thread, which takes it in unless
            // a newer request, a setFilter or a reopen came first.
            auto answer = [this, query, generation](const Filtered& result, const QString& error) {
                QMetaObject::invokeMethod(
                    this,
                    [this, query, result, error, generation] {
                        if (generation != m_generation)
                            return;
                        if (!error.isEmpty()) {
                            m_counting = false;
                            setBusy(false);
                            emit requestFailed(error);
                            return;
                        }
                        m_queries += result.queries;
                        adopt(query, result);
                        emit filterChanged();
                    },
                    Qt::QueuedConnection);
            };
            if (!db.isValid()) {
                answer({}, QStringLiteral("Kimlik listesi süzülemedi: ") + connectError);
                return;
            }
            // The rows first, so the grid shows them while a long search counts;
            // then the count, which a newer request interrupts.
            for (int attempt = 0;; ++attempt) {
                try {
                    Filtered result = readLastRows(db, query);
                    if (result.listed < 0) {
                        answer(result, QString());
                        result.listed = countRows(db, query);
                        result.queries = 1;
                    }
                    answer(result, QString());
                    return;
                } catch (const EException& e) {
                    // The stop meant for the request before may reach this one's
                    // statement (the server takes it a moment later): one more
                    // try while it is still the newest.
                    if (attempt == 0 && generation == m_generation)
                        continue;
                    answer({}, e.message());
                    return;
                }
            }
        });
}

// Emits only on a real change.
void RecordListModel::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

// The table's total at the last read plus the rows appended since; 0 while closed.
qint64 RecordListModel::totalCount() const {
    return m_open ? m_totalCount + m_appended.size() : 0;
}

// Every row's colours depend on this setting, so the whole grid is repainted.
void RecordListModel::setHighlightPending(bool on) {
    if (on == m_highlightPending)
        return;
    m_highlightPending = on;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The column indexes are looked up once. Deleted wins over pending, and pending needs highlighting
// on and AKTARILDI set to zero, not null.
RecordListModel::Mark RecordListModel::mark(int row) const {
    static const int silindi = RecordSchema::indexOf(QStringLiteral("SILINDI"));
    static const int aktarildi = RecordSchema::indexOf(QStringLiteral("AKTARILDI"));
    const Row values = rowValues(row);
    if (values.at(silindi).toBool())
        return Mark::Deleted;
    const QVariant& sent = values.at(aktarildi);
    if (m_highlightPending && !sent.isNull() && sent.toLongLong() == 0)
        return Mark::Pending;
    return Mark::Plain;
}

// Only date-times are formatted. SAAT shows as a time, TARIH as a date, and other dates show a
// time only when it is not midnight.
QString RecordListModel::displayText(int column, const QVariant& v) {
    if (v.metaType().id() != QMetaType::QDateTime)
        return v.toString();
    const QString name = RecordSchema::columns().at(column).columnName();
    if (name == QLatin1String("SAAT"))
        return v.toDateTime().toString(QStringLiteral("HH:mm"));
    if (name == QLatin1String("TARIH"))
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
    // Other dates as the clerk writes them, with the time only when it has one.
    const QDateTime when = v.toDateTime();
    return when.time() == QTime(0, 0) ? when.toString(QStringLiteral("dd.MM.yyyy"))
                                      : when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Reads each distinct value on the window thread until `limit` pairs are collected, each pair
// being the value to bind and the text shown. Dates are turned into the engine's bind form so a
// filter compares them as stored. Only m_where applies here, not the list's own filter.
QList<QPair<QVariant, QString>> RecordListModel::distinctValues(const QString& column,
                                                                int limit) const {
    QList<QPair<QVariant, QString>> values;
    const int at = RecordSchema::indexOf(column);
    if (!m_open || at < 0)
        return values;
    const RecordColumn& c = RecordSchema::columns().at(at);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    ++m_queries;
    if (!q.exec(RecordSql::distinctStatement(m_where, c.columnName())))
        RaiseUserError(QStringLiteral("Sütunun değerleri okunamadı: ") + q.lastError().text());
    while (q.next() && values.size() < limit) {
        const QVariant v = typed(q.value(0), c.kind);
        const QVariant stored = c.kind == ColumnKind::DateTime
                                    ? RecordValues::bindDateTime(m_engine, v.toDateTime())
                                    : q.value(0);
        values.append({stored, displayText(at, v)});
    }
    return values;
}

// Bumping the generation is enough to make queued answers ignored; the interrupt stops a statement
// already running.
void RecordListModel::dropRequests() {
    ++m_generation;
    if (m_worker)
        m_worker->interrupt();
}

// Requests are always dropped, but a list already closed and empty skips the model reset.
void RecordListModel::close() {
    dropRequests();
    m_counting = false;
    setBusy(false);
    if (!m_open && m_pages.isEmpty())
        return;
    beginResetModel();
    m_open = false;
    m_totalCount = 0;
    m_snapshotCount = 0;
    m_maxId = 0;
    m_current = -1;
    m_appended.clear();
    m_replaced.clear();
    m_pages.clear();
    endResetModel();
    emit currentRowChanged(-1);
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_open)
        return 0;
    return int(m_snapshotCount + m_appended.size());
}

int RecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(RecordSchema::columns().size());
}

// rowValues() may read a page from the database; a failure there shows as an empty cell instead of
// escaping into the view.
QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    try {
        switch (role) {
        case Qt::DisplayRole:
            return displayText(index.column(), rowValues(index.row()).at(index.column()));
        case Qt::EditRole:
            return rowValues(index.row()).at(index.column());
        case StoredValueRole: {
            const QVariant v = rowValues(index.row()).at(index.column());
            // Dates are given in the engine's bind form, matching distinctValues().
            return v.metaType().id() == QMetaType::QDateTime
                       ? RecordValues::bindDateTime(m_engine, v.toDateTime())
                       : v;
        }
        case MarkRole:
            return int(mark(index.row()));
        case Qt::BackgroundRole:
            switch (mark(index.row())) {
            case Mark::Deleted:
                return QColor(Qt::red);
            case Mark::Pending:
                return QColor(Qt::yellow);
            case Mark::Plain:
                return QVariant();
            }
            return QVariant();
        case Qt::ForegroundRole:
            if (mark(index.row()) == Mark::Plain)
                return QVariant();
            // Red and yellow stay the same under every theme; black text is
            // readable on both whatever colours the theme gives the rest.
            return QColor(Qt::black);
        default:
            return QVariant();
        }
    } catch (const EException&) {
        return QVariant();
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= RecordSchema::columns().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columnLabel(section);
}

QString RecordListModel::columnLabel(int column) const {
    if (column < 0 || column >= RecordSchema::columns().size())
        return QString();
    // A label set by setColumnLabel() replaces the schema's.
    return m_labels.value(column, RecordSchema::columns().at(column).displayLabel());
}

void RecordListModel::setColumnLabel(int column, const QString& label) {
    if (column < 0 || column >= RecordSchema::columns().size() || columnLabel(column) == label)
        return;
    m_labels.insert(column, label);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// -1 means no current row. Out-of-range rows and repeats are ignored.
void RecordListModel::setCurrentRow(int row) {
    if (row < -1 || row >= rowCount() || row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

// Lookup goes to appended rows past the snapshot first, then overlays, then the cached page. With
// pageSize 100, row 234 is slot 34 of page 2. A page read shorter than expected means the database
// changed under the snapshot.
RecordListModel::Row RecordListModel::rowValues(int row) const {
    if (!m_open || row < 0 || row >= rowCount())
        RaiseUserError(QStringLiteral("Kimlik listesinde böyle bir satır yok: ") +
                       QString::number(row));
    if (row >= m_snapshotCount)
        return m_appended.at(row - m_snapshotCount);
    const auto replaced = m_replaced.constFind(row);
    if (replaced != m_replaced.constEnd())
        return *replaced;
    const Page& p = page(row / m_pageSize);
    const int at = row % m_pageSize;
    if (at >= p.rows.size())
        RaiseUserError(QStringLiteral("Kimlik listesi değişmiş; listeyi yenileyin."));
    return p.rows.at(at);
}

RecordListModel::Row RecordListModel::currentValues() const {
    return rowValues(m_current);
}

qint64 RecordListModel::currentId() const {
    if (m_current < 0)
        return -1;
    const QVariant id = currentValues().at(0);
    return id.isNull() ? -1 : id.toLongLong();
}

QVariant RecordListModel::currentValue(const QString& column) const {
    const int i = RecordSchema::indexOf(column);
    if (i < 0 || m_current < 0)
        return QVariant();
    return currentValues().at(i);
}

// While a follow is on its way, the record is also remembered so adoptFollowed() can overlay it;
// the new row becomes current.
void RecordListModel::appendRecord(const Row& values) {
    if (m_following)
        m_storedWhileFollowing.insert(values.at(0).toLongLong(), values);
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_appended.append(values);
    endInsertRows();
    setCurrentRow(row);
}

// The row is found among appended rows, then overlays, then cached pages. It is remembered for a
// follow even when the list is closed.
void RecordListModel::replaceRecord(const Row& values) {
    if (values.isEmpty())
        return;
    if (m_following)
        m_storedWhileFollowing.insert(values.at(0).toLongLong(), values);
    if (!m_open)
        return;
    const QVariant& id = values.at(0);
    int row = -1;
    for (qsizetype i = 0; row < 0 && i < m_appended.size(); ++i) {
        if (m_appended.at(i).value(0) == id)
            row = int(m_snapshotCount + i);
    }
    for (auto it = m_replaced.constBegin(); row < 0 && it != m_replaced.constEnd(); ++it) {
        if (it->value(0) == id)
            row = it.key();
    }
    for (auto it = m_pages.constBegin(); row < 0 && it != m_pages.constEnd(); ++it) {
        for (qsizetype i = 0; i < it->rows.size(); ++i) {
            if (it->rows.at(i).value(0) == id) {
                row = it.key() * m_pageSize + int(i);
                break;
            }
        }
    }
    // A row not held is read from the database, new values and all, when shown.
    if (row < 0)
        return;
    if (row >= m_snapshotCount)
        m_appended[row - m_snapshotCount] = values;
    else
        m_replaced.insert(row, values);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// On a miss the page is loaded; either way its clock stamp is refreshed.
const RecordListModel::Page& RecordListModel::page(int index) const {
    auto it = m_pages.find(index);
    if (it == m_pages.end()) {
        loadPage(index);
        it = m_pages.find(index);
    }
    it->used = ++m_clock;
    return *it;
}

// The binds match the text's order: filter binds, then `extra`'s, then the cap. Descending reads
// are turned back into grid order.
QList<RecordListModel::Row> RecordListModel::runPage(const QString& extra,
                                                     const QVariantList& binds, bool descending,
                                                     int limit, qint64 offset) const {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    ++m_queries;
    const QString cap = QStringLiteral(" AND KIMLIKID <= ?");
    if (!q.prepare(RecordSql::pageStatement(m_engine, m_where, m_filterSql + extra + cap,
                                            descending, limit, offset)))
        RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") + q.lastError().text());
    for (const QVariant& b : m_filterBinds)
        q.addBindValue(b);
    for (const QVariant& b : binds)
        q.addBindValue(b);
    q.addBindValue(m_maxId);
    if (!q.exec())
        RaiseUserError(QStringLiteral("Kimlik listesi okunamadı: ") + q.lastError().text());
    QList<Row> rows;
    rows.reserve(limit);
    while (q.next())
        rows.append(rowFromRecord(q.record()));
    if (descending)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// Seeks from a cached neighbour when there is one: after a full previous page's last id, or below
// a cached next page's first id. Otherwise it uses an offset from the nearer end. For example,
// with 1000 rows, pageSize 100 and index 7, the first row is 700, so it reads descending and skips
// the last 200 rows; index 2 reads ascending from offset 200.
void RecordListModel::loadPage(int index) const {
    const qint64 first = qint64(index) * m_pageSize;
    // The last page can be short: with 250 rows, index 2 holds 50.
    const int size = int(qMin<qint64>(m_pageSize, m_snapshotCount - first));
    Page p;
    const auto before = m_pages.constFind(index - 1);
    const auto after = m_pages.constFind(index + 1);
    if (before != m_pages.constEnd() && before->rows.size() == m_pageSize) {
        p.rows = runPage(QStringLiteral(" AND KIMLIKID > ?"), {before->rows.last().at(0)}, false,
                         size, 0);
    } else if (after != m_pages.constEnd() && !after->rows.isEmpty()) {
        p.rows = runPage(QStringLiteral(" AND KIMLIKID < ?"), {after->rows.first().at(0)}, true,
                         size, 0);
    } else if (first * 2 >= m_snapshotCount) {
        p.rows = runPage(QString(), {}, true, size, m_snapshotCount - first - size);
    } else {
        p.rows = runPage(QString(), {}, false, size, first);
    }
    // Evicting before the insert keeps the cache at no more than m_maxPages.
    evict();
    m_pages.insert(index, p);
}

// Removes the least recently used pages, found by a linear scan of their clock stamps, until fewer
// than m_maxPages remain.
void RecordListModel::evict() const {
    while (m_pages.size() >= m_maxPages) {
        auto oldest = m_pages.begin();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        m_pages.erase(oldest);
    }
}

} // namespace zenotra
