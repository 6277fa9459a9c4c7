#pragma once

#include "hotel/GuestListFilter.h"
#include "records/RecordConnection.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zenotra {

// The statements on the front-office program's hotel database, for SQL Server
// (its own engine) and PostgreSQL. No value is ever part of a statement's text:
// each one is bound to a "?" placeholder in the order the statement names it.
namespace HotelSql {

// The escape character of every LIKE prefix.
inline constexpr char16_t likeEscape = u'!';
// `text` as a LIKE pattern that matches the texts beginning with it: "%", "_",
// "[" (special to SQL Server) and the escape character match only themselves.
QString likePrefix(const QString& text);

// The guest list of the filter, ordered by room, name and surname; the values
// are appended to `binds`. Columns: ODANO, AD, SOYAD, SIRA, KNO, DURUM,
// CITARIHI, COUTTARIHI, REZKISIID, MID.
QString listStatement(RecordEngine engine, const GuestListFilter& filter, QVariantList& binds);

// Every column of the profile whose MID is bound.
QString profileStatement();
// No row of `table` (one of the fixed table names above), with its columns.
QString emptyRowsStatement(const QString& table);
// Advances the counter row whose TABLENAME is bound by one and returns, as its
// one result row, the number it held before (an empty counter counts as 0) in
// one statement, so no two stations can take the same number.
QString takeCounterStatement(RecordEngine engine);
// The counter row whose TABLENAME is bound, read without changing it.
QString counterRowStatement();
// The declared characters of the column whose table and column names are
// bound; NULL or -1 for a column without a limit.
QString columnSizeStatement();
// The two statements that widen KIMLIKON and KIMLIKARKA to 250 characters.
QStringList widenStatements(RecordEngine engine);
// A new profile: MID first, then `columns`.
QString insertProfileStatement(const QStringList& columns);
// `columns` of the profile whose MID is bound last.
QString updateProfileStatement(const QStringList& columns);
// MID, AD and SOYAD of the reservation person whose REZKISIID is bound last.
QString updatePersonStatement();
// AD and SOYAD of the persons of the reservation whose KNO is bound.
QString personsStatement();
// MADI1 (first value) of the reservation whose KNO is the second value.
QString namesTextStatement();
QString programDateStatement();
// Binds: the new status, the KNO, the status required before.
QString checkInStatement();

} // namespace HotelSql

} // namespace zenotra
