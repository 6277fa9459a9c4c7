#pragma once

#include "records/RecordConnection.h"

#include <QString>

namespace zenotra {

class SecretStore;
class SettingsStore;

// The model of "Otel DB Bağlantısı": the parts of the hotel connection the
// clerk types, the connection string they make, and what accepting does.
// Cancelling is simply not calling accept: nothing changes.
struct HotelConnectionForm {
    RecordEngine engine = RecordEngine::SqlServer;
    QString server;
    int port = 0; // 0: the engine's usual port
    QString database;
    QString user;
    QString password;

    // The parts of a stored string (passwords revealed by the caller); an
    // empty or unreadable string gives an empty form.
    static HotelConnectionForm fromConnectionString(const QString& connectionString);
    // "Driver=FreeTDS;Server=…" for SQL Server, "Driver=QPSQL;Host=…" for
    // PostgreSQL; values with ";" or quotes are quoted.
    QString connectionString() const;

    // Writes [Vorsel Otel] "ConnectionStr" with the password sealed; the caller
    // reloads the transfer targets so the run uses it from now on.
    void accept(const SettingsStore& store, const SecretStore& secrets) const;

    // "Bağlantıyı Sına": connects once (at most HotelDatabase::connectTimeout
    // seconds) and returns the Turkish result. Blocks: run it off the window's
    // thread.
    static QString test(const QString& connectionString);
    static QString testSucceededText() {
        return QStringLiteral("Otel veritabanı bağlantısı başarılı.");
    }
};

} // namespace zenotra
