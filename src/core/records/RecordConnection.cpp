/*
 * Turns a record-database connection string into the Qt SQL parameters for one of three engines,
 * and opens nothing itself. Parts splits the string into key/value pairs and looks keys up without
 * regard to case. kindOf sorts the Driver and Provider names into an engine. parse then rejects
 * Jet/Access strings and builds an SQLite file path, PostgreSQL host settings, or a complete ODBC
 * string for SQL Server. describe and addDatabase read the resulting RecordConnection back out, as
 * clerk-facing text or as a registered QSqlDatabase.
 */
#include "records/RecordConnection.h"

#include "settings/ConnectionString.h"
#include "workspace/EException.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

namespace zenotra {

namespace {

class Parts {
public:
    explicit Parts(const QString& text) : m_parts(connectionStringParts(text)) {}

    // Names are tried in the order given, and the first name present anywhere wins over later
    // aliases. With both "Data Source" and "DataSource" set, Data Source is returned. A missing
    // key and an empty value both give an empty string, which is why has exists.
    QString value(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            for (const auto& part : m_parts) {
                if (part.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return part.second;
            }
        }
        return QString();
    }
    // True as soon as any of the names appears, even when its value is empty.
    bool has(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            for (const auto& part : m_parts) {
                if (part.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
        return false;
    }

private:
    QList<QPair<QString, QString>> m_parts;
};

// Jet is recognised only so that parse can refuse it with its own message.
enum class Kind { Unknown, Jet, Sqlite, PostgreSql, SqlServer };

// Qt driver names, ADO/OLE DB provider names and ODBC driver names of each
// engine, compared without regard to case.
Kind kindOf(const QString& name) {
    // Trimmed and lower-cased first, so " QSqlite " matches "qsqlite".
    const QString n = name.trimmed().toLower();
    if (n.isEmpty())
        return Kind::Unknown;
    // Jet is tested before the others, so an Access ODBC driver name never falls through to the
    // SQL Server test for "sql server".
    if (n.contains(QLatin1String("jet.oledb")) || n.contains(QLatin1String("ace.oledb")) ||
        n.contains(QLatin1String("microsoft access driver")))
        return Kind::Jet;
    if (n == QLatin1String("qsqlite") || n.startsWith(QLatin1String("sqlite")) ||
        n.endsWith(QLatin1String("data.sqlite")))
        return Kind::Sqlite;
    if (n == QLatin1String("qpsql") || n.startsWith(QLatin1String("postgres")) ||
        n == QLatin1String("npgsql") || n.startsWith(QLatin1String("pgnp")) ||
        n == QLatin1String("psqlodbc"))
        return Kind::PostgreSql;
    if (n == QLatin1String("qodbc") || n.startsWith(QLatin1String("sqloledb")) ||
        n.startsWith(QLatin1String("sqlncli")) || n.startsWith(QLatin1String("msoledbsql")) ||
        n.contains(QLatin1String("sql server")) || n.contains(QLatin1String("sql native client")) ||
        n == QLatin1String("freetds") || n == QLatin1String("mssql") ||
        n == QLatin1String("sqlserver") || n == QLatin1String("system.data.sqlclient"))
        return Kind::SqlServer;
    return Kind::Unknown;
}

QString jetMessage(const QString& file) {
    return QStringLiteral(
               "Kimlik veritabanı bağlantı cümlesi Windows programının Access (Jet) "
               "veritabanını gösteriyor: %1\nBu dosya bu sistemde açılamaz. Zenotra.Ini "
               "dosyasında [Kimlik Veritabani] \"Connection String\" değerini bir SQLite "
               "dosyasına (örnek: Driver=QSQLITE;Data Source=db/MIRAVKIMLIK.sqlite) ya "
               "da bir PostgreSQL veya SQL Server veritabanına çevirin.")
        .arg(file);
}

// "host,port", "host:port" (not a Windows instance "host\name").
void splitHostPort(const QString& text, QString& host, int& port) {
    // A comma is preferred, and the last comma is used. A colon counts only when there is exactly
    // one, so an IPv6 address keeps its colons. "db1,1433" gives db1 and 1433, and "db1:5432"
    // gives db1 and 5432. When the part after the separator is not a number, host stays whole,
    // though trimmed, and port is untouched.
    host = text.trimmed();
    qsizetype sep = host.lastIndexOf(u',');
    if (sep < 0 && host.count(u':') == 1)
        sep = host.indexOf(u':');
    if (sep < 0)
        return;
    bool ok = false;
    const int p = host.mid(sep + 1).trimmed().toInt(&ok);
    if (ok) {
        port = p;
        host = host.left(sep).trimmed();
    }
}

// ODBC values with ; { } or = are wrapped in braces, a closing brace doubled.
QString odbcValue(const QString& value) {
    // "a;b}" becomes "{a;b}}}". The doubled brace keeps the value from closing early.
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
        !value.contains(u'='))
        return value;
    QString v = value;
    v.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + v + u'}';
}

} // namespace

QString RecordConnection::engineName() const {
    switch (engine) {
    case RecordEngine::Sqlite:
        return QStringLiteral("SQLite");
    case RecordEngine::PostgreSql:
        return QStringLiteral("PostgreSQL");
    case RecordEngine::SqlServer:
        return QStringLiteral("SQL Server");
    }
    // Reached only by an engine value outside the three cases.
    return QString();
}

// Only the engine, server and database are put together, so the password never appears.
QString RecordConnection::describe() const {
    if (engine == RecordEngine::Sqlite)
        return engineName() + QStringLiteral(" ") + databaseName;
    QString where = hostName.isEmpty() ? QStringLiteral("localhost") : hostName;
    if (port > 0)
        where += u':' + QString::number(port);
    QString db = databaseName;
    // For SQL Server, parse leaves hostName and port empty and puts everything in the ODBC string.
    // Server, port and database are therefore read back from it, giving "SQL Server
    // db1:1433/KIMLIK".
    if (engine == RecordEngine::SqlServer) {
        const Parts odbc(databaseName);
        db = odbc.value({"DATABASE"});
        where = odbc.value({"SERVER"});
        if (!odbc.value({"PORT"}).isEmpty())
            where += u':' + odbc.value({"PORT"});
    }
    return engineName() + QStringLiteral(" ") + where + u'/' + db;
}

RecordConnection RecordConnection::parse(const QString& connectionString,
                                         const QString& programFolder) {
    const Parts parts(connectionString);
    const QString driver = parts.value({"Driver"});
    const QString provider = parts.value({"Provider"});
    const QString dataSource = parts.value({"Data Source", "DataSource"});

    Kind kind = Kind::Unknown;
    // A Jet name in either Driver or Provider wins, so a Jet provider is refused even beside a
    // known driver. Otherwise Driver is preferred to Provider. A named but unknown driver is an
    // error. With neither named, Server or Initial Catalog means SQL Server, and Data Source or
    // Database means SQLite.
    if (kindOf(driver) == Kind::Jet || kindOf(provider) == Kind::Jet)
        kind = Kind::Jet;
    else if (kindOf(driver) != Kind::Unknown)
        kind = kindOf(driver);
    else if (kindOf(provider) != Kind::Unknown)
        kind = kindOf(provider);
    else if (!driver.isEmpty() || !provider.isEmpty())
        RaiseUserError(
            QStringLiteral("Kimlik veritabanı bağlantı cümlesindeki veritabanı sürücüsü "
                           "tanınmıyor: %1\nKullanılabilecekler: Driver=QSQLITE (SQLite), "
                           "Driver=QPSQL (PostgreSQL), Driver=FreeTDS (SQL Server).")
                .arg(driver.isEmpty() ? provider : driver));
    else if (parts.has({"Server", "Initial Catalog"}))
        kind = Kind::SqlServer;
    else if (!dataSource.isEmpty() || parts.has({"Database"}))
        kind = Kind::Sqlite;
    else
        RaiseUserError(QStringLiteral("Kimlik veritabanı bağlantı cümlesi boş ya da eksik: "
                                      "veritabanı sürücüsü ve dosyası belirtilmemiş."));

    RecordConnection c;
    if (kind == Kind::Jet)
        RaiseUserError(jetMessage(dataSource));

    if (kind == Kind::Sqlite) {
        QString file = dataSource.isEmpty() ? parts.value({"Database"}) : dataSource;
        if (file.isEmpty())
            RaiseUserError(QStringLiteral("Kimlik veritabanı bağlantı cümlesinde SQLite dosyası "
                                          "(Data Source=) belirtilmemiş."));
        // An .mdb or .accdb file is refused even when no Jet driver is named.
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb"))
            RaiseUserError(jetMessage(file));
        // The folder is prefixed without adding a separator, so programFolder must already end
        // with one. cleanPath then folds away any "./" or "../".
        if (QDir::isRelativePath(file))
            file = programFolder + file;
        c.engine = RecordEngine::Sqlite;
        c.qtDriver = QStringLiteral("QSQLITE");
        c.databaseName = QDir::cleanPath(file);
        // Qt takes this in milliseconds: a locked file is retried for up to 10 seconds before a
        // statement fails.
        c.connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
        return c;
    }

    // For the servers "Data Source" names the host, so it appears among the host aliases here.
    QString host = parts.value({"Host", "Server", "Data Source", "Address", "Addr"});
    int port = -1;
    // host is both input and output. An explicit Port key below overrides a port found here, so
    // "Server=db1,1433;Port=1500" gives 1500.
    splitHostPort(host, host, port);
    bool ok = false;
    const int explicitPort = parts.value({"Port"}).toInt(&ok);
    if (ok)
        port = explicitPort;
    const QString database = parts.value({"Database", "Initial Catalog", "Dbname"});
    const QString user = parts.value({"User ID", "UID", "User", "Username", "User Name"});
    const QString password = parts.value({"Password", "Pwd"});
    // A missing, zero or non-numeric timeout becomes 10 seconds in both server branches.
    const QString timeout = parts.value({"Connect Timeout", "Connection Timeout", "Timeout"});

    if (kind == Kind::PostgreSql) {
        c.engine = RecordEngine::PostgreSql;
        c.qtDriver = QStringLiteral("QPSQL");
        c.databaseName = database;
        c.hostName = host;
        c.port = port;
        c.userName = user;
        c.password = password;
        c.connectOptions =
            QStringLiteral("connect_timeout=") +
            (timeout.toInt() > 0 ? QString::number(timeout.toInt()) : QStringLiteral("10"));
        return c;
    }

    // SQL Server through ODBC; FreeTDS unless a Microsoft ODBC driver is named.
    c.engine = RecordEngine::SqlServer;
    c.qtDriver = QStringLiteral("QODBC");
    QString odbcDriver = QStringLiteral("FreeTDS");
    // Only a driver name containing "ODBC Driver" is passed through. Driver=FreeTDS, Driver=QODBC
    // or a provider name all end up on FreeTDS.
    if (driver.contains(QLatin1String("ODBC Driver"), Qt::CaseInsensitive))
        odbcDriver = driver;
    QStringList odbc;
    // The driver name is braced as given and not run through odbcValue. Host, database, user and
    // password are.
    odbc << QStringLiteral("DRIVER={%1}").arg(odbcDriver)
         << QStringLiteral("SERVER=") +
                odbcValue(host.isEmpty() ? QStringLiteral("localhost") : host);
    if (port > 0)
        odbc << QStringLiteral("PORT=") + QString::number(port);
    if (!database.isEmpty())
        odbc << QStringLiteral("DATABASE=") + odbcValue(database);
    if (!user.isEmpty())
        odbc << QStringLiteral("UID=") + odbcValue(user);
    if (!password.isEmpty())
        odbc << QStringLiteral("PWD=") + odbcValue(password);
    // The protocol version and character set are added only for FreeTDS, the driver this branch
    // names itself.
    if (odbcDriver == QLatin1String("FreeTDS"))
        odbc << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    // User and password travel inside the ODBC text, escaped; Qt would append
    // them unescaped.
    c.databaseName = odbc.join(u';');
    c.connectOptions =
        QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") +
        (timeout.toInt() > 0 ? QString::number(timeout.toInt()) : QStringLiteral("10"));
    return c;
}

// Empty host, user and password and a non-positive port are not set, leaving the driver's
// defaults. A SQL Server connection therefore gets only its ODBC string and options.
QSqlDatabase RecordConnection::addDatabase(const QString& connectionName) const {
    QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, connectionName);
    db.setDatabaseName(databaseName);
    if (!hostName.isEmpty())
        db.setHostName(hostName);
    if (port > 0)
        db.setPort(port);
    if (!userName.isEmpty())
        db.setUserName(userName);
    if (!password.isEmpty())
        db.setPassword(password);
    db.setConnectOptions(connectOptions);
    return db;
}

// Any name other than QODBC and QPSQL, an empty one included, counts as SQLite.
RecordEngine engineOfQtDriver(const QString& qtDriver) {
    if (qtDriver == QLatin1String("QODBC"))
        return RecordEngine::SqlServer;
    if (qtDriver == QLatin1String("QPSQL"))
        return RecordEngine::PostgreSql;
    return RecordEngine::Sqlite;
}

} // namespace zenotra
