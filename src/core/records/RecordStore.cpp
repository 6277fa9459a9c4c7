/*
 * Keeps one named Qt SQL connection to the identity-record database, built from the stored
 * connection string with its secrets revealed and opened lazily by connect(). Nearly every method
 * calls connect() first and uses the name it returns. On connect the engine is recorded, KIMLIK is
 * created if it is missing, and openList() then checks the columns and opens the list model m_list
 * with the WHERE clause the workspace toggles choose. SaveRecord turns the panel's boxes into
 * bound values and updates or inserts a row, then reads it back into the list; ShowRecord does the
 * reverse. m_engine decides how date-times are bound and which statement text RecordSql produces.
 */
#include "records/RecordStore.h"

#include "logging/LogCategories.h"
#include "settings/ShortDate.h"

#include "records/RecordSchema.h"
#include "records/RecordSql.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Gives each store its own connection name; the prefix increment makes the first name end in 1.
int s_connections = 0;

QString sqlError(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    // Gives a fixed text when the driver leaves the error empty, so the message shown is never
    // blank.
    return e.text().isEmpty() ? QStringLiteral("Bilinmeyen veritabanı hatası") : e.text();
}

// Text cut to `size` characters without splitting a surrogate pair.
QString cutToSize(const QString& text, int size) {
    // Example: size 5 over "abcd" plus an emoji plus "x" — the emoji takes positions 4 and 5,
    // position 4 is a high surrogate, so n drops to 4 and "abcd" is returned.
    if (text.size() <= size)
        return text;
    int n = size;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// Where the engine has no date-time type of its own (SQLite) or would shift a
// QDateTime by time zones (PostgreSQL binds it as UTC), the value travels as
// ISO text "yyyy-MM-dd HH:mm:ss.zzz", which both store as a date-time.
QVariant bindDateTime(RecordEngine engine, const QDateTime& value) {
    // SQL Server binds the QDateTime unchanged.
    if (engine == RecordEngine::SqlServer)
        return value;
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace

RecordStore::RecordStore(const SettingsStore& store, const SecretStore& secrets,
                         DocumentWorkspace& workspace, Interaction& interaction,
                         const Settings& settings, Clock now)
    : m_store(store), m_secrets(secrets), m_workspace(workspace), m_interaction(interaction),
      m_settings(settings),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })),
      m_connectionName(QStringLiteral("zenotra_records_%1").arg(++s_connections)) {}

RecordStore::~RecordStore() {
    disconnect();
}

QString RecordStore::connectionString() const {
    return m_store.text(Keys::RecordConnectionString.sectionName(),
                        Keys::RecordConnectionString.keyName(),
                        defaultRecordConnectionString(m_store.programFolder()));
}

RecordConnection RecordStore::connectionInForce() const {
    // Secrets are revealed before parsing, so the parsed connection carries the real password.
    return RecordConnection::parse(m_secrets.revealConnectionString(connectionString()),
                                   m_store.programFolder());
}

bool RecordStore::isConnected() const {
    // contains() is checked first so database() is never asked for a name that is not registered.
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

QString RecordStore::connect() {
    if (isConnected())
        return m_connectionName;
    // A registered but closed connection is removed first, so addDatabase below does not reuse a
    // name that is still registered.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);

    const RecordConnection c = connectionInForce();
    // Checked before opening so the user learns which driver package to install instead of getting
    // an open failure.
    if (!QSqlDatabase::isDriverAvailable(c.qtDriver)) {
        const char* package = c.engine == RecordEngine::Sqlite       ? "libqt6sql6-sqlite"
                              : c.engine == RecordEngine::PostgreSql ? "libqt6sql6-psql"
                                                                     : "libqt6sql6-odbc";
        RaiseUserError(QStringLiteral("%1 veritabanı sürücüsü (%2) kurulu değil; %3 paketini "
                                      "kurun.")
                           .arg(c.engineName(), c.qtDriver, QLatin1String(package)));
    }
    // SQLite creates the database file but not its folder.
    if (c.engine == RecordEngine::Sqlite &&
        !QDir().mkpath(QFileInfo(c.databaseName).absolutePath()))
        RaiseUserError(QStringLiteral("Kimlik veritabanı klasörü oluşturulamadı: ") +
                       QFileInfo(c.databaseName).absolutePath());

    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(c.qtDriver, m_connectionName);
        db.setDatabaseName(c.databaseName);
        if (!c.hostName.isEmpty())
            db.setHostName(c.hostName);
        if (c.port > 0)
            db.setPort(c.port);
        if (!c.userName.isEmpty())
            db.setUserName(c.userName);
        if (!c.password.isEmpty())
            db.setPassword(c.password);
        db.setConnectOptions(c.connectOptions);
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
                    qCWarning(lcRecords) << pragma << "failed:" << sqlError(q);
            }
        }
    }
    // The handle scope above has closed, so the name can be removed; the user error carries the
    // driver's own text.
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(m_connectionName);
        RaiseUserError(QStringLiteral("Kimlik veritabanına bağlanılamadı (%1): %2")
                           .arg(c.describe(), failure));
    }
    // m_engine is set only after a successful open and before ensureTable, whose create statement
    // depends on it; if ensureTable fails, the connection is removed so the next connect starts
    // over, and the exception passes on.
    m_engine = c.engine;
    m_description = c.describe();
    try {
        ensureTable();
    } catch (...) {
        disconnect();
        throw;
    }
    return m_connectionName;
}

void RecordStore::ensureTable() {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    auto hasTable = [&db]() {
        for (const QString& t : db.tables()) {
            // Compared without case because engines report table names in their own case
            // (PostgreSQL folds unquoted names to lower case).
            if (t.compare(RecordSchema::tableName(), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QSqlQuery q(db);
    // Another station may create it at the same moment; only a table still
    // missing afterwards is an error.
    if (!hasTable() && !q.exec(RecordSql::createTableStatement(m_engine)) && !hasTable()) {
        qCWarning(lcRecords) << "cannot create KIMLIK:" << sqlError(q);
        RaiseUserError(QStringLiteral("KIMLIK tablosu oluşturulamadı: ") + sqlError(q));
    }
    // Lets SQLite count and page the default list (deleted rows hidden) from a
    // small index instead of the whole table. Best effort: a read-only file
    // works without it.
    if (m_engine == RecordEngine::Sqlite &&
        !q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS KIMLIK_SILINDI ON KIMLIK (SILINDI)")))
        qCInfo(lcRecords) << "no index on SILINDI:" << sqlError(q);
}

// The list is closed first because it queries through this same connection name; calling this with
// no connection only closes the list.
void RecordStore::disconnect() {
    m_list.close();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Connecting first makes m_engine reflect the connection string in force.
RecordEngine RecordStore::engine() {
    connect();
    return m_engine;
}

void RecordStore::buildConnection() {
    connectionString();
}

void RecordStore::upgradeColumns() {
    const QString name = connect();
    const QString sql = RecordSql::upgradeStatement(m_engine);
    if (sql.isEmpty())
        return; // SQLite keeps whatever a column holds; there is no type to change
    QSqlQuery q(QSqlDatabase::database(name, false));
    if (!q.exec(sql))
        RaiseUserError(QStringLiteral("Kimlik veritabanı güncellenemedi: ") + sqlError(q));
}

// The probe's result record lists the columns actually present; every missing schema column is
// collected so that one error names them all.
void RecordStore::openList() {
    const QString name = connect();
    QStringList missing;
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        if (!q.exec(RecordSql::probeStatement(RecordSchema::tableName())))
            RaiseUserError(QStringLiteral("Kimlik tablosu açılamadı: ") + sqlError(q));
        const QSqlRecord present = q.record();
        for (const RecordColumn& c : RecordSchema::columns()) {
            if (present.indexOf(c.columnName()) < 0)
                missing << c.columnName();
        }
    }
    if (!missing.isEmpty())
        RaiseUserError(QStringLiteral("Kimlik tablosunda eksik alanlar var: ") +
                       missing.join(QStringLiteral(", ")));
    // The WHERE clause follows the toggles for showing deleted rows and showing only rows still to
    // transfer.
    const Toggles& t = m_workspace.toggles();
    m_list.open(name, m_engine,
                RecordSql::listWhere(m_engine, t.silinenler, t.sadeceAktarilacaklar));
}

void RecordStore::openRecords() {
    openList();
}

// Adds each schema column that table lacks. If the probe fails, present stays empty and every
// column is attempted; a column with no type is reported and skipped, while a failed ALTER raises
// an error and stops the rest. The list is reopened so the model sees the new columns.
void RecordStore::AlterTable(const QString& table) {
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
            RaiseUserError(sqlError(q));
    }
    m_list.close();
    openList();
}

// A time of exactly midnight is left off, so a date-only value shows just the date; any other time
// follows as HH:mm:ss.
QString RecordStore::dateTimeText(const QDateTime& value) const {
    if (!value.isValid())
        return QString();
    QString text = ShortDate::text(value.date(), m_settings.dateSeparator);
    if (value.time() != QTime(0, 0))
        text += u' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// A null value gives empty text; unknown columns and other kinds fall back to QVariant::toString.
QString RecordStore::boxText(const QString& column, const QVariant& value) const {
    if (value.isNull())
        return QString();
    const RecordColumn* c = RecordSchema::find(column);
    if (c && c->kind == ColumnKind::DateTime)
        return dateTimeText(value.toDateTime());
    if (c && c->kind == ColumnKind::Boolean)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

// use=false tells SaveRecord to leave the column out. Integers that do not parse become 0 (" 7 "
// gives 7, "12a" gives 0); an unparsable date is left out; a Boolean is true only for trimmed "1"
// or "true" in any case; the auto-increment column is never written.
QVariant RecordStore::panelValue(const QString& column, const QString& text, bool& use) const {
    use = true;
    const RecordColumn* c = RecordSchema::find(column);
    switch (c->kind) {
    case ColumnKind::Text:
        return cutToSize(text, c->size);
    case ColumnKind::Integer: {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    case ColumnKind::DateTime: {
        const QDate date = ShortDate::parse(text, m_settings.dateSeparator);
        if (!date.isValid()) {
            use = false;
            return QVariant();
        }
        return bindDateTime(m_engine, date.startOfDay());
    }
    case ColumnKind::Boolean: {
        const QString t = text.trimmed().toLower();
        return QVariant(t == QLatin1String("1") || t == QLatin1String("true"));
    }
    case ColumnKind::AutoIncrement:
        break;
    }
    use = false;
    return QVariant();
}

// Reading the row back makes the list show what the database stored, including its defaults, the
// cut texts and the new KIMLIKID.
RecordListModel::Row RecordStore::readRecord(qint64 id) {
    QSqlQuery q(QSqlDatabase::database(connect(), false));
    q.setForwardOnly(true);
    q.prepare(RecordSql::selectByIdStatement());
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        RaiseUserError(QStringLiteral("Kaydedilen kimlik kaydı okunamadı: ") + sqlError(q));
    return RecordListModel::rowFromRecord(q.record());
}

void RecordStore::SaveRecord() {
    if (!m_list.isOpen())
        openList();
    FieldPanel& panel = m_workspace.panel();

    // Edits only when the list's current id equals the ID box: current 42 with box "42" updates
    // row 42, while an empty or different box inserts. If currentId throws, the list is refreshed
    // and an insert is made.
    bool edit = false;
    qint64 id = -1;
    try {
        id = m_list.currentId();
        edit = id >= 0 && panel.text(RecordSchema::idBox()) == QString::number(id);
    } catch (const std::exception&) {
        RefreshRecordList();
        edit = false;
    }

    QStringList columns;
    QVariantList values;
    // Empty boxes are skipped, so a save never empties a column; the first box that maps to a
    // column wins, and KIMLIKID is never written.
    for (const FieldBox& box : panel.boxes()) {
        if (box.text.isEmpty())
            continue;
        const QString column = RecordSchema::columnForBox(box.name);
        if (column.isEmpty() || column == RecordSchema::idColumn() || columns.contains(column))
            continue;
        bool use = false;
        const QVariant v = panelValue(column, box.text, use);
        if (!use)
            continue;
        columns << column;
        values << v;
    }

    const QString name = connect();
    QSqlQuery q(QSqlDatabase::database(name, false));
    q.setForwardOnly(true);
    if (edit) {
        // An edit with nothing to write runs no statement but still rereads the row and replaces
        // it in the list.
        if (!columns.isEmpty()) {
            if (!q.prepare(RecordSql::updateStatement(columns)))
                TKIMLIKPostError(sqlError(q));
            for (const QVariant& v : values)
                q.addBindValue(v);
            q.addBindValue(id);
            if (!q.exec())
                TKIMLIKPostError(sqlError(q));
        }
    } else {
        // The fixed columns come first so their binds line up with them: KAYITZAMANI gets the full
        // now, TARIH the day at midnight, SAAT the time of day on the base day, SILINDI false and
        // AKTARILDI 0.
        const QDateTime now = m_now();
        QStringList all{QStringLiteral("KAYITZAMANI"), QStringLiteral("TARIH"),
                        QStringLiteral("SAAT"), QStringLiteral("SILINDI"),
                        QStringLiteral("AKTARILDI")};
        // A time of day alone is kept on the day date-time values count from.
        QVariantList binds{bindDateTime(m_engine, now),
                           bindDateTime(m_engine, now.date().startOfDay()),
                           bindDateTime(m_engine, QDateTime(QDate(1899, 12, 30), now.time())),
                           QVariant(false), QVariant(0)};
        all << columns;
        binds << values;
        if (!q.prepare(RecordSql::insertStatement(m_engine, all)))
            TKIMLIKPostError(sqlError(q));
        for (const QVariant& v : binds)
            q.addBindValue(v);
        // The insert statement returns the new KIMLIKID as its single result row, so next() must
        // succeed before it is read.
        if (!q.exec() || !q.next())
            TKIMLIKPostError(sqlError(q));
        id = q.value(0).toLongLong();
    }
    // Releases the result before readRecord runs another query on the same connection.
    q.finish();

    const RecordListModel::Row row = readRecord(id);
    if (edit)
        m_list.replaceCurrent(row);
    else
        m_list.appendRecord(row);
    // Writing the id into the ID box makes the next save of this panel an update.
    panel.setText(RecordSchema::idBox(), QString::number(id));
}

void RecordStore::ShowRecord() {
    FieldPanel& panel = m_workspace.panel();
    if (m_list.isOpen()) {
        // An empty list has no current record: its boxes show nothing.
        const RecordListModel::Row row = m_list.currentRow() >= 0
                                             ? m_list.currentValues()
                                             : RecordListModel::Row(RecordSchema::columns().size());
        QStringList names;
        for (const FieldBox& box : panel.boxes())
            names << box.name;
        for (const QString& box : names) {
            const QString column = RecordSchema::columnForBox(box);
            const int i = RecordSchema::indexOf(column);
            if (i >= 0)
                panel.setText(box, boxText(column, row.at(i)));
        }
    }
    // Both pictures are cleared first, so a record without images does not keep the previous
    // record's pictures; the box texts are file paths, and an unreadable file leaves its holder
    // empty.
    m_workspace.setImage(ImageHolder::On, QImage());
    m_workspace.setImage(ImageHolder::Arka, QImage());
    const QString front = panel.text(QStringLiteral("EDIT_ONYUZ"));
    const QString back = panel.text(QStringLiteral("EDIT_ARKAYUZ"));
    if (!front.isEmpty()) {
        const QImage image(front);
        if (!image.isNull())
            m_workspace.setImage(ImageHolder::On, image);
    }
    if (!back.isEmpty()) {
        const QImage image(back);
        if (!image.isNull())
            m_workspace.setImage(ImageHolder::Arka, image);
    }
}

int RecordStore::recordCount() const {
    return m_list.rowCount();
}

void RecordStore::ClearPanel() {
    m_workspace.setImage(ImageHolder::On, QImage());
    m_workspace.setImage(ImageHolder::Arka, QImage());
    m_workspace.panel().clearAll();
    m_workspace.setActivePage(SidePage::Front);
    // m_listedCounter, when set, supplies the listed figure; otherwise it equals the record count
    // shown beside it.
    const int listed = m_listedCounter ? m_listedCounter() : m_list.rowCount();
    m_workspace.ShowStatus(QStringLiteral("Seçili Tarayıcı : ") + m_settings.defaultScanner +
                           QStringLiteral(" Çözünürlük : ") +
                           QString::number(m_settings.resolution) +
                           QStringLiteral(" Kayıt Sayısı:") + QString::number(recordCount()) +
                           QStringLiteral(" Listelenen :") + QString::number(listed));
    if (m_focusRecordList)
        m_focusRecordList();
}

void RecordStore::KayitSilveyaGeriAl() {
    if (!m_list.isOpen() || m_list.currentRow() < 0)
        return;
    const RecordListModel::Row row = m_list.currentValues();
    // Reads a value by its position in the schema list.
    auto value = [&row](const char* column) {
        return row.at(RecordSchema::indexOf(QLatin1String(column)));
    };
    const qint64 id = value("KIMLIKID").toLongLong();
    const bool silindi = value("SILINDI").toBool();
    const QString verb = silindi ? QStringLiteral(" Geri Almak ") : QStringLiteral(" Silmek ");
    const QString question = value("ADI").toString() + u' ' + value("SOYADI").toString() +
                             QStringLiteral(" Ait ") + QString::number(id) +
                             QStringLiteral("ID Nolu Kimlik Kaydını ") + verb +
                             QStringLiteral(" İstiyor musunuz ? ");
    if (!m_interaction.ShowQuestion(question))
        return;
    {
        QSqlQuery q(QSqlDatabase::database(connect(), false));
        q.prepare(QStringLiteral("UPDATE KIMLIK SET SILINDI = ? WHERE KIMLIKID = ?"));
        // Flips SILINDI: a deleted record is restored, a live one is marked deleted.
        q.addBindValue(QVariant(!silindi));
        q.addBindValue(id);
        if (!q.exec())
            TKIMLIKPostError(sqlError(q));
    }
    // Refreshing reconnects and reloads the list, so the changed row shows with its new state.
    RefreshRecordList();
}

void RecordStore::RefreshRecordList() {
    // Closing the list releases the connection, so the reopen connects anew
    // with the connection string as it stands now.
    disconnect();
    openList();
}

void RecordStore::TKIMLIKPostError(const QString& error) {
    // On a yes the list is reopened; a failure there is swallowed so that the original error is
    // the one raised, which happens whatever the answer.
    if (m_interaction.ShowQuestion(error + QStringLiteral(" Close & Open ?"))) {
        try {
            RefreshRecordList();
        } catch (const std::exception&) {
            // The storing error below is the one the clerk needs to see.
        }
    }
    RaiseUserError(error);
}

QString RecordStore::summary() {
    try {
        const QString name = connect();
        QSqlQuery q(QSqlDatabase::database(name, false));
        QString text = m_description;
        // The count is appended only when the query succeeds; an EException from connecting
        // becomes the returned text instead of propagating.
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM KIMLIK")) && q.next())
            text += QStringLiteral(" (%1 kayıt)").arg(q.value(0).toLongLong());
        return text;
    } catch (const EException& e) {
        return QStringLiteral("bağlanılamadı: ") + e.message();
    }
}
