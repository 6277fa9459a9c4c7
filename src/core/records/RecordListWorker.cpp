/*
 * Runs record-list jobs on a dedicated WorkerThread, over a Qt SQL connection that this thread
 * alone creates and uses. submit() puts the newest connection and job pair into a single slot
 * under m_mutex, replacing any waiting pair, and posts runNext(). runNext() takes whatever is in
 * the slot, reopens the named connection only when needed, and hands the job either that
 * connection or a null database with the error. m_mutex guards m_next, m_stopped, m_running and
 * m_interrupt; m_connected and the connection itself are touched only on the worker thread.
 */
#include "records/RecordListWorker.h"

#include "logging/LogCategories.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>

namespace zenotra {

namespace {

// Numbers each worker's connection name so two workers never register the same Qt name;
// fetchAndAddOrdered returns the old value, so the first worker gets suffix 0.
QAtomicInt s_workers;

} // namespace

// setup is left out of the comparison (a std::function cannot be compared), so a Connection that
// differs only in setup reuses the open connection without running setup again.
bool RecordListWorker::Connection::sameDatabase(const Connection& other) const {
    return driver == other.driver && databaseName == other.databaseName &&
           hostName == other.hostName && port == other.port && userName == other.userName &&
           password == other.password && connectOptions == other.connectOptions;
}

// setup stays empty here, so a connection built this way yields no interrupt unless the caller
// fills it in.
RecordListWorker::Connection RecordListWorker::Connection::of(const QSqlDatabase& db) {
    Connection c;
    c.driver = db.driverName();
    c.databaseName = db.databaseName();
    c.hostName = db.hostName();
    c.port = db.port();
    c.userName = db.userName();
    c.password = db.password();
    c.connectOptions = db.connectOptions();
    return c;
}

RecordListWorker::RecordListWorker()
    : m_thread(QStringLiteral("RecordList")),
      m_connectionName(
          QStringLiteral("zenotra_records_list_%1").arg(s_workers.fetchAndAddOrdered(1))) {}

RecordListWorker::~RecordListWorker() {
    stop();
}

// Every submit posts its own runNext; when two submits land before the thread runs, the first
// runNext takes the newest job and the second finds the slot empty. After stop() jobs are dropped
// silently.
void RecordListWorker::submit(const Connection& connection, Job job) {
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped)
            return;
        m_next.emplace(connection, std::move(job));
        // Called under the lock, so closeConnection cannot clear m_interrupt between the check and
        // the call.
        if (m_running && m_interrupt)
            m_interrupt();
    }
    m_thread.post([this] { runNext(); });
}

void RecordListWorker::interrupt() {
    QMutexLocker lock(&m_mutex);
    if (m_running && m_interrupt)
        m_interrupt();
}

// m_stopped makes a second call (e.g. the destructor after an explicit stop) return at once;
// closeConnection goes through m_thread because only the worker thread may close its connection,
// and it must run before that thread stops.
void RecordListWorker::stop() {
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
        m_next.reset();
        if (m_running && m_interrupt)
            m_interrupt();
    }
    m_thread.call([this] { closeConnection(); });
    m_thread.stop();
}

void RecordListWorker::closeConnection() {
    {
        QMutexLocker lock(&m_mutex);
        // Cleared first, so no other thread fires the interrupt of a connection that is being
        // removed.
        m_interrupt = nullptr;
    }
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_connected.reset();
}

void RecordListWorker::runNext() {
    std::optional<std::pair<Connection, Job>> work;
    {
        QMutexLocker lock(&m_mutex);
        // Taking the job empties the slot; m_running is true only while there is work to do.
        work.swap(m_next);
        m_running = work.has_value();
    }
    if (!work)
        return; // a newer job already ran in its place
    const Connection& wanted = work->first;
    QString error;
    // Reconnects when nothing is connected, when the parameters differ, or when the old connection
    // has dropped.
    if (!m_connected || !m_connected->sameDatabase(wanted) ||
        !QSqlDatabase::database(m_connectionName, false).isOpen()) {
        closeConnection();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(wanted.driver, m_connectionName);
            db.setDatabaseName(wanted.databaseName);
            if (!wanted.hostName.isEmpty())
                db.setHostName(wanted.hostName);
            if (wanted.port > 0)
                db.setPort(wanted.port);
            if (!wanted.userName.isEmpty())
                db.setUserName(wanted.userName);
            if (!wanted.password.isEmpty())
                db.setPassword(wanted.password);
            db.setConnectOptions(wanted.connectOptions);
            if (db.open()) {
                m_connected = wanted;
                std::function<void()> interrupt;
                // setup runs outside the lock; only the interrupt it returns is published under
                // the mutex.
                if (wanted.setup)
                    interrupt = wanted.setup(m_connectionName);
                QMutexLocker lock(&m_mutex);
                m_interrupt = std::move(interrupt);
            } else {
                error = db.lastError().text();
                qCWarning(lcRecords) << "the list's connection does not open:" << error;
            }
        }
        // A failed open leaves a registered but closed connection; removing it lets the next job
        // call addDatabase afresh.
        if (!m_connected)
            closeConnection();
    }
    // When an existing connection is reused, error stays empty.
    QSqlDatabase db =
        m_connected ? QSqlDatabase::database(m_connectionName, false) : QSqlDatabase();
    work->second(db, error);
    // m_running is cleared only after the job returns, so interrupt() can still reach the
    // statement while it runs.
    QMutexLocker lock(&m_mutex);
    m_running = false;
}

} // namespace zenotra
