// Several reception desks on one PostgreSQL server of its own: each desk is a
// process that saves new records, searches the list and stores changes to
// records any desk saved, for a minute. Afterwards it checks that every saved
// record is there and that no desk wrote over another's change unreported, and
// prints saves per second, the slowest save and how long a record one desk
// saved took to show in the other desks' lists.
//
//   bench_desks [--seconds N] [--desks N]   (BENCH_DESKS_SECONDS sets N seconds too)
#include "FakeInteraction.h"
#include "PostgresServer.h"
#include "records/RecordBinding.h"
#include "records/RecordDatabase.h"
#include "records/RecordListColumns.h"
#include "records/RecordSchema.h"
#include "records/RecordTable.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace zenotra;

namespace {

const QString kAdi = QStringLiteral("EDIT_ADI");
const QString kSoyadi = QStringLiteral("EDIT_SOYADI");
// The moment a new record was saved, in a column the list reads back.
const QString kWhen = QStringLiteral("EDIT_ADRES");

struct Desk {
    explicit Desk(const QString& folder, const QString& connection)
        : made(QDir().mkpath(folder)), store(folder, &interaction),
          secrets(folder + QStringLiteral("keys")), database(store, secrets, interaction),
          records(database, workspace, interaction),
          binding(records, workspace, interaction, settings) {
        store.write(Keys::RecordConnectionString.sectionName(),
                    Keys::RecordConnectionString.keyName(), connection);
    }
    bool made;
    FakeInteraction interaction;
    SettingsStore store;
    SecretStore secrets;
    DocumentWorkspace workspace;
    Settings settings;
    RecordDatabase database;
    RecordTable records;
    RecordBinding binding;
};

qint64 stamp(const RecordListModel& list) {
    return list.currentValue(RecordSchema::versionColumn()).toLongLong();
}

// Lets the list take in what its worker and the server sent.
void settle(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One desk: prints what it did, a line each, for the parent to check.
int runDesk(int number, const QString& folder, const QString& connection, int seconds) {
    Desk d(folder, connection);
    const QString name = QStringLiteral("MASA%1").arg(number);
    FieldPanel& panel = d.workspace.panel();
    RecordListModel& list = d.records.recordList();
    QRandomGenerator random(quint32(number) * 7919u + 17u);
    qint64 slowest = 0;
    // The highest record number a follow has shown; this desk's own records
    // do not move it, so the others' records saved before them still count.
    qint64 seen = 0;
    QList<qint64> delays;
    try {
        d.records.openRecords();
        seen = list.rowCount() > 0 ? list.rowValues(list.rowCount() - 1).at(0).toLongLong() : 0;
        // A record another desk saved, shown here for the first time through
        // the list following the others: how long it took.
        QObject::connect(&list, &RecordListModel::followed, [&]() noexcept {
            try {
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                const int notu = RecordSchema::indexOf(QStringLiteral("ADRES"));
                const int adi = RecordSchema::indexOf(QStringLiteral("ADI"));
                qint64 highest = seen;
                for (int row = list.rowCount() - 1; row >= 0; --row) {
                    const RecordListModel::Row values = list.rowValues(row);
                    const qint64 id = values.at(0).toLongLong();
                    if (id <= seen)
                        break;
                    highest = qMax(highest, id);
                    if (values.at(adi).toString() != name && !values.at(notu).isNull())
                        delays << now - values.at(notu).toString().toLongLong();
                }
                seen = highest;
            } catch (const EException&) {
                // A row that cannot be read now is counted with the next follow.
            }
        });
        auto save = [&]() {
            QElapsedTimer t;
            t.start();
            d.binding.SaveRecord();
            slowest = qMax(slowest, t.elapsed());
        };
        const QStringList searchable =
            RecordListColumns::searchable(RecordListColumns::shownAtFirst());
        QDeadlineTimer end(qint64(seconds) * 1000);
        int n = 0;
        while (!end.hasExpired()) {
            QCoreApplication::processEvents();
            const quint32 choice = random.bounded(10u);
            ++n;
            if (choice < 4 || list.rowCount() == 0) {
                d.binding.ClearPanel();
                panel.setText(kAdi, name);
                panel.setText(kSoyadi, QStringLiteral("K%1").arg(n));
                panel.setText(kWhen, QString::number(QDateTime::currentMSecsSinceEpoch()));
                save();
                std::printf("insert %s\n", qPrintable(panel.text(RecordSchema::idBox())));
            } else if (choice < 8) {
                list.setCurrentRow(int(random.bounded(quint32(list.rowCount()))));
                d.binding.ShowRecord();
                const QString id = panel.text(RecordSchema::idBox());
                const qint64 base = stamp(list);
                const QString value = QStringLiteral("%1-%2").arg(name).arg(n);
                panel.setText(kSoyadi, value);
                panel.setText(kWhen, QString());
                const qsizetype asked = d.interaction.questions.size();
                try {
                    d.interaction.answers = {true};
                    save();
                    std::printf("update %s %lld %lld %s\n", qPrintable(id), base, stamp(list),
                                qPrintable(value));
                } catch (const EException& e) {
                    if (d.interaction.questions.size() == asked)
                        throw;
                    std::printf("conflict %s\n", qPrintable(id));
                }
            } else {
                RecordListFilter f = list.filter();
                f.searchText = QStringLiteral("MASA%1").arg(random.bounded(8u));
                f.searchColumns = searchable;
                list.requestFilter(f);
                settle([&list] { return !list.isBusy(); }, 10000);
                f.searchText.clear();
                list.requestFilter(f);
                settle([&list] { return !list.isBusy(); }, 10000);
                std::printf("search\n");
            }
        }
        // What the others saved last has time to arrive.
        settle([] { return false; }, 1500);
    } catch (const EException& e) {
        std::printf("error %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("slowest %lld\n", slowest);
    for (qint64 ms : std::as_const(delays))
        std::printf("delay %lld\n", ms);
    std::fflush(stdout);
    return 0;
}

qint64 percentile(QList<qint64> values, double p) {
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, qsizetype(p * double(values.size()))));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("--desk"))
        return runDesk(args.at(2).toInt(), args.at(3), args.at(4), args.at(5).toInt());

    int seconds = qEnvironmentVariableIsSet("BENCH_DESKS_SECONDS")
                      ? qEnvironmentVariableIntValue("BENCH_DESKS_SECONDS")
                      : 60;
    int desks = 8;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--seconds"))
            seconds = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--desks"))
            desks = args.at(i + 1).toInt();
    }
    seconds = qMax(1, seconds);
    desks = qMax(2, desks);
    if (!PostgresServer::available()) {
        std::printf("bench_desks: PostgreSQL 15 binaries are not installed\n");
        return 0;
    }
    PostgresServer server;
    const QString failure = server.start();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "bench_desks: %s\n", qPrintable(failure));
        return 1;
    }
    QTemporaryDir dir;
    const QString connection = server.connectionString();
    qint64 seeded = 0;
    {
        // The table, its trigger and a few records every desk may change.
        Desk first(dir.filePath(QStringLiteral("seed/")), connection);
        first.records.openRecords();
        for (int i = 0; i < 20; ++i) {
            first.binding.ClearPanel();
            first.workspace.panel().setText(kAdi, QStringLiteral("KONUK"));
            first.workspace.panel().setText(kSoyadi, QString::number(i));
            first.binding.SaveRecord();
        }
        seeded = 20;
    }

    QList<QProcess*> running;
    for (int i = 0; i < desks; ++i) {
        auto* p = new QProcess(&app);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(app.applicationFilePath(), {QStringLiteral("--desk"), QString::number(i),
                                             dir.filePath(QStringLiteral("masa%1/").arg(i)),
                                             connection, QString::number(seconds)});
        running << p;
    }
    QHash<qint64, int> inserted; // record number: desk
    // Per record, the stored changes in stamp order: stamp -> (base, value).
    QHash<qint64, QMap<qint64, QPair<qint64, QString>>> changes;
    qint64 conflicts = 0;
    qint64 searches = 0;
    qint64 slowest = 0;
    QList<qint64> delays;
    QStringList errors;
    for (int i = 0; i < desks; ++i) {
        QProcess* p = running.at(i);
        if (!p->waitForFinished((seconds + 120) * 1000) || p->exitCode() != 0)
            errors << QStringLiteral("desk %1 ended badly (%2)").arg(i).arg(p->exitCode());
        for (const QByteArray& raw : p->readAllStandardOutput().split('\n')) {
            const QStringList f = QString::fromUtf8(raw).split(u' ');
            const QString& kind = f.first();
            if (kind == QLatin1String("insert") && f.size() == 2) {
                inserted.insert(f.at(1).toLongLong(), i);
            } else if (kind == QLatin1String("update") && f.size() == 5) {
                auto& chain = changes[f.at(1).toLongLong()];
                if (chain.contains(f.at(3).toLongLong()))
                    errors << QStringLiteral("record %1 got stamp %2 twice").arg(f.at(1), f.at(3));
                chain.insert(f.at(3).toLongLong(), {f.at(2).toLongLong(), f.at(4)});
            } else if (kind == QLatin1String("conflict")) {
                ++conflicts;
            } else if (kind == QLatin1String("search")) {
                ++searches;
            } else if (kind == QLatin1String("slowest") && f.size() == 2) {
                slowest = qMax(slowest, f.at(1).toLongLong());
            } else if (kind == QLatin1String("delay") && f.size() == 2) {
                delays << f.at(1).toLongLong();
            } else if (kind == QLatin1String("error")) {
                errors << QStringLiteral("desk %1: %2").arg(i).arg(f.mid(1).join(u' '));
            }
        }
    }

    // Nothing lost: every record a desk saved is there, under its desk's name.
    qint64 updates = 0;
    {
        Desk check(dir.filePath(QStringLiteral("check/")), connection);
        QSqlDatabase db = QSqlDatabase::database(check.database.connect(), false);
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT KIMLIKID, ADI, SOYADI, SURUM FROM KIMLIK"));
        QHash<qint64, QPair<QString, qint64>> rows;
        QHash<qint64, QString> names;
        while (q.next()) {
            rows.insert(q.value(0).toLongLong(), {q.value(2).toString(), q.value(3).toLongLong()});
            names.insert(q.value(0).toLongLong(), q.value(1).toString());
        }
        if (rows.size() != seeded + inserted.size())
            errors << QStringLiteral("%1 rows for %2 saved records")
                          .arg(rows.size())
                          .arg(seeded + inserted.size());
        for (auto it = inserted.constBegin(); it != inserted.constEnd(); ++it) {
            if (names.value(it.key()) != QStringLiteral("MASA%1").arg(it.value()))
                errors << QStringLiteral("record %1 of desk %2 is missing")
                              .arg(it.key())
                              .arg(it.value());
        }
        // No change unreported: each stored change of a record started from
        // the stamp the one before it left (two that started from the same
        // stamp would mean one overwrote the other unseen), and the record
        // holds the last one.
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
            qint64 previous = -1;
            for (auto c = it->constBegin(); c != it->constEnd(); ++c) {
                ++updates;
                if (previous >= 0 && c->first != previous)
                    errors << QStringLiteral("record %1: the change to stamp %2 started from %3, "
                                             "not %4")
                                  .arg(it.key())
                                  .arg(c.key())
                                  .arg(c->first)
                                  .arg(previous);
                previous = c.key();
            }
            const auto row = rows.value(it.key());
            if (row.second != it->lastKey() || row.first != it->last().second)
                errors << QStringLiteral("record %1 holds %2 (stamp %3), not its last change %4")
                              .arg(it.key())
                              .arg(row.first)
                              .arg(row.second)
                              .arg(it->last().second);
        }
    }
    const qint64 saves = inserted.size() + updates;
    std::printf("desks %d, %d s: %lld saves (%lld new, %lld changes), %lld conflicts reported, "
                "%lld searches\n",
                desks, seconds, saves, qint64(inserted.size()), updates, conflicts, searches);
    std::printf("saves/s                 %8.1f\n", double(saves) / seconds);
    std::printf("slowest save            %8lld ms\n", slowest);
    std::printf("list refresh delay      %8lld ms median, %lld ms 95th, %lld ms slowest "
                "(%lld records seen)\n",
                percentile(delays, 0.5), percentile(delays, 0.95), percentile(delays, 1.0),
                qint64(delays.size()));
    for (const QString& e : std::as_const(errors))
        std::printf("FAULT: %s\n", qPrintable(e));
    std::printf("%s\n", errors.isEmpty() ? "nothing lost, no conflict unreported" : "FAULTS");
    return errors.isEmpty() ? 0 : 1;
}
