// Prints, on a local PostgreSQL server it starts, the time to list a day's
// arrivals from 100,000 reservations and the time of one profile transfer
// (questions answered at once), each beside its aim.
#include "BenchFigures.h"
#include "FakeInteraction.h"
#include "HotelSchema.h"
#include "PostgresServer.h"

#include "hotel/HotelDatabase.h"
#include "hotel/ProfileTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace zenotra;

namespace {

// Number of reservation rows generated, and also of guest rows, since both inserts count n from 1
// to this value; KNO therefore runs from 1 to 100000 in each table.
constexpr int kReservations = 100000;
// Arrival dates cycle over this many days, so each day holds about 100000 / 365 ≈ 274
// reservations, about a third of them with status 'I' because n % 3 == 0 chooses it.
constexpr int kDays = 365;
// Must be the same day as DATE '2026-01-01' in fill's SQL, or the filters below ask for days that
// have no rows.
const QDate kFirstDay(2026, 1, 1);

// Room is 100 + n % 400 and departure is three days after arrival; for example n = 366 gives room
// 466, arrival 2026-01-02 (366 % 365 = 1) and status 'I' (366 % 3 = 0).
void fill(const QSqlDatabase& db) {
    // generate_series keeps the 100,000 rows on the server's side.
    HotelSchema::run(
        db, QStringLiteral(
                "INSERT INTO RES (KNO, ODANO, DURUM, CITARIHI, COUTTARIHI) "
                "SELECT n, (100 + n % 400)::text, CASE WHEN n % 3 = 0 THEN 'I' ELSE 'R' END, "
                "DATE '2026-01-01' + (n % %1), DATE '2026-01-01' + (n % %1) + 3 "
                "FROM generate_series(1, %2) AS n")
                .arg(kDays)
                .arg(kReservations));
    // One guest per reservation, SIRA 1, joined to RES by the same KNO, with names built from n.
    HotelSchema::run(
        db, QStringLiteral("INSERT INTO REZKISI (KNO, SIRA, AD, SOYAD) "
                           "SELECT n, 1, 'AD' || n, 'SOYAD' || n FROM generate_series(1, %1) AS n")
                .arg(kReservations));
    // Refreshes PostgreSQL's planner statistics after the bulk load, so the timed queries are
    // planned for the real row counts.
    HotelSchema::run(db, QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A missing server ends with exit code 0, so a machine without PostgreSQL does not report a
    // failure.
    if (!PostgresServer::available()) {
        std::printf("PostgreSQL 15 is not installed; nothing measured.\n");
        return 0;
    }
    PostgresServer server;
    const QString error = server.start();
    if (!error.isEmpty()) {
        std::printf("PostgreSQL did not start: %s\n", qPrintable(error));
        return 1;
    }
    {
        // The handle lives only inside this block, so no copy is left open when removeDatabase
        // drops the "fill" connection below.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fill"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(server.port());
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(PostgresServer::user());
        if (!db.open() || !HotelSchema::reset(db)) {
            std::printf("cannot prepare the hotel schema\n");
            return 1;
        }
        fill(db);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));

    // The code under test opens its own connection from the server's connection string, apart from
    // the fill connection.
    HotelDatabase hotel;
    hotel.open(server.connectionString());
    QList<double> listing;
    int listed = 0;
    // Arrival day is i * 7 % 365, that is days 0, 7, …, 343 for i = 0 … 49, so each run asks for a
    // different date; listed keeps only the last run's row count.
    for (int i = 0; i < 50; ++i) {
        GuestListFilter filter;
        filter.arrival = kFirstDay.addDays(i * 7 % kDays);
        filter.status = QStringLiteral("R");
        QElapsedTimer t;
        t.start();
        listed = int(hotel.list(filter).size());
        listing << t.nsecsElapsed() / 1e6;
    }
    std::printf("Listing a day's arrivals of %d reservations (%d rows): median %.2f ms, "
                "p95 %.2f ms (aim <= 100 ms)\n",
                kReservations, listed, percentile(listing, 0.5), percentile(listing, 0.95));

    FakeInteraction clerk;
    // The same scanned identity is passed to every transfer; the birth date is a QDateTime at
    // midnight.
    const QVariantMap identity{{"ADI", "AYŞE"},
                               {"SOYADI", "YILMAZ"},
                               {"SERINO", "A12B34567"},
                               {"NKO_IL", "İZMİR"},
                               {"NKO_ILCE", "KONAK"},
                               {"ONYUZ", "/arsiv/on.jpg"},
                               {"DOGUMTARIHI", QDateTime(QDate(1980, 2, 1), QTime(0, 0))}};
    QList<double> transfers;
    // No status is set here, so the day's reservations of both statuses are listed and up to 100
    // of them are transferred.
    GuestListFilter day;
    day.arrival = kFirstDay.addDays(10);
    const QList<GuestRow> rows = hotel.list(day);
    for (int i = 0; i < 100 && i < rows.size(); ++i) {
        // The answers are set again before each run, so every transfer meets the same reply.
        clerk.answers = {true};
        QElapsedTimer t;
        t.start();
        // The time covers building the ProfileTransfer as well as running it.
        ProfileTransfer(hotel, clerk).run(rows.at(i), identity, {});
        transfers << t.nsecsElapsed() / 1e6;
    }
    std::printf("Profile transfer (new profile, linked, names text; %lld runs): median %.2f ms, "
                "p95 %.2f ms (aim <= 50 ms)\n",
                static_cast<long long>(transfers.size()), percentile(transfers, 0.5),
                percentile(transfers, 0.95));
    return 0;
}
