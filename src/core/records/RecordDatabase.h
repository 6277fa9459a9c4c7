#pragma once

#include "records/RecordConnection.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace zenotra {

class Interaction;
class SearchFunctions;
class SecretStore;
class SettingsStore;
struct RecordColumn;

// The connection to the record database and the schema of KIMLIK: connects
// with the connection string in force, creates and upgrades the table, and
// knows how much text each column of the table in force holds.
class RecordDatabase : public QObject {
    Q_OBJECT
public:
    RecordDatabase(const SettingsStore& store, const SecretStore& secrets,
                   Interaction& interaction);
    ~RecordDatabase() override;

    // [Kimlik Veritabani] "Connection String" as stored (read anew each time;
    // its default is written at the first read).
    QString connectionString() const;
    // The stored string with its passwords revealed, parsed. Raises EException.
    RecordConnection connectionInForce() const;
    // Connects when not connected: reads the connection string, opens the
    // database and, on the embedded engine, creates the file and turns on the
    // WAL journal; creates KIMLIK when the database has no such table. Returns
    // the Qt connection name. Raises EException with a Turkish text.
    QString connect();
    bool isConnected() const;
    // Tells the users of the connection (closing) and closes it.
    void disconnect();
    // The engine of the live connection (connects when needed).
    RecordEngine engine();

    // Start-up steps.
    void buildConnection();
    void upgradeColumns();
    // Names of the schema's columns that `table` lacks. Raises EException when
    // the table cannot be read.
    QStringList missingColumns(const QString& table);
    // Adds every column of the schema that `table` lacks (AlterTable's first
    // two steps, with their messages).
    void addMissingColumns(const QString& table);

    // Characters a text column of the table in force holds: the size the
    // server declares for it (an older table keeps its sizes), our own limit
    // where the engine enforces none (SQLite).
    int textRoom(const RecordColumn& column);

    // The backend that installs the list's search function on every SQLite
    // connection (none: the list searches with SQLite's ASCII-only LIKE).
    void setSearchFunctions(SearchFunctions* functions) { m_searchFunctions = functions; }
    // Installs the search function on another connection to the same
    // database, from the thread that owns that connection.
    bool installSearchFunction(const QString& connectionName) const;
    // What stops a statement running on that connection from another thread
    // (SQLite with the search backend: any thread; PostgreSQL: the thread of
    // this database's own connection, which asks the server); empty
    // otherwise. Called from the thread that owns `connectionName`.
    std::function<void()> interrupter(const QString& connectionName) const;
    // Whether the live connection has the search function.
    bool hasSearchFunction() const { return m_hasSearchFunction; }

    // Whether the live connection's database has the list's search index
    // (SQLite; created, or rebuilt when out of date, on connecting). On
    // PostgreSQL the trigram indexes are made on connecting where the user
    // may, and the server uses them by itself.
    bool hasSearchIndex() const { return m_hasSearchIndex; }

    // Whether the live connection hears of other desks' changes by itself
    // (PostgreSQL with the notice trigger): changedElsewhere() then comes
    // without asking; else a desk asks RecordSql::changeCheckStatement().
    bool hasChangeNotice() const { return m_hasChangeNotice; }

    // Engine and database for the summary of `zenotra check`.
    QString summary();

signals:
    // The connection is about to close: queries on it must be finished.
    void closing();
    // Another connection changed KIMLIK (PostgreSQL's notice).
    void changedElsewhere();

private:
    void ensureTable();
    void ensureSearchIndex();
    void ensureServerSearchIndex();
    void ensureVersionIndex();
    void listenForChanges();

    const SettingsStore& m_store;
    const SecretStore& m_secrets;
    Interaction& m_interaction;
    QString m_connectionName;
    RecordEngine m_engine = RecordEngine::Sqlite;
    QString m_description;
    QHash<QString, int> m_declaredSizes; // text columns of the table in force
    SearchFunctions* m_searchFunctions = nullptr;
    bool m_hasSearchFunction = false;
    bool m_hasSearchIndex = false;
    bool m_hasChangeNotice = false;
};

} // namespace zenotra
