// The set-up assistant's hotel page against a PostgreSQL server the test
// starts: what it finds, and what it says when nothing answers.
#include "FakeDesktop.h"
#include "FakeInteraction.h"
#include "HotelSchema.h"
#include "PostgresServer.h"

#include "settings/SecretStore.h"
#include "settings/SettingsStore.h"
#include "setup/SetupAssistant.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

class TestSetupHotel : public QObject {
    Q_OBJECT
private slots:
    void hotelPageFindsTheTables();
};

// Skips without the server binaries, and fails with the server's own message when it cannot start.
void TestSetupHotel::hotelPageFindsTheTables() {
    if (!PostgresServer::available())
        QSKIP("PostgreSQL 15 server binaries are not installed");
    PostgresServer server;
    const QString error = server.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "fixture");
        db.setHostName("127.0.0.1");
        db.setPort(server.port());
        db.setDatabaseName("postgres");
        db.setUserName(PostgresServer::user());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QVERIFY(HotelSchema::reset(db));
        // Dropping PTARIH leaves the other four tables, so the assistant reports exactly one
        // problem.
        HotelSchema::run(db, "DROP TABLE PTARIH");
    }
    QSqlDatabase::removeDatabase("fixture");
    QTemporaryDir dir;
    FakeInteraction clerk;
    // Settings and keys live in the temporary folder, which is removed when the test ends.
    SettingsStore store(dir.path() + u'/', &clerk);
    SecretStore secrets(dir.filePath("keys"));
    FakeDesktop desktop;
    SetupAssistant assistant(store, secrets, desktop);
    HotelConnectionForm hotel;
    hotel.engine = RecordEngine::PostgreSql;
    hotel.server = "127.0.0.1";
    hotel.port = server.port();
    hotel.database = "postgres";
    hotel.user = PostgresServer::user();
    const SetupAssistant::HotelFindings found = assistant.examineHotel(hotel.connectionString());
    QVERIFY2(found.connected, qPrintable(found.result));
    // Compared as an ordered list, so the order in which the tables are reported matters.
    QCOMPARE(found.tables, (QStringList{"RES", "REZKISI", "MISAFIR", "SAYACLAR"}));
    QCOMPARE(found.problems, QStringList{"Otel veritabanında PTARIH tablosu yok."});

    // Nothing listens there: the connection's own message, no tables.
    server.stop();
    // The same connection string now points at a port nobody listens on, so the result text must
    // carry the driver's error.
    const SetupAssistant::HotelFindings closed = assistant.examineHotel(hotel.connectionString());
    QVERIFY(!closed.connected);
    QVERIFY(!closed.result.isEmpty());
    QVERIFY(closed.tables.isEmpty());
}

QTEST_GUILESS_MAIN(TestSetupHotel)
#include "tst_setuphotel.moc"
