/*
 * Reads and writes rows of KIMLIK over the connection RecordDatabase hands out, and keeps the
 * RecordListModel in step with each write. insert, update and countTransfer read the row back by
 * its id and append or replace it in the list, while setDeleted reloads the whole list. A prepare
 * or execution that fails goes through TKIMLIKPostError, which may reopen the list and then raises
 * EException. openList checks the schema, sets the list's search options and filter from the
 * workspace toggles, opens it and starts the change-check timer. disconnect stops that timer
 * before closing the connection.
 */
#include "records/RecordTable.h"

#include "records/RecordDatabase.h"
#include "records/RecordErrors.h"
#include "records/RecordSchema.h"
#include "records/RecordSql.h"
#include "records/RecordValues.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zenotra {

namespace {

// Puts the storing-failure text in front of the driver error as RecordErrors::explain words it,
// giving the message the clerk is shown.
QString storingError(const QSqlError& error) {
    return QStringLiteral("Kimlik kaydı kaydedilemedi: ") + RecordErrors::explain(error);
}

} // namespace

RecordTable::RecordTable(RecordDatabase& database, DocumentWorkspace& workspace,
                         Interaction& interaction, Clock now)
    : m_database(database), m_workspace(workspace), m_interaction(interaction),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })) {
    // The list reads through the connection; it must let go before it closes.
    QObject::connect(&m_database, &RecordDatabase::closing, this, [this] { m_list.close(); });
    // The list's worker thread searches over a connection of its own.
    m_list.setConnectionSetup([&database](const QString& connectionName) {
        // Each worker connection gets the search function as well; what interrupter() returns for
        // that connection is handed back to the list.
        database.installSearchFunction(connectionName);
        return database.interrupter(connectionName);
    });
    // Other desks' changes: told by the server, else asked for every few
    // seconds; either way the list follows them on its own thread.
    QObject::connect(&m_database, &RecordDatabase::changedElsewhere, this,
                     [this] { m_list.follow(); });
    // Three seconds until setChangeCheckInterval says otherwise; the timer only runs once openList
    // has started it.
    m_changeCheck.setInterval(3000);
    QObject::connect(&m_changeCheck, &QTimer::timeout, this, &RecordTable::checkForChanges);
}

void RecordTable::setChangeCheckInterval(int milliseconds) {
    m_changeCheck.setInterval(milliseconds);
}

// Polling is skipped while the list is closed, and where the database gives change notices itself,
// because changedElsewhere already drives follow() there.
void RecordTable::checkForChanges() {
    if (!m_list.isOpen() || m_database.hasChangeNotice())
        return;
    m_list.followIfChanged(RecordSql::changeCheckStatement(m_list.engine()));
}

void RecordTable::openList() {
    // The list never opens on an incomplete table: the missing column names are joined with commas
    // into the raised error.
    const QStringList missing = m_database.missingColumns(RecordSchema::tableName());
    if (!missing.isEmpty())
        RaiseUserError(QStringLiteral("Kimlik tablosunda eksik alanlar var: ") +
                       missing.join(QStringLiteral(", ")));
    const Toggles& t = m_workspace.toggles();
    const RecordEngine engine = m_database.engine();
    m_list.setSearchFunction(m_database.hasSearchFunction());
    m_list.setSearchIndex(m_database.hasSearchIndex());
    m_list.setHighlightPending(t.aktarRenkli);
    // connect() supplies the connection name the list reads through; the where clause is built for
    // this engine from the toggles silinenler and sadeceAktarilacaklar.
    m_list.open(m_database.connect(), engine,
                RecordSql::listWhere(engine, t.silinenler, t.sadeceAktarilacaklar));
    // Calling start on a running timer restarts it, so each reopen begins a full interval.
    m_changeCheck.start();
}

void RecordTable::filterToday() {
    // Works on a copy of the current filter so the search and the other column choices survive;
    // only the TARIH choice is replaced by one value, today at midnight, bound the way the engine
    // expects.
    RecordListFilter filter = m_list.filter();
    filter.choices.insert(
        QStringLiteral("TARIH"),
        ColumnChoice{{RecordValues::bindDateTime(m_database.engine(), m_now().date().startOfDay())},
                     false});
    m_list.setFilter(filter);
}

void RecordTable::openRecords() {
    openList();
}

void RecordTable::AlterTable(const QString& table) {
    // The list is closed and opened again so that it reads the table with its new columns, which
    // also passes the schema check in openList.
    m_database.addMissingColumns(table);
    m_list.close();
    openList();
}

void RecordTable::RefreshRecordList() {
    // Closing the list releases the connection, so the reopen connects anew
    // with the connection string as it stands now.
    m_database.disconnect();
    // Disconnecting emits closing, which closes the list, so openList then connects from scratch.
    openList();
}

void RecordTable::disconnect() {
    m_changeCheck.stop();
    m_database.disconnect();
}

RecordListModel::Row RecordTable::record(qint64 id) {
    // Both lookups share one failure prefix; record raises when the row is absent, find returns
    // nullopt.
    return readRecord(id, QStringLiteral("Kimlik kaydı okunamadı: "));
}

std::optional<RecordListModel::Row> RecordTable::find(qint64 id) {
    return readIfAny(id, QStringLiteral("Kimlik kaydı okunamadı: "));
}

RecordListModel::Row RecordTable::readRecord(qint64 id, const QString& failure) {
    std::optional<RecordListModel::Row> row = readIfAny(id, failure);
    if (!row)
        RaiseUserError(failure + QStringLiteral("%1 numaralı kayıt veritabanında yok.").arg(id));
    return *std::move(row);
}

std::optional<RecordListModel::Row> RecordTable::readIfAny(qint64 id, const QString& failure) {
    // The false argument fetches the named connection without opening it; connect() has already
    // opened it.
    QSqlQuery q(QSqlDatabase::database(m_database.connect(), false));
    q.setForwardOnly(true);
    q.prepare(RecordSql::selectByIdStatement());
    q.addBindValue(id);
    if (!q.exec())
        RaiseUserError(failure + RecordErrors::explain(q.lastError()));
    // An absent row is not an error here, so find can tell "no such record" from a failed read.
    if (!q.next())
        return std::nullopt;
    return RecordListModel::rowFromRecord(q.record());
}

// With one caller column the statement gets six binds: the five new-record defaults first, then
// that value, so values must pair with columns by position.
qint64 RecordTable::insert(const QStringList& columns, const QVariantList& values) {
    const RecordEngine engine = m_database.engine();
    const QDateTime now = m_now();
    QStringList all{QStringLiteral("KAYITZAMANI"), QStringLiteral("TARIH"), QStringLiteral("SAAT"),
                    QStringLiteral("SILINDI"), QStringLiteral("AKTARILDI")};
    // A time of day alone is kept on the day date-time values count from.
    QVariantList binds{
        RecordValues::bindDateTime(engine, now),
        RecordValues::bindDateTime(engine, now.date().startOfDay()),
        RecordValues::bindDateTime(engine, QDateTime(QDate(1899, 12, 30), now.time())),
        QVariant(false), QVariant(0)};
    all << columns;
    binds << values;
    qint64 id = -1;
    {
        QSqlQuery q(QSqlDatabase::database(m_database.connect(), false));
        q.setForwardOnly(true);
        if (!q.prepare(RecordSql::insertStatement(engine, all)))
            TKIMLIKPostError(storingError(q.lastError()));
        for (const QVariant& v : binds)
            q.addBindValue(v);
        // The statement returns the new id as its first row; running it without getting that row
        // counts as a failure.
        if (!q.exec() || !q.next())
            TKIMLIKPostError(storingError(q.lastError()));
        id = q.value(0).toLongLong();
        // SQLite commits an INSERT ... RETURNING only when the statement runs
        // to its end, after the returned row: a commit that fails (a full
        // disk) shows only there.
        if (!q.next() && q.lastError().isValid())
            TKIMLIKPostError(storingError(q.lastError()));
    }
    // Uses the default "Kaydedilen kimlik kaydı okunamadı" prefix; reading the row back gives the
    // list the values the database filled in.
    m_list.appendRecord(readRecord(id));
    return id;
}

bool RecordTable::update(qint64 id, qint64 version, const QStringList& columns,
                         const QVariantList& values) {
    bool stored = true;
    // With no columns nothing is written and stored stays true, yet the row is still read again
    // below.
    if (!columns.isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(m_database.connect(), false));
        q.setForwardOnly(true);
        if (!q.prepare(RecordSql::versionedUpdateStatement(columns)))
            TKIMLIKPostError(storingError(q.lastError()));
        for (const QVariant& v : values)
            q.addBindValue(v);
        // The values come first and id and version last, the order the placeholders of
        // versionedUpdateStatement must follow.
        q.addBindValue(id);
        q.addBindValue(version);
        if (!q.exec())
            TKIMLIKPostError(storingError(q.lastError()));
        // The row exists (rows are never removed): no row changed means its
        // stamp moved on.
        stored = q.numRowsAffected() > 0;
    }
    // The row is read back either way, so after a lost race the list shows the other desk's values
    // and stamp.
    m_list.replaceRecord(readRecord(id));
    return stored;
}

void RecordTable::countTransfer(qint64 id) {
    {
        // The inner block destroys the query before the row is read back.
        QSqlQuery q(QSqlDatabase::database(m_database.connect(), false));
        q.prepare(RecordSql::countTransferStatement());
        q.addBindValue(id);
        if (!q.exec())
            TKIMLIKPostError(storingError(q.lastError()));
    }
    m_list.replaceRecord(readRecord(id));
}

qint64 RecordTable::setDeleted(qint64 id, bool deleted) {
    {
        QSqlQuery q(QSqlDatabase::database(m_database.connect(), false));
        q.prepare(RecordSql::setDeletedStatement());
        q.addBindValue(QVariant(deleted));
        q.addBindValue(id);
        if (!q.exec())
            TKIMLIKPostError(storingError(q.lastError()));
    }
    // The new stamp is taken from the versionColumn position of the freshly read row, before the
    // list reloads.
    const qint64 stamp =
        readRecord(id).at(RecordSchema::indexOf(RecordSchema::versionColumn())).toLongLong();
    // The whole list is reloaded rather than one row replaced, since the where clause built from
    // the toggles may now take the record in or leave it out.
    RefreshRecordList();
    return stamp;
}

void RecordTable::TKIMLIKPostError(const QString& error) {
    // A yes reconnects through RefreshRecordList, and any failure there is swallowed; either
    // answer ends in the raise below.
    if (m_interaction.ShowQuestion(error + QStringLiteral(" Close & Open ?"))) {
        try {
            RefreshRecordList();
        } catch (const std::exception&) {
            // The storing error below is the one the clerk needs to see.
        }
    }
    RaiseUserError(error);
}

} // namespace zenotra
