// Prints SaveRecord per second on the embedded database, the time and peak
// memory to open the record list on 100,000 and 1,000,000 stored records, and
// on 1,000,000 records the list as the window uses it: the open with the day
// filter, each keystroke of a search (names, dates as listed, a T.C. number),
// scrolling to the end, and the process's peak memory, each beside its aim.
// Each open runs in a child process so that its peak memory is its own.
// "--postgres" measures the search on a PostgreSQL server of its own with
// 1,000,000 records instead.
#include "FakeInteraction.h"
#include "PostgresServer.h"
#include "SqliteSearchFunctions.h"
#include "records/RecordBinding.h"
#include "records/RecordDatabase.h"
#include "records/RecordListColumns.h"
#include "records/RecordSql.h"
#include "records/RecordTable.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace zenotra;

namespace {

const QDate kDay(2026, 12, 16);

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
          binding(records, workspace, interaction, settings) {
        database.setSearchFunctions(&functions);
    }
    SqliteSearchFunctions functions;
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
        "KAYITZAMANI, TARIH, SAAT, SILINDI, AKTARILDI) VALUES (?, ?, ?, 'NUFUS CUZDANI', "
        "'TUR', 'ANKARA', '1990-02-01 00:00:00.000', '2026-12-16 10:00:00.000', "
        "?, '1899-12-30 10:00:00.000', ?, 0)"));
    // A thousand records a day, the last day being kDay.
    static const QStringList surnames = {
        QStringLiteral("YILMAZ"),   QStringLiteral("KAYA"),   QStringLiteral("DEMİR"),
        QStringLiteral("ŞAHİN"),    QStringLiteral("ÇELİK"),  QStringLiteral("YILDIZ"),
        QStringLiteral("YILDIRIM"), QStringLiteral("ÖZTÜRK"), QStringLiteral("AYDIN"),
        QStringLiteral("ÖZDEMİR"),  QStringLiteral("ARSLAN"), QStringLiteral("DOĞAN"),
        QStringLiteral("KILIÇ"),    QStringLiteral("ASLAN"),  QStringLiteral("ÇETİN"),
        QStringLiteral("KARA"),     QStringLiteral("KOÇ"),    QStringLiteral("KURT"),
        QStringLiteral("ÖZKAN"),    QStringLiteral("ŞİMŞEK"), QStringLiteral("SMITH"),
        QStringLiteral("MÜLLER"),   QStringLiteral("IŞIK"),   QStringLiteral("POLAT")};
    for (; have < total; ++have) {
        q.addBindValue(QStringLiteral("AD %1").arg(have));
        q.addBindValue(surnames.at(int(have % surnames.size())));
        q.addBindValue(QString::number(10000000000LL + have));
        q.addBindValue(kDay.addDays(-(total - 1 - have) / 1000)
                           .startOfDay()
                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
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

// What the grid reads to show the list: the rows around the current one and
// the count in the footer.
void showRows(RecordListModel& list) {
    const int current = qMax(0, list.currentRow());
    for (int row = qMax(0, current - 39); row <= current && row < list.rowCount(); ++row)
        for (int col = 0; col < list.columnCount(); ++col)
            list.data(list.index(row, col));
    (void)list.rowCount();
}

double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// A keystroke as the window sends it: the search goes to the list's worker;
// the time runs until the rows and the count are there to show (the count may
// be "…" while a long search counts; `countedMs` gets the time until the
// exact count is in). `stallMs` gets the longest the calling (window) thread
// was kept from its events.
double keystroke(RecordListModel& list, const RecordListFilter& filter, double& stallMs,
                 double& countedMs) {
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    double shownMs = -1;
    QObject::connect(&list, &RecordListModel::filterChanged, &loop, [&] {
        if (shownMs < 0) {
            showRows(list);
            shownMs = ms(t);
        }
        if (!list.isCounting())
            loop.quit();
    });
    QObject::connect(&list, &RecordListModel::requestFailed, &loop, [&loop](const QString& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e));
        loop.quit();
    });
    QTimer tick;
    QElapsedTimer sinceTick;
    sinceTick.start();
    stallMs = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        stallMs = qMax(stallMs, ms(sinceTick) - tick.interval());
        sinceTick.restart();
    });
    tick.start(5);
    list.requestFilter(filter);
    stallMs = qMax(stallMs, ms(sinceTick));
    if (list.isBusy())
        loop.exec();
    if (shownMs < 0) {
        showRows(list);
        shownMs = ms(t);
    }
    countedMs = ms(t);
    return shownMs;
}

// `keystroke` for the search row holding `typed` over `columns`.
double searchKeystroke(RecordListModel& list, const QString& typed, const QStringList& columns,
                       double& stallMs, double& countedMs) {
    RecordListFilter f;
    f.searchText = typed;
    f.searchColumns = columns;
    return keystroke(list, f, stallMs, countedMs);
}

// Child: the list as the window uses it on 1,000,000 records.
int listChild(const QString& folder) {
    Station s(folder);
    RecordTable records(s.database, s.workspace, s.interaction,
                        [] { return QDateTime(kDay, QTime(12, 0)); });
    s.database.connect();
    QElapsedTimer t;
    t.start();
    records.openRecords();
    records.filterToday();
    RecordListModel& list = records.recordList();
    showRows(list);
    const double openMs = ms(t);
    std::printf("  open with the day filter: %.0f ms (%d of %lld listed) [aim <= 300 ms]\n", openMs,
                list.rowCount(), list.totalCount());

    // The clerk clears the day and searches the whole list.
    list.setFilter(RecordListFilter());
    const QStringList columns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
    // A surname's first three letters, then a part from its middle; the
    // first two letters of each are searched row by row (no trigram yet): their
    // last rows show first, the count follows.
    double worst = 0;
    double worstShort = 0;
    double worstCount = 0;
    double worstStall = 0;
    // Then dates as the list shows them (a day a year back, a birth year) and
    // part of a T.C. number.
    for (const QString& typed :
         {QStringLiteral("y"), QStringLiteral("yı"), QStringLiteral("yıl"), QStringLiteral("d"),
          QStringLiteral("dı"), QStringLiteral("dır"), QStringLiteral("dırı"), QStringLiteral("16"),
          QStringLiteral("16.12"), QStringLiteral("16.12.2025"), QStringLiteral("1990"),
          QStringLiteral("0000123")}) {
        double stall = 0;
        double countedMs = 0;
        const double keyMs = searchKeystroke(list, typed, columns, stall, countedMs);
        double& slowest = typed.size() >= 3 ? worst : worstShort;
        slowest = qMax(slowest, keyMs);
        worstCount = qMax(worstCount, countedMs);
        worstStall = qMax(worstStall, stall);
        std::printf("  search \"%s\": rows and footer in %.0f ms, exact count in %.0f ms, %d rows "
                    "(window thread held %.0f ms at most)\n",
                    qPrintable(typed), keyMs, countedMs, list.rowCount(), stall);
    }
    std::printf("  slowest keystroke of three letters or more: %.0f ms; of one or two letters: "
                "%.0f ms [aim <= 150 ms]; slowest until the exact count: %.0f ms\n",
                worst, worstShort, worstCount);
    std::printf("  window thread held at most %.0f ms while searching [typing never freezes]\n",
                worstStall);

    // Typed at a clerk's pace, a key every 120 ms: each key overtakes the
    // search of the one before; the time runs from the last key until the
    // rows and the count of the whole word show.
    for (const QString& word : {QStringLiteral("yıl"), QStringLiteral("dır")}) {
        list.setFilter(RecordListFilter());
        RecordListFilter f;
        f.searchColumns = columns;
        for (qsizetype n = 1; n < word.size(); ++n) {
            f.searchText = word.left(n);
            list.requestFilter(f);
            QEventLoop pause;
            QTimer::singleShot(120, &pause, &QEventLoop::quit);
            pause.exec();
        }
        f.searchText = word;
        double stall = 0;
        double countedMs = 0;
        const double lastMs = keystroke(list, f, stall, countedMs);
        std::printf("  \"%s\" typed a key every 120 ms: %.0f ms after the last key, %d rows "
                    "[aim <= 150 ms]\n",
                    qPrintable(word), lastMs, list.rowCount());
    }

    list.setFilter(RecordListFilter());
    double worstPage = 0;
    const int screen = 40;
    // From the top, a screen at a time, then a jump to the end.
    for (int first = 0; first < 20 * screen; first += screen) {
        t.restart();
        for (int row = first; row < first + screen; ++row)
            for (int col = 0; col < list.columnCount(); ++col)
                list.data(list.index(row, col));
        worstPage = qMax(worstPage, ms(t));
    }
    t.restart();
    for (int row = list.rowCount() - screen; row < list.rowCount(); ++row)
        for (int col = 0; col < list.columnCount(); ++col)
            list.data(list.index(row, col));
    const double endMs = ms(t);
    std::printf("  scrolling: slowest page %.1f ms, jump to the end %.1f ms [aim <= 100 ms per "
                "page]\n",
                worstPage, endMs);
    std::printf("  peak memory: %.1f MiB [aim <= 150 MiB]\n", statusKiB("VmHWM:") / 1024.0);
    return 0;
}

// The search on a PostgreSQL server of its own with 1,000,000 records and
// its trigram indexes: each keystroke until the rows and the count show.
int postgresSearch() {
    if (!PostgresServer::available()) {
        std::printf("PostgreSQL: not installed\n");
        return 0;
    }
    PostgresServer server;
    const QString error = server.start();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    Station s(dir.path() + u'/');
    s.store.write(Keys::RecordConnectionString.sectionName(),
                  Keys::RecordConnectionString.keyName(), server.connectionString());
    {
        QSqlQuery q(QSqlDatabase::database(s.database.connect(), false));
        QElapsedTimer fill;
        fill.start();
        // The same rows as the embedded engine's, filled by the server itself;
        // the indexes are built afterwards, as for an older database.
        for (const QString& name : RecordSql::serverSearchIndexNames(RecordEngine::PostgreSql))
            q.exec(QStringLiteral("DROP INDEX ") + name);
        if (!q.exec(QStringLiteral(
                "INSERT INTO KIMLIK (ADI, SOYADI, TCNO, BELGETIPI, PASS_UYRUK, DOGUMYERI, "
                "DOGUMTARIHI, KAYITZAMANI, TARIH, SAAT, SILINDI, AKTARILDI) SELECT 'AD ' || i, "
                "(ARRAY['YILMAZ','KAYA','DEMİR','ŞAHİN','ÇELİK','YILDIZ','YILDIRIM','ÖZTÜRK',"
                "'AYDIN','ÖZDEMİR','ARSLAN','DOĞAN','KILIÇ','ASLAN','ÇETİN','KARA','KOÇ','KURT',"
                "'ÖZKAN','ŞİMŞEK','SMITH','MÜLLER','IŞIK','POLAT'])[i % 24 + 1], "
                "(10000000000 + i)::text, 'NUFUS CUZDANI', 'TUR', 'ANKARA', '1990-02-01', "
                "'2026-12-16 10:00', DATE '2026-12-16' - (999999 - i) / 1000, "
                "'1899-12-30 10:00', i % 50 = 0, 0 FROM generate_series(0, 999999) i")))
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        q.exec(QStringLiteral("ANALYZE KIMLIK"));
        std::printf("PostgreSQL, 1,000,000 records [fill %.1f s]\n", fill.elapsed() / 1000.0);
    }
    QElapsedTimer build;
    build.start();
    s.database.disconnect();
    s.database.connect(); // builds the indexes
    std::printf("  trigram indexes built in %.1f s\n", build.elapsed() / 1000.0);
    s.records.openRecords();
    RecordListModel& list = s.records.recordList();
    const QStringList columns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
    for (const QString& typed : {QStringLiteral("y"), QStringLiteral("yı"), QStringLiteral("yıl"),
                                 QStringLiteral("dır"), QStringLiteral("dırı")}) {
        double stall = 0;
        double countedMs = 0;
        const double keyMs = searchKeystroke(list, typed, columns, stall, countedMs);
        std::printf("  search \"%s\": rows and footer in %.0f ms, exact count in %.0f ms, %d rows "
                    "[aim <= 150 ms]\n",
                    qPrintable(typed), keyMs, countedMs, list.rowCount());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--open"))
        return openChild(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("--list"))
        return listChild(args.at(2));
    // The server's search apart: it builds a server and a million rows.
    if (args.size() == 2 && args.at(1) == QLatin1String("--postgres"))
        return postgresSearch();

    // "--folder DIR" keeps the database there, so a rerun skips most of the fill.
    QTemporaryDir dir;
    const QString folder = args.size() == 3 && args.at(1) == QLatin1String("--folder")
                               ? args.at(2) + u'/'
                               : dir.path() + u'/';
    QDir().mkpath(folder);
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
    std::printf("record list on 1,000,000 records, as the window uses it:\n");
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--list"), folder});
    child.waitForFinished(-1);
    return child.exitCode();
}
