// Prints SaveRecord per second on the embedded database, and the time and peak
// memory to open the record list on 100,000 and 1,000,000 stored records.
// Each open runs in a child process so that its peak memory is its own.
#include "FakeInteraction.h"
#include "records/RecordBinding.h"
#include "records/RecordDatabase.h"
#include "records/RecordTable.h"
#include "settings/SecretStore.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Peak and current resident memory of this process in KiB.
qint64 statusKiB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

struct Station {
    explicit Station(const QString& folder)
        : store(folder, &interaction), secrets(folder + QStringLiteral("keys")),
          database(store, secrets, interaction), records(database, workspace, interaction),
          binding(records, workspace, interaction, settings) {}
    FakeInteraction interaction;
    SettingsStore store;
    SecretStore secrets;
    DocumentWorkspace workspace;
    Settings settings;
    RecordDatabase database;
    RecordTable records;
    RecordBinding binding;
};

void fillPanel(FieldPanel& p, int i) {
    p.setText(QStringLiteral("EDIT_ADI"), QStringLiteral("AYŞE %1").arg(i));
    p.setText(QStringLiteral("EDIT_SOYADI"), QStringLiteral("YILMAZ"));
    p.setText(QStringLiteral("EDIT_TCNO"), QString::number(10000000000LL + i));
    p.setText(QStringLiteral("EDIT_DOGUMTARIHI"), QStringLiteral("01.02.1990"));
    p.setText(QStringLiteral("EDIT_PASS_UYRUK"), QStringLiteral("TUR"));
    p.setText(QStringLiteral("EDIT_BELGETIPI"), QStringLiteral("NUFUS CUZDANI"));
    p.setText(QStringLiteral("EDIT_DOGUMYERI"), QStringLiteral("ANKARA"));
    p.setText(QStringLiteral("EDIT_CITARIHI"), QStringLiteral("16.12.2026"));
}

// Rows added straight into the table, in one transaction, up to `total`.
void fillTo(const QString& folder, qint64 total) {
    Station s(folder);
    QSqlDatabase db = QSqlDatabase::database(s.database.connect(), false);
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM KIMLIK"));
    q.next();
    qint64 have = q.value(0).toLongLong();
    db.transaction();
    q.prepare(QStringLiteral(
        "INSERT INTO KIMLIK (ADI, SOYADI, TCNO, BELGETIPI, PASS_UYRUK, DOGUMYERI, DOGUMTARIHI, "
        "KAYITZAMANI, TARIH, SAAT, SILINDI, AKTARILDI) VALUES (?, 'YILMAZ', ?, 'NUFUS CUZDANI', "
        "'TUR', 'ANKARA', '1990-02-01 00:00:00.000', '2026-12-16 10:00:00.000', "
        "'2026-12-16 00:00:00.000', '1899-12-30 10:00:00.000', ?, 0)"));
    for (; have < total; ++have) {
        q.addBindValue(QStringLiteral("AD %1").arg(have));
        q.addBindValue(QString::number(10000000000LL + have));
        q.addBindValue(have % 50 == 0);
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return;
        }
    }
    db.commit();
}

// Child: opens the list, reads the rows a grid first shows, jumps to the
// middle, and prints "ms openKiB peakKiB baselineKiB middleMs".
int openChild(const QString& folder) {
    Station s(folder);
    s.database.connect();
    const qint64 baseline = statusKiB("VmHWM:");
    QElapsedTimer t;
    t.start();
    s.records.openRecords();
    RecordListModel& list = s.records.recordList();
    // What the grid shows right after the open: the rows around the last one.
    for (int row = qMax(0, list.rowCount() - 40); row < list.rowCount(); ++row)
        for (int col = 0; col < list.columnCount(); ++col)
            list.data(list.index(row, col));
    const qint64 openMs = t.elapsed();
    t.restart();
    const int middle = list.rowCount() / 2;
    for (int row = middle; row < middle + 40 && row < list.rowCount(); ++row)
        list.data(list.index(row, 1));
    const qint64 middleMs = t.elapsed();
    std::printf("%lld %lld %lld %d %lld\n", openMs, statusKiB("VmHWM:"), baseline, list.rowCount(),
                middleMs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--open"))
        return openChild(args.at(2));

    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    {
        Station s(folder);
        s.records.openRecords();
        const int saves = 1000;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < saves; ++i) {
            s.binding.ClearPanel();
            fillPanel(s.workspace.panel(), i);
            s.binding.SaveRecord();
        }
        const double insertRate = saves * 1000.0 / qMax<qint64>(1, t.elapsed());
        t.restart();
        for (int i = 0; i < saves; ++i) {
            s.workspace.panel().setText(QStringLiteral("EDIT_TELEFON"), QString::number(i));
            s.binding.SaveRecord();
        }
        const double editRate = saves * 1000.0 / qMax<qint64>(1, t.elapsed());
        std::printf("SaveRecord (SQLite, WAL, synchronous=FULL): %.0f inserts/s, %.0f edits/s\n",
                    insertRate, editRate);
    }
    for (qint64 total : {100000LL, 1000000LL}) {
        QElapsedTimer fill;
        fill.start();
        fillTo(folder, total);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), folder});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() < 5) {
            std::fprintf(stderr, "open failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        std::printf("open record list on %lld records (%s listed): %s ms, peak memory %.1f MiB "
                    "(%.1f MiB before the open); 40 rows in the middle: %s ms [fill %.1f s]\n",
                    total, f.at(3).constData(), f.at(0).constData(), f.at(1).toDouble() / 1024,
                    f.at(2).toDouble() / 1024, f.at(4).constData(), fill.elapsed() / 1000.0);
    }
    return 0;
}
