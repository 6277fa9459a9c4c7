#pragma once

#include "records/RecordConnection.h"
#include "records/RecordListFilter.h"
#include "records/RecordSchema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zenotra {

// The statements of the record store for each engine. SQLite takes the embedded
// (Jet) side wherever the two syntaxes differ, SQL Server the server side and
// PostgreSQL the server side in its own spelling. Values never appear in these
// texts: every value is bound to a "?" placeholder.
namespace RecordSql {

// "WHERE 1=1 " with the parts of the two list toggles, exactly as appended to
// the record-list query.
QString listWhere(RecordEngine engine, bool silinenlerGorunsun, bool sadeceAktarilacaklar);
// "SELECT * FROM KIMLIK " + listWhere.
QString listQuery(RecordEngine engine, bool silinenlerGorunsun, bool sadeceAktarilacaklar);

// The one-time upgrade that makes AKTARILDI an integer column; empty when the
// engine has nothing to do (SQLite has no column types to change).
QString upgradeStatement(RecordEngine engine);

// Characters a text column gets in the tables this engine's statements create:
// SQL Server keeps the classic sizes, SQLite and PostgreSQL give names and
// addresses room.
int textSize(RecordEngine engine, const RecordColumn& column);
// Column type for AlterTable and CREATE TABLE; empty when the engine cannot add
// such a column to an existing table.
QString columnType(RecordEngine engine, const RecordColumn& column);
QString addColumnStatement(RecordEngine engine, const QString& table, const QString& column,
                           const QString& type);
QString probeStatement(const QString& table);
// KIMLIK with every column, for a database that does not have it yet.
QString createTableStatement(RecordEngine engine);

// INSERT of `columns` that yields the new KIMLIKID as its one result row.
QString insertStatement(RecordEngine engine, const QStringList& columns);
// UPDATE of `columns` of the row whose KIMLIKID is the last bound value.
QString updateStatement(const QStringList& columns);
// UPDATE of `columns` of the row whose KIMLIKID is the next to last bound
// value, only while its change stamp is still the last one; gives the row a
// new stamp above every other. No row changes when another desk changed it
// first.
QString versionedUpdateStatement(const QStringList& columns);
QString selectByIdStatement();
// Sets SILINDI (first bound value) of the row whose KIMLIKID is the second,
// with a new change stamp.
QString setDeletedStatement();
// Empties ONYUZ and ARKAYUZ of the rows whose KIMLIKID is in `ids`; with
// `stamped`, gives them a new change stamp (tables made before stamps have
// no SURUM column).
QString clearImagesStatement(const QString& ids, bool stamped);
// Adds one to AKTARILDI of the row whose KIMLIKID is bound, in the database,
// so that two desks counting at once both count.
QString countTransferStatement();

// What tells a desk cheaply whether KIMLIK changed since it last asked, on
// engines that do not tell it by themselves: SQLite's data_version (changes
// of other connections), elsewhere the row count, the highest record number
// and the highest change stamp. One row; any value that differs means a
// change.
QString changeCheckStatement(RecordEngine engine);
// The notice channel a PostgreSQL server raises on every change of KIMLIK,
// and the trigger that raises it (created where the user may; the function
// first). Empty for the other engines.
QString changeChannel(RecordEngine engine);
QStringList changeNoticeStatements(RecordEngine engine);
// The index that finds the highest change stamp (each save asks for it).
QString versionIndexStatement(RecordEngine engine);
// One row, one count: whether the notice trigger is in place.
QString changeNoticePresentStatement(RecordEngine engine);

// A page of the record list: `where` (from listWhere) plus `extra` conditions,
// ordered by KIMLIKID (descending when `descending`), `limit` rows after
// skipping `offset`.
QString pageStatement(RecordEngine engine, const QString& where, const QString& extra,
                      bool descending, int limit, qint64 offset);
// " ORDER BY KIMLIKID" and the first `count` rows only, in the engine's words.
QString firstRowsById(RecordEngine engine, int count);
// Row count and highest KIMLIKID of the list.
QString countStatement(const QString& where);
// The same in the cheapest words the engine has for the list `where` (from
// listWhere): SQLite counts a list without the pending toggle as every row
// (from its pages, not row by row) less the deleted ones (from the SILINDI
// index), instead of visiting the index entry of each row.
QString countStatement(RecordEngine engine, const QString& where);

// The text of `column` of KIMLIK (of `row`, e.g. "new", when given) as the
// record list shows it (RecordListModel::displayText): a text as stored, a date
// as dd.MM.yyyy with " HH:mm" when it has a time of day, TARIH as the day
// alone, SAAT as the time alone. The search compares this text.
QString shownText(RecordEngine engine, const QString& column, const QString& row = QString());

// " AND (...)" conditions of the list's own filter, to follow listWhere; the
// values it needs are appended to `binds` in order. The search looks in the text
// and date columns of the filter's search columns, as shownText() gives them,
// and compares folded texts (SearchFold): on SQLite through ZENOTRA_CONTAINS when `sqliteFunction`
// says it is installed (else LIKE, which folds ASCII only), on the servers
// through translate(). Empty when the filter is empty.
// With `sqliteIndex` (the search index below exists), a search over indexed
// columns is a lookup in that index: a phrase for three letters or more, the
// index's trigrams that begin with them for one or two.
QString filterCondition(RecordEngine engine, bool sqliteFunction, const RecordListFilter& filter,
                        QVariantList& binds, bool sqliteIndex = false);

// The count of the rows that pass `filter` on the list `where`, when that
// filter is a search the index answers and nothing else, and the list hides
// at most the deleted rows: counted inside the index, less the deleted rows,
// without reading a row of KIMLIK. `binds` gets the values in order; the
// highest KIMLIKID counted is bound last, after them. Empty (binds untouched)
// for any other filter or list.
QString indexCountStatement(RecordEngine engine, const QString& where, bool sqliteIndex,
                            const RecordListFilter& filter, QVariantList& binds);
// For the same filters: the last `limit` rows that pass, highest KIMLIKID
// first, read by walking the index backwards (binds as above).
QString indexLastRowsStatement(RecordEngine engine, const QString& where, bool sqliteIndex,
                               const RecordListFilter& filter, int limit, QVariantList& binds);

// The search index of the embedded engine: a trigram full-text table over the
// folded shownText() of searchIndexColumns() (each between marks that make its
// every letter begin a trigram), keyed by KIMLIKID, kept in step with
// KIMLIK by triggers that need nothing but SQLite itself (so every writer,
// older programs included, keeps it right). The tokenizer folds letter case;
// the triggers fold the Turkish I forms the same way SearchFold does.
QString searchIndexTable();
const QStringList& searchIndexColumns();
// The table and its triggers, in the order they are created; SQLite keeps
// each text as given, so a stored one that differs is out of date.
QStringList searchIndexStatements();
// Fills the freshly created index from the rows KIMLIK already holds.
QString searchIndexFillStatement();
// Names of the index's table, triggers and term list, in the order of the
// statements.
QStringList searchIndexObjects();
// The index's terms (fts5vocab), for searches of one or two letters.
QString searchTermsTable();
// The server's search index (PostgreSQL): the trigram extension, then a GIN
// trigram index per column of searchIndexColumns() over exactly the folded
// text filterCondition() compares, so the search's LIKE finds its rows in the
// index. Empty for the other engines.
QStringList serverSearchIndexStatements(RecordEngine engine);
// Names of those indexes, as the server lists them (lower case).
QStringList serverSearchIndexNames(RecordEngine engine);

// The server process of the connection that runs it, and the statement that
// stops what that process is running (its number bound), from another
// connection of the same user (PostgreSQL; empty for the other engines).
QString serverProcessStatement(RecordEngine engine);
QString cancelStatement(RecordEngine engine);

// The distinct non-empty values of `column` in the list (`where` from
// listWhere), in order; dates newest first.
QString distinctStatement(const QString& where, const QString& column);

} // namespace RecordSql

} // namespace zenotra
