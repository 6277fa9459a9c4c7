// Prints the retention purge of 100,000 expired images from a 1,000,000-record
// database: the whole purge's time, the longest time one batch held the
// database, and the longest a record save on another connection waited while
// the purge ran, each beside its aim. Before it, the search for archived images
// no record names over that archive (with 1,000 such files among the 100,000).
// The folder is kept with --keep.
#include "BenchFigures.h"
#include "FakeInteraction.h"
#include "privacy/ArchiveSweep.h"
#include "privacy/ImagePurge.h"
#include "records/RecordDatabase.h"
#include "settings/SecretStore.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>

using namespace zenotra;

namespace {

constexpr qint64 kRecords = 1'000'000;
constexpr qint64 kEveryImage = 5; // every fifth record has an image
const QDate kToday(2026, 12, 16);

QString sqlDay(const QDate& d) {
    return d.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Records 1..kRecords; every fifth has an image, and every other of those
// left a year ago (expired under a 30-day rule, its file on disk), the rest
// leave tomorrow.
bool fill(const QString& connection, const QString& archive) {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO KIMLIK (ADI, SOYADI, TCNO, BELGETIPI, COUTTARIHI, "
                             "TARIH, ONYUZ, SILINDI, AKTARILDI) VALUES ('AD', 'SOYAD', ?, "
                             "'PASAPORT', ?, ?, ?, 0, 0)"));
    const QString old = sqlDay(kToday.addDays(-365));
    const QString tomorrow = sqlDay(kToday.addDays(1));
    for (qint64 i = 1; i <= kRecords; ++i) {
        const bool image = i % kEveryImage == 0;
        const bool expired = image && (i / kEveryImage) % 2 == 0;
        QString path;
        if (image) {
            path = archive + QStringLiteral("kimlik%1.jpg").arg(i);
            if (expired) {
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly))
                    return false;
                f.write("jpeg");
            }
        }
        q.addBindValue(QString::number(10000000000LL + i));
        q.addBindValue(expired ? old : tomorrow);
        q.addBindValue(expired ? old : sqlDay(kToday));
        q.addBindValue(path);
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return db.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    dir.setAutoRemove(!app.arguments().contains(QStringLiteral("--keep")));
    const QString folder = dir.path() + u'/';
    FakeInteraction interaction;
    SettingsStore store(folder, &interaction);
    SecretStore secrets(folder + QStringLiteral("keys"));
    RecordDatabase database(store, secrets, interaction);
    const QString connection = database.connect();
    const QString archive = folder + QStringLiteral("Archive/");
    QDir().mkpath(archive);

    QElapsedTimer t;
    t.start();
    if (!fill(connection, archive))
        return 1;
    std::printf("filled %lld records, %lld expired images, in %.1f s\n", kRecords,
                kRecords / kEveryImage / 2, t.elapsed() / 1000.0);

    for (int i = 1; i <= 1000; ++i) {
        QFile f(archive + QStringLiteral("kimlik-%1.jpg").arg(i));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("jpeg");
    }
    t.restart();
    const QStringList unnamed =
        ArchiveSweep(connection, {archive}).find(QDateTime::currentDateTime().addSecs(1));
    std::printf("archived images no record names: %lld found among %lld files in %.1f s "
                "[runs off the window's thread; no aim]\n",
                qint64(unnamed.size()), kRecords / kEveryImage / 2 + 1000, t.elapsed() / 1000.0);
    ArchiveSweep::remove(unnamed);

    // A reception desk saving a record every 20 ms on its own connection.
    std::atomic<bool> purging{true};
    QList<double> waits;
    QThread* desk = QThread::create([&] {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(connection, QStringLiteral("desk"));
            db.open();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO KIMLIK (ADI, SOYADI, BELGETIPI, TARIH) VALUES "
                                     "('AD', 'SOYAD', 'PASAPORT', ?)"));
            while (purging) {
                QElapsedTimer w;
                w.start();
                q.addBindValue(sqlDay(kToday));
                q.exec();
                waits << w.nsecsElapsed() / 1e6;
                QThread::msleep(20);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("desk"));
    });
    desk->start();

    ImagePurge purge(connection, folder + QStringLiteral("journal"));
    ImagePurge::Selection rules;
    rules.images.days = 30;
    rules.today = kToday;
    t.restart();
    const ImagePurge::Outcome outcome = purge.run(rules);
    const double seconds = t.elapsed() / 1000.0;
    purging = false;
    desk->wait();
    delete desk;

    const qint64 left = QDir(archive).entryList(QDir::Files).size();
    std::printf("purged %lld images of %lld records in %d batches, %lld files left\n",
                outcome.images, qint64(outcome.imageRecords.size()), outcome.batches, left);
    std::printf("  whole purge: %.1f s [aim <= 60 s]\n", seconds);
    std::printf("  longest batch holding the database: %.1f ms [aim <= 100 ms]\n",
                outcome.longestBatchMs);
    std::printf("  record saves meanwhile: %lld, median wait %.1f ms, longest %.1f ms "
                "[aim <= 100 ms]\n",
                qint64(waits.size()), percentile(waits, 0.5), percentile(waits, 1.0));
    return 0;
}
