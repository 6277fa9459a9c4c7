#pragma once

#include <QString>

class QSqlDatabase;

namespace zenotra {

// The database engines the record store speaks. SQLite is the embedded engine
// (one file next to the program, the place the Jet file had); the two servers
// let several reception stations share one database.
enum class RecordEngine { Sqlite, PostgreSql, SqlServer };

// The engine behind an open connection's Qt driver (QODBC speaks to SQL Server).
RecordEngine engineOfQtDriver(const QString& qtDriver);

// What a record-database connection string asks for, in Qt SQL's terms.
struct RecordConnection {
    RecordEngine engine = RecordEngine::Sqlite;
    QString qtDriver;     // QSQLITE, QPSQL or QODBC
    QString databaseName; // SQLite: the file; PostgreSQL: the database; ODBC: its string
    QString hostName;
    int port = -1;
    QString userName;
    QString password;
    QString connectOptions;

    // The servers take the server side of every statement that differs; SQLite
    // takes the embedded (Jet) side.
    bool serverMode() const { return engine != RecordEngine::Sqlite; }
    QString engineName() const;
    // Engine and database for the clerk, never the password.
    QString describe() const;

    // Reads a connection string (passwords already revealed). A relative SQLite
    // file is taken relative to `programFolder`. Raises EException with a Turkish
    // text for a Jet/Access string and for a driver it does not know.
    static RecordConnection parse(const QString& connectionString, const QString& programFolder);

    // Adds a Qt SQL connection named `connectionName` with these parameters,
    // not yet open.
    QSqlDatabase addDatabase(const QString& connectionName) const;
};

} // namespace zenotra
