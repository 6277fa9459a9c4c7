/*
 * Wraps one named Qt SQL connection to the hotel database and the guest list's reads and writes on
 * it. open parses the string, checks the engine and the driver, connects and records the engine.
 * That engine later picks the SQL dialect and how dates are bound. Each statement with values goes
 * through prepare, which refuses a closed connection and binds the values in order, and then exec,
 * which turns a failure into a Turkish user error. writeProfile groups its statements in one
 * transaction.
 */
#include "hotel/HotelDatabase.h"

#include "hotel/HotelSql.h"
#include "logging/LogCategories.h"
#include "records/RecordValues.h"
#include "workspace/EException.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zenotra {

namespace {

// Counts the objects made in this process so that each gets its own connection name. fetchAndAdd
// returns the value before the increment, so the first object is "zenotra_hotel_1" and the second
// "zenotra_hotel_2".
QAtomicInt s_connections;

// A bare date becomes midnight of that day before going through bindDateTime for the open engine.
// All other values pass unchanged.
QVariant bindValue(RecordEngine engine, const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime)
        return RecordValues::bindDateTime(engine, value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return RecordValues::bindDateTime(engine, QDateTime(value.toDate(), QTime(0, 0)));
    return value;
}

QString missingColumnText(const QString& column) {
    return QStringLiteral("Otel veritabanının MISAFIR tablosunda \"%1\" adlı bir sütun yok; "
                          "profil yazılmadı.")
        .arg(column);
}

QString statementError(const QSqlQuery& query) {
    return QStringLiteral("Otel veritabanı işlemi yapılamadı: ") + query.lastError().text();
}

} // namespace

HotelDatabase::HotelDatabase()
    : m_name(QStringLiteral("zenotra_hotel_%1").arg(s_connections.fetchAndAddRelaxed(1) + 1)) {}

HotelDatabase::~HotelDatabase() {
    close();
}

bool HotelDatabase::isOpen() const {
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void HotelDatabase::close() {
    if (!QSqlDatabase::contains(m_name))
        return;
    // The temporary handle is destroyed before removeDatabase runs, so no copy of the connection
    // is still alive at that point.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

void HotelDatabase::open(const QString& connectionString) {
    // Closing first frees the name, so the same object can be reopened with another string.
    close();
    if (connectionString.trimmed().isEmpty())
        RaiseUserError(QStringLiteral("Otel veritabanı bağlantısı tanımlanmamış: \"Otel DB "
                                      "Bağlantısı\" ile tanımlayınız."));
    RecordConnection c;
    try {
        c = RecordConnection::parse(connectionString, QString());
    } catch (const EException& e) {
        RaiseUserError(QStringLiteral("Otel veritabanı bağlantı cümlesi okunamadı: ") +
                       e.message());
    }
    if (c.engine == RecordEngine::Sqlite)
        RaiseUserError(QStringLiteral("Otel veritabanı bağlantı cümlesi bir SQL Server ya da "
                                      "PostgreSQL veritabanı göstermelidir."));
    // This check runs before connecting, so a missing driver gets a message that names the package
    // to install.
    if (!QSqlDatabase::isDriverAvailable(c.qtDriver))
        RaiseUserError(
            QStringLiteral("%1 veritabanı sürücüsü (%2) kurulu değil; %3 paketini kurun.")
                .arg(c.engineName(), c.qtDriver,
                     c.engine == RecordEngine::PostgreSql
                         ? QStringLiteral("libqt6sql6-psql")
                         : QStringLiteral("libqt6sql6-odbc ve tdsodbc")));
    QString failure;
    QElapsedTimer clock;
    clock.start();
    {
        // The time-out the string names, 10 seconds unless it names one.
        QSqlDatabase db = c.addDatabase(m_name);
        if (!db.open())
            failure = db.lastError().text();
    }
    // The handle lived only inside the braces above, so removeDatabase finds no copy still in use.
    // m_engine and m_description are set only after a successful open.
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(m_name);
        qCWarning(lcHotel) << "cannot open the hotel database" << c.describe() << ":" << failure;
        // The options end with the time-out in seconds ("connect_timeout=10").
        const int seconds = c.connectOptions.section(u'=', -1).toInt();
        // A failure that took almost the whole time-out counts as no reply. With
        // "connect_timeout=10", a failure at 9500 ms or later gives the time-out message, and a
        // quicker one gives the driver's text. Options without a positive number after their last
        // "=" never take this branch.
        if (seconds > 0 && clock.elapsed() >= seconds * 1000 - 500)
            RaiseUserError(QStringLiteral("Otel veritabanı %1 saniye içinde yanıt vermedi (%2). "
                                          "Sunucu adını ve ağ bağlantısını kontrol ediniz.")
                               .arg(seconds)
                               .arg(c.describe()));
        RaiseUserError(
            QStringLiteral("Otel veritabanına bağlanılamadı (%1): %2").arg(c.describe(), failure));
    }
    m_engine = c.engine;
    m_description = c.describe();
}

QSqlQuery HotelDatabase::prepare(const QString& sql, const QVariantList& binds) {
    if (!isOpen())
        RaiseUserError(QStringLiteral("Otel veritabanı bağlantısı açık değil."));
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        RaiseUserError(statementError(query));
    // Values bind by position, so binds must follow the order of the statement's "?" marks.
    for (const QVariant& value : binds)
        query.addBindValue(bindValue(m_engine, value));
    return query;
}

void HotelDatabase::exec(QSqlQuery& query) {
    if (!query.exec()) {
        qCDebug(lcHotel) << "hotel statement failed:" << query.lastQuery()
                         << query.lastError().text();
        RaiseUserError(statementError(query));
    }
}

QList<GuestRow> HotelDatabase::list(const GuestListFilter& filter) {
    QVariantList binds;
    QSqlQuery q = prepare(HotelSql::listStatement(m_engine, filter, binds), binds);
    exec(q);
    QList<GuestRow> rows;
    while (q.next()) {
        GuestRow r;
        r.odaNo = q.value(0).toString();
        r.ad = q.value(1).toString();
        r.soyad = q.value(2).toString();
        r.sira = q.value(3).toInt();
        r.kno = q.value(4).toLongLong();
        r.durum = q.value(5).toString();
        r.ciTarihi = q.value(6).toDateTime();
        r.coutTarihi = q.value(7).toDateTime();
        r.rezKisiId = q.value(8).toLongLong();
        // A NULL MID leaves mid a null QVariant. Indexes 0 to 9 follow the select list of
        // HotelSql::listStatement, so the two must change together.
        if (!q.value(9).isNull())
            r.mid = q.value(9).toLongLong();
        rows << r;
    }
    return rows;
}

std::optional<QVariantMap> HotelDatabase::profile(qint64 mid) {
    QSqlQuery q = prepare(HotelSql::profileStatement(), {mid});
    exec(q);
    if (!q.next())
        return std::nullopt;
    QVariantMap values;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        values.insert(record.fieldName(i).toUpper(), q.value(i));
    return values;
}

qint64 HotelDatabase::takeProfileNumber() {
    QSqlQuery q = prepare(HotelSql::takeCounterStatement(m_engine), {QStringLiteral("MISAFIR")});
    exec(q);
    if (!q.next())
        RaiseUserError(QStringLiteral("Otel veritabanında SAYACLAR tablosunun MISAFIR satırı yok; "
                                      "yeni misafir numarası alınamadı."));
    return q.value(0).toLongLong();
}

int HotelDatabase::columnSize(const QString& table, const QString& column) {
    QSqlQuery q = prepare(HotelSql::columnSizeStatement(), {table.toUpper(), column.toUpper()});
    exec(q);
    // No matching column, NULL, zero or a negative size all give -1.
    if (!q.next() || q.value(0).isNull())
        return -1;
    const int size = q.value(0).toInt();
    return size > 0 ? size : -1;
}

QHash<QString, QString> HotelDatabase::columns(const QString& table) {
    // The table's own row shape as the driver reports it, resolved by the
    // server's rules for unquoted names (PostgreSQL's small letters included).
    QSqlQuery q = prepare(HotelSql::emptyRowsStatement(table));
    exec(q);
    const QSqlRecord record = q.record();
    QHash<QString, QString> names;
    for (int i = 0; i < record.count(); ++i)
        names.insert(record.fieldName(i).toUpper(), record.fieldName(i));
    return names;
}

QStringList HotelDatabase::schemaProblems(const QList<QPair<QString, QStringList>>& wanted) {
    // A table whose probe fails for any reason is reported as missing, and its columns are not
    // checked. Only the tables that answered go into `tables`, so the counter and program-date
    // checks run only for those.
    QStringList problems;
    QStringList tables;
    for (const auto& [table, names] : wanted) {
        QHash<QString, QString> found;
        try {
            found = columns(table);
        } catch (const EException&) {
            problems << QStringLiteral("Otel veritabanında %1 tablosu yok.").arg(table);
            continue;
        }
        tables << table;
        QStringList missing;
        for (const QString& name : names) {
            if (!found.contains(name.toUpper()))
                missing << name;
        }
        if (!missing.isEmpty())
            problems << QStringLiteral("Otel veritabanının %1 tablosunda şu sütunlar yok: %2.")
                            .arg(table, missing.join(QStringLiteral(", ")));
    }
    if (tables.contains(QStringLiteral("SAYACLAR"))) {
        QSqlQuery q = prepare(HotelSql::counterRowStatement(), {QStringLiteral("MISAFIR")});
        // This runs with the query's own exec rather than exec(), so a failure becomes a problem
        // sentence instead of an exception.
        if (!q.exec() || !q.next())
            problems << QStringLiteral("Otel veritabanının SAYACLAR tablosunda TABLENAME değeri "
                                       "MISAFIR olan satır yok; yeni misafir numarası "
                                       "alınamaz.");
    }
    if (tables.contains(QStringLiteral("PTARIH")) && !programDate().isValid())
        problems << QStringLiteral("Otel veritabanının PTARIH tablosunda program tarihi yok; "
                                   "CheckIn yapılamaz.");
    return problems;
}

void HotelDatabase::widenImageColumns() {
    if (!isOpen())
        RaiseUserError(QStringLiteral("Otel veritabanı bağlantısı açık değil."));
    // Statements without parameters run unprepared: PostgreSQL's driver cannot
    // prepare DDL.
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    // The first failing statement raises; the statements before it have already run.
    for (const QString& sql : HotelSql::widenStatements(m_engine)) {
        if (!q.exec(sql))
            RaiseUserError(statementError(q));
    }
}

// Persons (ALI, CAN) and (AYSE, KAYA) give "ALI CAN / AYSE KAYA", or "CAN ALI / KAYA AYSE" with
// surnameFirst. No persons give an empty text.
QString HotelDatabase::namesText(const QList<QPair<QString, QString>>& persons, bool surnameFirst) {
    QStringList names;
    for (const auto& [ad, soyad] : persons)
        names << (surnameFirst ? soyad + u' ' + ad : ad + u' ' + soyad);
    return names.join(QStringLiteral(" / "));
}

void HotelDatabase::writeProfile(const ProfileWrite& w) {
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen())
        RaiseUserError(QStringLiteral("Otel veritabanı bağlantısı açık değil."));
    if (!db.transaction())
        RaiseUserError(QStringLiteral("Otel veritabanında işlem başlatılamadı: ") +
                       db.lastError().text());
    try {
        // Read inside the transaction. Each given name is matched without letter case and replaced
        // by its stored spelling, so an unknown column raises before any row changes.
        const QHash<QString, QString> stored = columns(QStringLiteral("MISAFIR"));
        QStringList names;
        QVariantList values;
        for (const auto& [column, value] : w.columns) {
            const QString name = stored.value(column.toUpper());
            if (name.isEmpty())
                RaiseUserError(missingColumnText(column));
            names << db.driver()->escapeIdentifier(name, QSqlDriver::FieldName);
            values << value;
        }
        // A new profile binds MID first and then the values in column order. An existing profile
        // binds the values and then MID last. It is skipped when there are no columns, because the
        // SET would be empty.
        if (w.newProfile) {
            QSqlQuery q =
                prepare(HotelSql::insertProfileStatement(names), QVariantList{w.mid} + values);
            exec(q);
        } else if (!names.isEmpty()) {
            QSqlQuery q = prepare(HotelSql::updateProfileStatement(names), values << w.mid);
            exec(q);
        }
        {
            QSqlQuery q =
                prepare(HotelSql::updatePersonStatement(), {w.mid, w.ad, w.soyad, w.rezKisiId});
            exec(q);
        }
        // MADI1 is rebuilt from every person of the reservation after this person's new name is
        // written above. An empty result leaves MADI1 untouched.
        if (w.rewriteNames) {
            QSqlQuery q = prepare(HotelSql::personsStatement(), {w.kno});
            exec(q);
            QList<QPair<QString, QString>> persons;
            while (q.next())
                persons.append({q.value(0).toString(), q.value(1).toString()});
            const QString text = namesText(persons, w.surnameFirst);
            if (!text.isEmpty()) {
                QSqlQuery u = prepare(HotelSql::namesTextStatement(), {text, w.kno});
                exec(u);
            }
        }
        if (!db.commit())
            RaiseUserError(QStringLiteral("Otel veritabanına yazılamadı: ") +
                           db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
}

QDateTime HotelDatabase::programDate() {
    if (!isOpen())
        RaiseUserError(QStringLiteral("Otel veritabanı bağlantısı açık değil."));
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(HotelSql::programDateStatement()))
        RaiseUserError(statementError(q));
    // Only the first PTARIH row is read. No row gives an invalid QDateTime, which schemaProblems
    // reports.
    return q.next() ? q.value(0).toDateTime() : QDateTime();
}

int HotelDatabase::checkIn(qint64 kno) {
    QSqlQuery q =
        prepare(HotelSql::checkInStatement(), {QStringLiteral("I"), kno, QStringLiteral("R")});
    exec(q);
    // Reservations not in "R", or without a room, are not counted. Qt gives -1 when the driver
    // cannot tell the number.
    return q.numRowsAffected();
}

} // namespace zenotra
