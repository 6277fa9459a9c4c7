#pragma once

#include "hotel/GuestListFilter.h"
#include "hotel/GuestRow.h"
#include "hotel/ProfileWrite.h"
#include "records/RecordConnection.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <optional>

class QSqlQuery;

namespace zenotra {

// The front-office program's hotel database: one connection of its own and the
// operations the guest list performs on it. A Qt SQL connection belongs to the
// thread that opened it, so an object is used from one thread only (the guest
// list's worker; a test's own thread). Every failure raises EException with a
// Turkish text that quotes the database's error.
class HotelDatabase {
public:
    HotelDatabase();
    ~HotelDatabase();
    HotelDatabase(const HotelDatabase&) = delete;
    HotelDatabase& operator=(const HotelDatabase&) = delete;

    // Seconds a connect may take before it is given up, unless the string
    // names its own ("Connect Timeout").
    static constexpr int connectTimeout = 10;

    // Closes any open connection and opens `connectionString` (passwords
    // already revealed): PostgreSQL or SQL Server through ODBC/FreeTDS.
    void open(const QString& connectionString);
    void close();
    bool isOpen() const;
    RecordEngine engine() const { return m_engine; }

    QList<GuestRow> list(const GuestListFilter& filter);
    // Every column of the profile with MID `mid`, names in capitals.
    std::optional<QVariantMap> profile(qint64 mid);
    // The profile counter's number; the counter has advanced past it.
    qint64 takeProfileNumber();
    // Declared characters of a text column; -1 when it has no limit or is unknown.
    int columnSize(const QString& table, const QString& column);
    // The columns of `table` as the database driver records them, by their
    // names in capitals (the key) and as stored (the value).
    QHash<QString, QString> columns(const QString& table);
    void widenImageColumns();
    // What the guest list needs of the database and it lacks, one Turkish
    // sentence each: the tables and `columns` (by table, names in capitals),
    // the counter row "MISAFIR" of SAYACLAR and a row of PTARIH.
    QStringList schemaProblems(const QList<QPair<QString, QStringList>>& columns);
    // The three writes in one transaction: on any failure none is left done.
    // Every profile column must be a column of MISAFIR; it goes into the
    // statement as a quoted identifier, so no name is ever read as SQL.
    void writeProfile(const ProfileWrite& write);
    // "AD SOYAD" or "SOYAD AD" of each person, joined with " / ".
    static QString namesText(const QList<QPair<QString, QString>>& persons, bool surnameFirst);
    QDateTime programDate();
    // The number of reservations set from "R" to "I".
    int checkIn(qint64 kno);

private:
    QSqlQuery prepare(const QString& sql, const QVariantList& binds = {});
    void exec(QSqlQuery& query);

    QString m_name;
    RecordEngine m_engine = RecordEngine::PostgreSql;
    QString m_description;
};

} // namespace zenotra
