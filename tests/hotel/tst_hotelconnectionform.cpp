/*
 * Round-trips stored connection strings through HotelConnectionForm. Each row gives a stored
 * string plus the server and port that parsing must yield. The string the form writes back must
 * then parse to the same engine, server, port, database, user and password.
 */
#include "hotel/HotelConnectionForm.h"

#include "FileBytes.h"

#include <QTest>

using namespace zenotra;

class TestHotelConnectionForm : public QObject {
    Q_OBJECT
private slots:
    void formReadsBackAsFilled_data();
    void formReadsBackAsFilled();
};

void TestHotelConnectionForm::formReadsBackAsFilled_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::newRow("port after the comma")
        << "Driver=FreeTDS;Server=otel-db,1433;Database=FO;User ID=sa;Password=\"a;b\""
        << "otel-db" << 1433;
    // A separate Port part wins over the number after the comma in Host.
    QTest::newRow("port part wins") << "Driver=QPSQL;Host=otel-db,1;Port=5433;Database=fo"
                                    << "otel-db" << 5433;
    // Only the text after the last comma is taken as the port; earlier commas stay in the server
    // name.
    QTest::newRow("comma in the name and a port") << "Driver=QPSQL;Host=a,5,6;Database=fo"
                                                  << "a,5" << 6;
    // The surrounding quotes go but the braces stay in the name; with no port anywhere, the
    // expected port is 0.
    QTest::newRow("name in braces") << "Driver=FreeTDS;Server=\"{db}\";Database=fo"
                                    << "{db}" << 0;
    // Found by fuzzing: the text after the last comma was taken for a port
    // even when it was none, and lost.
    QTest::newRow("comma without a port")
        << QString::fromUtf8(readBytes(ZENOTRA_TEST_DATA "/fuzz/hotelconnection-comma-in-host.txt"))
        << "otel-sunCcu,2unCcu,tabaDse" << 0;
}

void TestHotelConnectionForm::formReadsBackAsFilled() {
    QFETCH(QString, stored);
    QFETCH(QString, server);
    QFETCH(int, port);
    const HotelConnectionForm form = HotelConnectionForm::fromConnectionString(stored);
    QCOMPARE(form.server, server);
    QCOMPARE(form.port, port);
    // The second parse shows that connectionString writes every field back, including a password
    // holding a semicolon and a server holding commas.
    const HotelConnectionForm again =
        HotelConnectionForm::fromConnectionString(form.connectionString());
    QCOMPARE(again.engine, form.engine);
    QCOMPARE(again.server, form.server);
    QCOMPARE(again.port, form.port);
    QCOMPARE(again.database, form.database);
    QCOMPARE(again.user, form.user);
    QCOMPARE(again.password, form.password);
}

QTEST_GUILESS_MAIN(TestHotelConnectionForm)
#include "tst_hotelconnectionform.moc"
