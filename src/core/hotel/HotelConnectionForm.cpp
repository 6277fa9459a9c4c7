/*
 * Converts between the hotel connection dialog's fields and a connection string, and stores or
 * tests that string. fromConnectionString lets RecordConnection::parse decide the engine and then
 * reads the other fields by their aliases. connectionString writes the fields back under one fixed
 * set of key names, whatever aliases they were read from. test opens a local HotelDatabase, whose
 * destructor closes it again.
 */
#include "hotel/HotelConnectionForm.h"

#include "hotel/HotelDatabase.h"
#include "settings/ConnectionString.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"

#include <QStringList>

namespace zenotra {

namespace {

// A plain value is returned as it is. Any other value, including one with leading or trailing
// spaces, is wrapped in double quotes with each inner quote doubled: ab"c becomes "ab""c".
QString quoted(const QString& value) {
    // A value in braces would lose them on reading.
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'') &&
        !value.startsWith(u'{') && value.trimmed() == value)
        return value;
    QString v = value;
    v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

// The aliases are tried in the order given, and letter case is ignored. An earlier alias wins over
// a later one whatever their order in the string. The result is empty when no alias appears.
QString part(const QList<QPair<QString, QString>>& parts,
             std::initializer_list<const char*> names) {
    for (const char* name : names) {
        for (const auto& p : parts) {
            if (p.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return p.second;
        }
    }
    return QString();
}

} // namespace

HotelConnectionForm HotelConnectionForm::fromConnectionString(const QString& connectionString) {
    HotelConnectionForm form;
    if (connectionString.trimmed().isEmpty())
        return form;
    // A SQLite string, or one that parse rejects, gives an empty form with the default engine.
    try {
        const RecordConnection c = RecordConnection::parse(connectionString, QString());
        if (c.engine == RecordEngine::Sqlite)
            return form;
        form.engine = c.engine;
    } catch (const EException&) {
        return form;
    }
    const auto parts = connectionStringParts(connectionString);
    QString host = part(parts, {"Host", "Server", "Data Source", "Address", "Addr"});
    // "server,port", as the connection itself reads it; a comma followed by
    // anything but a port belongs to the server's name.
    if (const qsizetype comma = host.lastIndexOf(u','); comma > 0) {
        // "srv,1433" gives server "srv" and port 1433. "a,b" fails toInt, so it stays whole as the
        // server name.
        bool ok = false;
        const int port = host.mid(comma + 1).trimmed().toInt(&ok);
        if (ok && port > 0) {
            form.port = port;
            host = host.left(comma).trimmed();
        }
    }
    form.server = host;
    // A positive Port key overrides a port taken from after the comma.
    if (const int port = part(parts, {"Port"}).toInt(); port > 0)
        form.port = port;
    form.database = part(parts, {"Database", "Initial Catalog", "Dbname"});
    form.user = part(parts, {"User ID", "UID", "User", "Username", "User Name"});
    form.password = part(parts, {"Password", "Pwd"});
    return form;
}

QString HotelConnectionForm::connectionString() const {
    QStringList parts;
    // A server whose name holds a comma takes its port after one more comma:
    // read back, the last comma ends the name.
    const bool portAfterComma = port > 0 && server.contains(u',');
    // Server "a,b" with port 1433 is written "Server=a,b,1433", and fromConnectionString splits it
    // back at the last comma. A server without a comma gets a separate Port key instead.
    const QString where = portAfterComma ? server + u',' + QString::number(port) : server;
    if (engine == RecordEngine::PostgreSql)
        parts << QStringLiteral("Driver=QPSQL") << QStringLiteral("Host=") + quoted(where);
    else
        parts << QStringLiteral("Driver=FreeTDS") << QStringLiteral("Server=") + quoted(where);
    if (port > 0 && !portAfterComma)
        parts << QStringLiteral("Port=") + QString::number(port);
    parts << QStringLiteral("Database=") + quoted(database);
    if (!user.isEmpty())
        parts << QStringLiteral("User ID=") + quoted(user);
    if (!password.isEmpty())
        parts << QStringLiteral("Password=") + quoted(password);
    return parts.join(u';');
}

void HotelConnectionForm::accept(const SettingsStore& store, const SecretStore& secrets) const {
    store.write(Keys::HotelConnectionStr.sectionName(), Keys::HotelConnectionStr.keyName(),
                secrets.protectConnectionString(connectionString()));
}

QString HotelConnectionForm::test(const QString& connectionString) {
    try {
        HotelDatabase db;
        db.open(connectionString);
        return testSucceededText();
    } catch (const EException& e) {
        return e.message();
    }
}

} // namespace zenotra
