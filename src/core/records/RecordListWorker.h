#pragma once

#include "workspace/WorkerThread.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QSqlDatabase;

namespace zenotra {

// Runs the record list's queries on a thread of its own, over a connection of
// its own (Qt SQL connections belong to one thread), so the window keeps
// painting and taking keys while a search counts. Only the newest job runs: a
// job submitted while another waits replaces it; one already running is
// interrupted where the connection allows (its statement fails), else it
// finishes, and its owner drops the stale answer.
class RecordListWorker {
public:
    // What the worker connects to: the parameters of the list's own
    // connection, and `setup`, run in the worker's thread on each new
    // connection (the search function of the embedded engine).
    struct Connection {
        QString driver;
        QString databaseName;
        QString hostName;
        int port = -1;
        QString userName;
        QString password;
        QString connectOptions;
        // Returns what interrupts the connection's statement from another
        // thread (may be empty).
        std::function<std::function<void()>(const QString& connectionName)> setup;

        bool sameDatabase(const Connection& other) const;
        static Connection of(const QSqlDatabase& db);
    };
    // Runs in the worker's thread; a null database when it cannot connect.
    using Job = std::function<void(QSqlDatabase& db, const QString& connectError)>;

    RecordListWorker();
    ~RecordListWorker();
    RecordListWorker(const RecordListWorker&) = delete;
    RecordListWorker& operator=(const RecordListWorker&) = delete;

    // Callable from any thread.
    void submit(const Connection& connection, Job job);
    // Interrupts the running job, if the connection allows; callable from
    // any thread.
    void interrupt();
    // Waits for a running job and closes the connection; the worker takes
    // no more jobs afterwards.
    void stop();

private:
    void runNext();
    void closeConnection();

    WorkerThread m_thread;
    QMutex m_mutex;
    std::optional<std::pair<Connection, Job>> m_next;
    bool m_stopped = false;
    bool m_running = false;
    std::function<void()> m_interrupt; // of the open connection
    // Owned by the worker's thread.
    QString m_connectionName;
    std::optional<Connection> m_connected;
};

} // namespace zenotra
