#include "records/RecordDatabase.h"

#include "logging/LogCategories.h"
#include "platform/FileSystem.h"

#include "records/RecordErrors.h"
#include "records/RecordSchema.h"
#include "records/RecordSql.h"
#include "records/SearchFunctions.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zenotra {

namespace {

// SQLite keeps its journal files beside the database: a folder this user
// cannot write in, or a full disk, keeps it from creating the file or
// changing it, and SQLite says only "unable to open database file" or "disk
// I/O error".
void raiseIfFolderUnwritable(const QString& databaseFile) {
    const QString folder = QFileInfo(databaseFile).absolutePath();
    if (const QString full = FileSystem::writeFailure(folder, QString()); !full.isEmpty())
        RaiseUserError(QStringLiteral("Kimlik veritabanına yazılamıyor: %1.").arg(full));
    if (FileSystem::isWritableFolder(folder))
        return;
    RaiseUserError(QStringLiteral("Kimlik veritabanına yazılamıyor: %1 klasörüne bu kullanıcı "
                                  "yazamıyor (salt okunur). Klasöre yazma izni verin ya da "
                                  "Zenotra'yı yazabildiği bir program klasöründe başlatın.")
                       .arg(QDir::toNativeSeparators(folder)));
}

int s_connections = 0;

} // namespace

RecordDatabase::RecordDatabase(const SettingsStore& store, const SecretStore& secrets,
                               Interaction& interaction)
    : m_store(store), m_secrets(secrets), m_interaction(interaction),
      m_connectionName(QStringLiteral("zenotra_records_%1").arg(++s_connections)) {}

RecordDatabase::~RecordDatabase() {
    disconnect();
}

QString RecordDatabase::connectionString() const {
    return m_store.text(Keys::RecordConnectionString.sectionName(),
                        Keys::RecordConnectionString.keyName(), defaultRecordConnectionString());
}

RecordConnection RecordDatabase::connectionInForce() const {
    return RecordConnection::parse(m_secrets.revealConnectionString(connectionString()),
                                   m_store.programFolder());
}

bool RecordDatabase::isConnected() const {
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

QString RecordDatabase::connect() {
    if (isConnected())
        return m_connectionName;
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);

    const RecordConnection c = connectionInForce();
    if (!QSqlDatabase::isDriverAvailable(c.qtDriver)) {
        const char* package = c.engine == RecordEngine::Sqlite       ? "libqt6sql6-sqlite"
                              : c.engine == RecordEngine::PostgreSql ? "libqt6sql6-psql"
                                                                     : "libqt6sql6-odbc";
        RaiseUserError(QStringLiteral("%1 veritabanı sürücüsü (%2) kurulu değil; %3 paketini "
                                      "kurun.")
                           .arg(c.engineName(), c.qtDriver, QLatin1String(package)));
    }
    if (c.engine == RecordEngine::Sqlite &&
        !QDir().mkpath(QFileInfo(c.databaseName).absolutePath()))
        RaiseUserError(QStringLiteral("Kimlik veritabanı klasörü oluşturulamadı: ") +
                       QFileInfo(c.databaseName).absolutePath());

    // SQLite cannot say why it cannot make the file.
    if (c.engine == RecordEngine::Sqlite && !QFileInfo::exists(c.databaseName))
        raiseIfFolderUnwritable(c.databaseName);

    QString failure;
    {
        QSqlDatabase db = c.addDatabase(m_connectionName);
        if (!db.open()) {
            failure = db.lastError().text();
            qCWarning(lcRecords) << "cannot open" << c.describe() << ":" << failure;
        } else if (c.engine == RecordEngine::Sqlite) {
            // WAL lets one station read while another writes; FULL makes every
            // stored record survive a crash of the program or the machine.
            QSqlQuery q(db);
            for (const QString& pragma : {QStringLiteral("PRAGMA journal_mode=WAL"),
                                          QStringLiteral("PRAGMA synchronous=FULL")}) {
                if (!q.exec(pragma))
                    qCWarning(lcRecords) << pragma << "failed:" << q.lastError().text();
            }
        }
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(m_connectionName);
        RaiseUserError(QStringLiteral("Kimlik veritabanına bağlanılamadı (%1): %2")
                           .arg(c.describe(), failure));
    }
    m_engine = c.engine;
    m_description = c.describe();
    m_hasSearchFunction = c.engine == RecordEngine::Sqlite && m_searchFunctions &&
                          m_searchFunctions->install(m_connectionName);
    m_declaredSizes.clear();
    m_hasSearchIndex = false;
    m_hasChangeNotice = false;
    try {
        ensureTable();
        listenForChanges();
    } catch (...) {
        disconnect();
        throw;
    }
    return m_connectionName;
}

void RecordDatabase::ensureTable() {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    auto hasTable = [&db]() {
        for (const QString& t : db.tables()) {
            if (t.compare(RecordSchema::tableName(), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QSqlQuery q(db);
    // Another station may create it at the same moment; only a table still
    // missing afterwards is an error.
    if (!hasTable() && !q.exec(RecordSql::createTableStatement(m_engine)) && !hasTable()) {
        qCWarning(lcRecords) << "cannot create KIMLIK:" << q.lastError().text();
        if (m_engine == RecordEngine::Sqlite)
            raiseIfFolderUnwritable(db.databaseName());
        RaiseUserError(QStringLiteral("KIMLIK tablosu oluşturulamadı: ") +
                       RecordErrors::explain(q.lastError()));
    }
    ensureVersionIndex();
    if (m_engine == RecordEngine::PostgreSql)
        ensureServerSearchIndex();
    // Lets SQLite count and page the default list (deleted rows hidden) from a
    // small index instead of the whole table. Best effort: a read-only file
    // works without it.
    if (m_engine != RecordEngine::Sqlite)
        return;
    if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS KIMLIK_SILINDI ON KIMLIK (SILINDI)")))
        qCInfo(lcRecords) << "no index on SILINDI:" << q.lastError().text();
    // The list starts on the day's records: the day filter reads them from here.
    if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS KIMLIK_TARIH ON KIMLIK (TARIH)")))
        qCInfo(lcRecords) << "no index on TARIH:" << q.lastError().text();
    ensureSearchIndex();
}

void RecordDatabase::ensureVersionIndex() {
    // Best effort: a table without the change stamp gets it from the upgrade
    // (which comes back here), a user without the right saves without it.
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.exec(RecordSql::versionIndexStatement(m_engine)))
        qCInfo(lcRecords) << "no index on the change stamp:" << q.lastError().text();
}

void RecordDatabase::listenForChanges() {
    const QString channel = RecordSql::changeChannel(m_engine);
    if (channel.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery q(db);
    auto present = [&] {
        return q.exec(RecordSql::changeNoticePresentStatement(m_engine)) && q.next() &&
               q.value(0).toInt() > 0;
    };
    if (!present()) {
        // Another desk may create it at the same moment; only a trigger still
        // missing afterwards leaves this desk asking instead.
        for (const QString& sql : RecordSql::changeNoticeStatements(m_engine)) {
            if (!q.exec(sql)) {
                qCInfo(lcRecords) << "no change notice:" << q.lastError().text();
                break;
            }
        }
        if (!present())
            return;
    }
    QSqlDriver* driver = db.driver();
    if (!driver->subscribeToNotification(channel)) {
        qCInfo(lcRecords) << "cannot listen for changes:" << driver->lastError().text();
        return;
    }
    // The driver goes with the connection, and the connection with it.
    QObject::connect(
        driver, &QSqlDriver::notification, this,
        [this](const QString&, QSqlDriver::NotificationSource source, const QVariant&) {
            if (source != QSqlDriver::SelfSource)
                emit changedElsewhere();
        });
    m_hasChangeNotice = true;
}

void RecordDatabase::ensureSearchIndex() {
    m_hasSearchIndex = false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery q(db);
    const QStringList names = RecordSql::searchIndexObjects();
    const QStringList statements = RecordSql::searchIndexStatements();
    auto upToDate = [&] {
        for (int i = 0; i < names.size(); ++i) {
            q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"));
            q.addBindValue(names.at(i));
            if (!q.exec() || !q.next() || q.value(0).toString() != statements.at(i))
                return false;
        }
        return true;
    };
    if (upToDate()) {
        m_hasSearchIndex = true;
        return;
    }
    // Built in one transaction that holds off other writers, so no row is
    // stored between the fill and the triggers; another station that got
    // there first leaves nothing to do.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        qCInfo(lcRecords) << "no search index:" << q.lastError().text();
        return;
    }
    bool ok = true;
    if (!upToDate()) {
        QStringList work;
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            const bool table = statements.at(i).startsWith(QLatin1String("CREATE VIRTUAL TABLE"));
            work << (table ? QStringLiteral("DROP TABLE IF EXISTS ")
                           : QStringLiteral("DROP TRIGGER IF EXISTS ")) +
                        names.at(i);
        }
        work << statements << RecordSql::searchIndexFillStatement();
        for (const QString& sql : std::as_const(work)) {
            if (!q.exec(sql)) {
                qCWarning(lcRecords) << "cannot build the search index:" << q.lastError().text();
                ok = false;
                break;
            }
        }
        // Worth telling only for a database that held rows before.
        if (ok && q.numRowsAffected() > 0)
            qCInfo(lcRecords) << "search index built over" << q.numRowsAffected() << "rows";
    }
    if (ok && q.exec(QStringLiteral("COMMIT"))) {
        m_hasSearchIndex = true;
        return;
    }
    q.exec(QStringLiteral("ROLLBACK"));
}

void RecordDatabase::ensureServerSearchIndex() {
    const QStringList names = RecordSql::serverSearchIndexNames(m_engine);
    if (names.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery q(db);
    // The names are ours, plain lower-case words.
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ('%1')")
                   .arg(names.join(QStringLiteral("', '")))) &&
        q.next() && q.value(0).toInt() == names.size())
        return;
    // Best effort: a user who may not add the extension or the indexes
    // searches row by row, as before. Another station may build them at the
    // same moment; "IF NOT EXISTS" leaves the second one nothing to do.
    for (const QString& sql : RecordSql::serverSearchIndexStatements(m_engine)) {
        if (!q.exec(sql)) {
            qCInfo(lcRecords) << "no trigram search index:" << q.lastError().text();
            return;
        }
    }
    qCInfo(lcRecords) << "trigram search index built";
}

bool RecordDatabase::installSearchFunction(const QString& connectionName) const {
    return m_hasSearchFunction && m_searchFunctions && m_searchFunctions->install(connectionName);
}

std::function<void()> RecordDatabase::interrupter(const QString& connectionName) const {
    if (m_engine == RecordEngine::PostgreSql) {
        // The server stops a statement when asked from another connection of
        // the same user: this one's, which belongs to the thread that asks.
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        if (!q.exec(RecordSql::serverProcessStatement(m_engine)) || !q.next())
            return {};
        const qint64 process = q.value(0).toLongLong();
        const QString own = m_connectionName;
        const RecordEngine engine = m_engine;
        return [own, engine, process] {
            QSqlDatabase db = QSqlDatabase::database(own, false);
            if (!db.isOpen())
                return;
            QSqlQuery cancel(db);
            cancel.prepare(RecordSql::cancelStatement(engine));
            cancel.addBindValue(process);
            if (!cancel.exec())
                qCInfo(lcRecords) << "cannot stop the list's search:" << cancel.lastError().text();
        };
    }
    if (m_engine != RecordEngine::Sqlite || !m_searchFunctions)
        return {};
    return m_searchFunctions->interrupter(connectionName);
}

void RecordDatabase::disconnect() {
    emit closing();
    m_hasChangeNotice = false;
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

RecordEngine RecordDatabase::engine() {
    connect();
    return m_engine;
}

void RecordDatabase::buildConnection() {
    connectionString();
}

void RecordDatabase::upgradeColumns() {
    const QString name = connect();
    const QString sql = RecordSql::upgradeStatement(m_engine);
    if (sql.isEmpty())
        return; // SQLite keeps whatever a column holds; there is no type to change
    QSqlQuery q(QSqlDatabase::database(name, false));
    if (!q.exec(sql))
        RaiseUserError(QStringLiteral("Kimlik veritabanı güncellenemedi: ") +
                       RecordErrors::explain(q.lastError()));
}

QStringList RecordDatabase::missingColumns(const QString& table) {
    const QString name = connect();
    QSqlQuery q(QSqlDatabase::database(name, false));
    if (!q.exec(RecordSql::probeStatement(table)))
        RaiseUserError(QStringLiteral("Kimlik tablosu açılamadı: ") +
                       RecordErrors::explain(q.lastError()));
    const QSqlRecord present = q.record();
    QStringList missing;
    for (const RecordColumn& c : RecordSchema::columns()) {
        const int i = present.indexOf(c.columnName());
        if (i < 0)
            missing << c.columnName();
        else if (c.kind == ColumnKind::Text && present.field(i).length() > 0)
            m_declaredSizes.insert(c.columnName(), present.field(i).length());
    }
    return missing;
}

void RecordDatabase::addMissingColumns(const QString& table) {
    const QString name = connect();
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QSqlRecord present;
    {
        QSqlQuery probe(db);
        if (probe.exec(RecordSql::probeStatement(table)))
            present = probe.record();
        else
            m_interaction.showMessage(QStringLiteral("Alter table yapılamadı !"));
    }
    for (const RecordColumn& c : RecordSchema::columns()) {
        if (present.indexOf(c.columnName()) >= 0)
            continue;
        const QString type = RecordSql::columnType(m_engine, c);
        if (type.isEmpty()) {
            m_interaction.showMessage(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :") +
                                      c.columnName());
            continue;
        }
        QSqlQuery q(db);
        if (!q.exec(RecordSql::addColumnStatement(m_engine, table, c.columnName(), type)))
            RaiseUserError(RecordErrors::explain(q.lastError()));
    }
    ensureVersionIndex();
}

int RecordDatabase::textRoom(const RecordColumn& column) {
    connect();
    // SQLite stores any length; the limit there is ours alone.
    if (m_engine == RecordEngine::Sqlite)
        return RecordSql::textSize(m_engine, column);
    if (m_declaredSizes.isEmpty())
        missingColumns(RecordSchema::tableName());
    return m_declaredSizes.value(column.columnName(), RecordSql::textSize(m_engine, column));
}

QString RecordDatabase::summary() {
    try {
        const QString name = connect();
        QSqlQuery q(QSqlDatabase::database(name, false));
        QString text = m_description;
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM KIMLIK")) && q.next())
            text += QStringLiteral(" (%1 kayıt)").arg(q.value(0).toLongLong());
        return text;
    } catch (const EException& e) {
        return QStringLiteral("bağlanılamadı: ") + e.message();
    }
}

} // namespace zenotra
