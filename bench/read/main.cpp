// Runs the real `zenotra read --json` over generated documents of every kind, clean
// and degraded, and prints per kind the whole-read time and the share of fields read
// exactly against the generator's ground truth.
//
//   bench_read [--count N] [--jobs J] [--seed S] [--keep] [--large-page-only]
//
// Then one large page: a passport on an A4 page scanned at 600 dpi (35 million
// pixels), with its time and the program's peak memory beside their aims.
//
// The program is taken from ZENOTRA_BIN_DIR, else from beside this binary. Every
// read runs in its own fresh program folder (--home) and configuration folder, so
// no read sees what an earlier one stored. BENCH_VERBOSE=1 lists every miss.

#include "BenchFigures.h"
#include "DocumentGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace zenotra;

// The process's environment block, which childEnvironment copies entry by entry to build the
// child's environment.
extern char** environ;

namespace {

// Only main-thread code writes to this stream; run, the one function the worker threads call,
// never touches it.
QTextStream out(stdout);

// One run of the program: a passport or a zone card, or a Turkish card's front and
// back read in one command so that they make one record.
struct Job {
    QString kind; // a document kind's name, or "tr-id" / "tr-chip" for both sides of a card
    bool degraded = false;
    // Always set. The second side's path goes in back, and back being non-empty decides both
    // whether --back is passed and whether the job is checked for a split record.
    QString front;
    QString back;
    QMap<QString, QString> truth; // both sides' fields for a Turkish card

    // Measured from just before posix_spawn to just after wait4 returns, so it includes the cost
    // of starting the process.
    double wallSeconds = 0;
    double cpuSeconds = 0; // user + system time of the process alone
    double peakMiB = 0;    // the process's peak resident memory
    // Stays -1 when the spawn itself fails. main counts every non-zero code as a failure, so such
    // a job is counted as failed.
    int exitCode = -1;
    QMap<QString, QString> read; // later sides' boxes win, as on the desk
    // One entry per non-empty JSON line the program printed, empty when the line has no such
    // field. A split is only judged when there are exactly two entries.
    QStringList recordIds;       // EDIT_KIMLIKID of each side printed
    QString failure;             // stderr or why the run failed
};

// Kept per group and per field name. At most three miss examples are stored, however many misses
// there are.
struct FieldTally {
    int all = 0;
    int missed = 0;
    QStringList examples; // "read ≠ expected"
};

// Keyed in main by kind plus preset. wall and cpu hold successful runs only, while fields and
// exact also count the runs that failed.
struct GroupTally {
    int invented = 0; // person's boxes filled where the document holds nothing
    QList<double> wall;
    QList<double> cpu;
    int fields = 0, exact = 0;        // the headline share
    int byDefAll = 0, byDefExact = 0; // fields the definitions decide, counted apart
    int failed = 0;
    int split = 0; // Turkish cards whose sides went to two records
    QMap<QString, FieldTally> perField;
};

// Fields whose reading the zone definitions file decides rather than the document,
// counted apart. The definitions written for new files take every field of the
// German and Belgian cards from the zone, so none is left today; the column stays
// for definitions that fall back again.
bool byDefinition(const QString&, const QString&) {
    // Returns false for every pair, so every field goes into the headline fields/exact counts and
    // the byDef columns stay at zero.
    return false;
}

QString programPath() {
    // Takes the variable's directory when it is set, else this binary's own directory. main checks
    // that the result is executable before it generates anything.
    const QString dir = qEnvironmentVariableIsSet("ZENOTRA_BIN_DIR")
                            ? qEnvironmentVariable("ZENOTRA_BIN_DIR")
                            : QCoreApplication::applicationDirPath();
    return QDir(dir).filePath(QStringLiteral("zenotra"));
}

// Environment of the child: ours, with the configuration folder moved and no display.
std::vector<QByteArray> childEnvironment(const QString& xdg) {
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        // Drops any inherited copy of the two variables before appending them again, so each
        // appears exactly once in the child's environment.
        if (!entry.startsWith("XDG_CONFIG_HOME=") && !entry.startsWith("QT_QPA_PLATFORM="))
            env.push_back(entry);
    }
    // Points the child's configuration folder into this job's run folder, which is never shared
    // with another job.
    env.push_back("XDG_CONFIG_HOME=" + QFile::encodeName(xdg));
    env.push_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

// Starts the program, waits for it and takes its own wall and processor time.
void run(Job& job, const QString& exe, const QString& folder) {
    // main passes each job its own run-<index> folder, and the large page gets run-a4, so no two
    // reads share a home or configuration folder.
    const QString home = folder + QStringLiteral("/home");
    const QString xdg = folder + QStringLiteral("/xdg");
    QDir().mkpath(home);
    QDir().mkpath(xdg);
    // The first element is the full program path. posix_spawn, unlike posix_spawnp, uses it as
    // given with no PATH search.
    QStringList args{
        exe,      QStringLiteral("--home"), home, QStringLiteral("read"), QStringLiteral("--json"),
        job.front};
    if (!job.back.isEmpty())
        args << QStringLiteral("--back") << job.back;
    // argv and envp hold raw pointers into these byte arrays, so the arrays must stay alive and
    // unchanged until posix_spawn returns.
    std::vector<QByteArray> argBytes;
    for (const QString& a : args)
        argBytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envBytes = childEnvironment(xdg);
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The child's output goes to files in the run folder and is read only after it exits. Standard
    // input is /dev/null, so any read from it gets end of input at once.
    const QByteArray outPath = QFile::encodeName(folder + QStringLiteral("/stdout"));
    const QByteArray errPath = QFile::encodeName(folder + QStringLiteral("/stderr"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // O_TRUNC means a folder that is run again starts with empty output files.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, so the message is built from
    // its return value.
    if (spawned != 0) {
        job.failure = QStringLiteral("başlatılamadı: ") + QString::fromLocal8Bit(strerror(spawned));
        return;
    }
    int status = 0;
    rusage usage{};
    // Retries only when interrupted by a signal. The rusage filled here belongs to this child
    // alone, so the processor time and peak memory leave out the bench and the other workers'
    // reads.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    job.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB; for example, 512000
    // becomes 500 MiB.
    job.peakMiB = usage.ru_maxrss / 1024.0;
    job.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    // A child killed by a signal gets 128 plus the signal number, for example 137 for signal 9.
    // The value is never zero, so the job counts as failed.
    job.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    QFile outFile(QFile::decodeName(outPath));
    if (outFile.open(QIODevice::ReadOnly)) {
        // Each side printed is one JSON line. Blank or unparsable lines yield an empty object and
        // are skipped. For a two-sided read, the second line's fields overwrite the first's.
        for (const QByteArray& line : outFile.readAll().split('\n')) {
            const QJsonObject side = QJsonDocument::fromJson(line).object();
            if (side.isEmpty())
                continue;
            const QJsonObject fields = side.value(QStringLiteral("fields")).toObject();
            for (auto it = fields.begin(); it != fields.end(); ++it)
                job.read.insert(it.key(), it.value().toString());
            // Reached for every parsed line, so a line without this field still adds an empty id.
            job.recordIds << fields.value(QStringLiteral("EDIT_KIMLIKID")).toString();
        }
    }
    // stdout has already been parsed even when the run failed, so any fields printed before the
    // failure still count toward the tallies.
    if (job.exitCode != 0) {
        QFile errFile(QFile::decodeName(errPath));
        errFile.open(QIODevice::ReadOnly);
        job.failure = QString::fromUtf8(errFile.readAll()).trimmed();
        // Covers a failing run that wrote nothing to stderr, so the failure text is never empty.
        if (job.failure.isEmpty())
            job.failure = QStringLiteral("çıkış kodu %1").arg(job.exitCode);
    }
}

// Returns the path of the saved file, built as name, a dot and the document's extension, or an
// empty string on failure. main stops with exit code 1 when it gets an empty path.
QString saveDocument(const GeneratedDocument& doc, const QString& folder, const QString& name) {
    QString error;
    if (!DocumentGenerator::save(doc, folder, name, &error)) {
        out << "Kaydedilemedi: " << error << Qt::endl;
        return {};
    }
    return QDir(folder).filePath(name + QLatin1Char('.') + doc.fileExtension);
}

// Every document in the set is rendered at 300 dpi. A render error ends the whole bench here
// through std::exit(1) instead of returning to the caller.
GeneratedDocument renderOrFail(DocumentKind kind, std::uint64_t seed, bool degraded) {
    DocumentSpec spec;
    spec.kind = kind;
    spec.seed = seed;
    spec.dpi = 300;
    if (degraded)
        spec.degradation = Degradation::degradedPreset();
    GeneratedDocument doc = DocumentGenerator::render(spec);
    if (!doc.error.isEmpty()) {
        out << "Üretilemedi: " << doc.error << Qt::endl;
        std::exit(1);
    }
    return doc;
}

// A passport rendered at 600 dpi, lying on an A4 page scanned at 600 dpi, read
// once; prints time, peak memory and the fields read against their aims.
int largePage(const QString& exe, const QTemporaryDir& root, std::uint64_t seed) {
    DocumentSpec spec;
    spec.kind = DocumentKind::Passport;
    spec.seed = seed;
    spec.dpi = 600;
    const GeneratedDocument doc = DocumentGenerator::render(spec);
    if (!doc.error.isEmpty()) {
        out << "Üretilemedi: " << doc.error << Qt::endl;
        return 1;
    }
    // 210 mm / 25.4 × 600 = 4960.6, rounded to 4961, and 297 mm gives 7015.7, rounded to 7016.
    // That makes 4961 × 7016 = 34,806,376 pixels, printed as 34.8 million.
    const QSize a4(4961, 7016); // 210 x 297 mm at 600 dpi
    QImage page(a4, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        // The passport's top-left corner sits 600 and 700 pixels in, which at 600 dpi is 1 and
        // about 1.17 inches from the page edges.
        p.drawImage(QPoint(600, 700), doc.image);
    }
    const QString path = root.filePath(QStringLiteral("a4-600dpi.jpg"));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    if (!writer.write(page)) {
        out << "Sayfa yazılamadı: " << writer.errorString() << Qt::endl;
        return 1;
    }
    // Frees the page's pixel buffer, about 139 MB at 4 bytes per pixel, before the child starts.
    // The child's measured peak covers only its own process either way.
    page = QImage();

    Job job;
    job.kind = QStringLiteral("passport");
    job.front = path;
    job.truth = doc.fields;
    // Uses its own run-a4 folder, which never clashes with the set's numbered run folders.
    run(job, exe, root.filePath(QStringLiteral("run-a4")));
    int exact = 0;
    for (auto it = job.truth.cbegin(); it != job.truth.cend(); ++it)
        exact += job.read.value(it.key()) == it.value() ? 1 : 0;
    // Both aims also require exit code 0, so a failed read never passes on time or memory.
    const bool timeOk = job.exitCode == 0 && job.wallSeconds <= 4.0;
    const bool memoryOk = job.exitCode == 0 && job.peakMiB <= 600.0;
    out << Qt::endl
        << QStringLiteral("Büyük sayfa: 600 dpi A4 (%1 x %2, %3 milyon piksel), üzerinde pasaport")
               .arg(a4.width())
               .arg(a4.height())
               .arg(a4.width() * double(a4.height()) / 1e6, 0, 'f', 1)
        << Qt::endl
        << QStringLiteral("  süre: %1 s (işlemci %2 s)  hedef ≤ 4 s ")
               .arg(job.wallSeconds, 0, 'f', 2)
               .arg(job.cpuSeconds, 0, 'f', 2)
        << (timeOk ? "tuttu" : "tutmadı") << Qt::endl
        << QStringLiteral("  en yüksek bellek: %1 MiB  hedef ≤ 600 MiB ")
               .arg(job.peakMiB, 0, 'f', 0)
        << (memoryOk ? "tuttu" : "tutmadı") << Qt::endl
        << "  alan tam: " << share(exact, int(job.truth.size())) << Qt::endl;
    // Returns 0 even when aims are missed or the read failed. Only a render or page-write failure
    // returns 1.
    if (job.exitCode != 0)
        out << "  çıkış kodu " << job.exitCode << ": " << job.failure << Qt::endl;
    return 0;
}

// The boxes of the person's fields that a document's zone or print fills; one of
// them filled where the document holds nothing is an invented value.
const QStringList& personBoxes() {
    // Built once on first call. Used only to detect invented values: a box filled in the output
    // while the ground truth has it empty or absent.
    static const QStringList boxes{
        QStringLiteral("EDIT_ADI"),           QStringLiteral("EDIT_SOYADI"),
        QStringLiteral("EDIT_PASS_NO"),       QStringLiteral("EDIT_PASS_UYRUK"),
        QStringLiteral("EDIT_DOGUMTARIHI"),   QStringLiteral("EDIT_PASS_EXPIRE"),
        QStringLiteral("EDIT_PASS_CINSIYET"), QStringLiteral("EDIT_PASS_IDNO"),
        QStringLiteral("EDIT_TCNO")};
    return boxes;
}

// The zone format a group of the set stands for.
QString formatOf(const QString& group) {
    static const QMap<QString, QString> formats{
        {QStringLiteral("passport"), QStringLiteral("TD3")},
        {QStringLiteral("td1-id"), QStringLiteral("TD1")},
        {QStringLiteral("td2-permit"), QStringLiteral("TD2")},
        {QStringLiteral("mrv-a"), QStringLiteral("MRV-A")},
        {QStringLiteral("mrv-b"), QStringLiteral("MRV-B")},
        {QStringLiteral("french-id"), QStringLiteral("Fransız kimliği")},
        {QStringLiteral("tr-chip-back"), QStringLiteral("çipli kimlik arka")},
        {QStringLiteral("german-id"), QStringLiteral("TD2 IDD<< (tanımla)")},
        {QStringLiteral("belgian-id"), QStringLiteral("TD1 IDBEL (tanımla)")},
        {QStringLiteral("tr-id"), QStringLiteral("eski T.C. kimlik")}};
    // Unknown groups print under their own name, for example tr-chip-front and tr-chip.
    return formats.value(group, group);
}

QString shown(const QString& text) {
    // Quotes non-empty text, so an empty read can be told apart from a read of spaces in the miss
    // examples.
    return text.isEmpty() ? QStringLiteral("(boş)") : QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application object is built, so that object starts on the offscreen platform
    // with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int count = 10;
    int jobsAtOnce = 2;
    std::uint64_t seed = 3000;
    bool keep = false;
    bool largePageOnly = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        // A flag that needs a value is only accepted when a value follows it, so a trailing
        // --count falls through to the usage message. A non-numeric count or jobs value becomes 0
        // and is then raised to 1.
        if (args[i] == QStringLiteral("--count") && i + 1 < args.size())
            count = std::max(1, args[++i].toInt());
        else if (args[i] == QStringLiteral("--jobs") && i + 1 < args.size())
            jobsAtOnce = std::max(1, args[++i].toInt());
        else if (args[i] == QStringLiteral("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else if (args[i] == QStringLiteral("--keep"))
            keep = true;
        else if (args[i] == QStringLiteral("--large-page-only"))
            largePageOnly = true;
        else {
            out << "Kullanım: bench_read [--count N] [--jobs J] [--seed S] [--keep] "
                   "[--large-page-only]"
                << Qt::endl;
            return 2;
        }
    }
    const QString exe = programPath();
    if (!QFileInfo(exe).isExecutable()) {
        out << "Program bulunamadı: " << exe << " (ZENOTRA_BIN_DIR ile gösterin)" << Qt::endl;
        return 1;
    }
    // QTemporaryDir replaces the XXXXXX with a unique suffix. Without --keep the whole tree,
    // including images and run folders, is removed on exit.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/bench_read-XXXXXX"));
    root.setAutoRemove(!keep);
    const QString images = root.filePath(QStringLiteral("images"));
    QDir().mkpath(images);
    // Skips the set entirely. The images folder has already been created but stays empty.
    if (largePageOnly)
        return largePage(exe, root, seed);

    // The set: each kind clean and degraded; the Turkish front and back of the same
    // number go into one command.
    QList<Job> jobs;
    // Every ICAO format beside the passport, and the chip card's back read by its zone.
    const QStringList groups{QStringLiteral("passport"),     QStringLiteral("german-id"),
                             QStringLiteral("belgian-id"),   QStringLiteral("tr-id"),
                             QStringLiteral("td1-id"),       QStringLiteral("td2-permit"),
                             QStringLiteral("mrv-a"),        QStringLiteral("mrv-b"),
                             QStringLiteral("french-id"),    QStringLiteral("tr-chip-front"),
                             QStringLiteral("tr-chip-back"), QStringLiteral("tr-chip")};
    // Jobs are appended group by group, clean before degraded, then by seed. That order fixes the
    // job indices and the run-<index> folder names.
    for (const QString& group : groups) {
        for (const bool degraded : {false, true}) {
            const QString preset = degraded ? QStringLiteral("degraded") : QStringLiteral("clean");
            for (int i = 0; i < count; ++i) {
                Job job;
                job.kind = group;
                job.degraded = degraded;
                // The same seed serves the clean and degraded copies and both sides of a card.
                // With the defaults that is seeds 3000 to 3009.
                const std::uint64_t s = seed + std::uint64_t(i);
                QList<DocumentKind> sides;
                if (group == QStringLiteral("tr-id"))
                    sides = {DocumentKind::TurkishIdFront, DocumentKind::TurkishIdBack};
                else if (group == QStringLiteral("tr-chip"))
                    sides = {DocumentKind::TurkishChipFront, DocumentKind::TurkishChipBack};
                else {
                    DocumentKind kind;
                    parseDocumentKind(group, &kind);
                    sides = {kind};
                }
                for (DocumentKind kind : sides) {
                    const GeneratedDocument doc = renderOrFail(kind, s, degraded);
                    const QString path = saveDocument(
                        doc, images,
                        QStringLiteral("%1-%2-%3").arg(documentKindName(kind)).arg(s).arg(preset));
                    if (path.isEmpty())
                        return 1;
                    (job.front.isEmpty() ? job.front : job.back) = path;
                    // The chip card's two sides share their fields; the front's
                    // print keeps the Turkish letters the zone cannot spell.
                    const bool printedWins = kind == DocumentKind::TurkishChipFront;
                    for (auto it = doc.fields.cbegin(); it != doc.fields.cend(); ++it) {
                        // For tr-chip, the front always writes and the back only adds keys the
                        // front lacks, so the front's value wins on shared keys. For every other
                        // group each side writes, and a later side overwrites earlier ones.
                        if (printedWins || !job.truth.contains(it.key()) ||
                            group != QStringLiteral("tr-chip"))
                            job.truth.insert(it.key(), it.value());
                    }
                }
                // Each Job is appended as a copy; jobs is not resized after this loop, which keeps
                // element references stable for the workers.
                jobs << job;
            }
        }
    }

    out << "Okuma kıyaslaması: " << QDir::cleanPath(exe) << " read --json" << Qt::endl
        << "Tür ve hâl başına " << count << " belge (300 dpi, tohum " << seed << "), aynı anda "
        << jobsAtOnce << " süreç; süre her sürecin kendi başlangıcından bitişine" << Qt::endl
        << "Makine yükü (1 dk) başta: " << loadAverage();

    // Both cores: a few processes at a time, each timed on its own.
    std::atomic<qsizetype> next{0};
    // Each worker takes the next index with an atomic fetch-and-increment, so every job is run by
    // exactly one thread and no two threads write the same Job.
    std::vector<std::thread> workers;
    for (int w = 0; w < jobsAtOnce; ++w) {
        workers.emplace_back([&] {
            // The loop ends once the fetched index passes the end, so surplus workers simply exit.
            for (qsizetype i = next++; i < jobs.size(); i = next++)
                run(jobs[i], exe, root.filePath(QStringLiteral("run-%1").arg(i)));
        });
    }
    for (std::thread& t : workers)
        t.join();
    out << ", sonda: " << loadAverage() << Qt::endl << Qt::endl;

    const bool verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
    // A QMap iterates in key order, so order keeps the first-seen sequence for printing.
    QMap<QString, GroupTally> tallies; // "group preset"
    QStringList order;
    for (const Job& job : jobs) {
        const QString key =
            job.kind + (job.degraded ? QStringLiteral(" bozuk") : QStringLiteral(" temiz"));
        if (!order.contains(key))
            order << key;
        GroupTally& t = tallies[key];
        // A failed run still goes through the field loop below, so its missing fields count as
        // misses in the accuracy share.
        if (job.exitCode != 0) {
            ++t.failed;
            if (verbose)
                out << "  başarısız " << job.front << ": " << job.failure << Qt::endl;
        } else {
            t.wall << job.wallSeconds;
            t.cpu << job.cpuSeconds;
        }
        // Counts a split only when both sides printed an id and the ids differ. One line or none
        // is not counted.
        if (!job.back.isEmpty() && job.recordIds.size() == 2 &&
            job.recordIds[0] != job.recordIds[1])
            ++t.split;
        for (const QString& box : personBoxes())
            if (!job.read.value(box).isEmpty() && job.truth.value(box).isEmpty()) {
                ++t.invented;
                if (verbose)
                    out << "  uydurma " << QFileInfo(job.front).fileName() << " " << box << ": "
                        << job.read.value(box) << Qt::endl;
            }
        // Every ground-truth field is checked. Fields the program printed that have no ground
        // truth are never scored here.
        for (auto it = job.truth.cbegin(); it != job.truth.cend(); ++it) {
            const QString got = job.read.value(it.key());
            const bool exact = got == it.value();
            if (byDefinition(job.kind, it.key())) {
                ++t.byDefAll;
                t.byDefExact += exact ? 1 : 0;
            } else {
                ++t.fields;
                t.exact += exact ? 1 : 0;
            }
            FieldTally& f = t.perField[it.key()];
            ++f.all;
            if (!exact) {
                ++f.missed;
                const QString example = shown(got) + QStringLiteral(" ≠ ") + shown(it.value());
                // Keeps only the first three miss examples per field, while missed counts all of
                // them.
                if (f.examples.size() < 3)
                    f.examples << example;
                if (verbose)
                    out << "  kaçan " << QFileInfo(job.front).fileName() << " " << it.key() << ": "
                        << example << Qt::endl;
            }
        }
    }

    out << qSetFieldWidth(18) << Qt::left << "tür hâl" << qSetFieldWidth(0)
        << "medyan s  p90 s  işlemci s  alan tam             tanım gereği     başarısız"
        << Qt::endl;
    int cleanAll = 0, cleanExact = 0, degAll = 0, degExact = 0;
    QList<double> allWall;
    for (const QString& key : order) {
        const GroupTally& t = tallies[key];
        // Pools the successful run times of every group, so the overall median below covers the
        // whole set.
        allWall << t.wall;
        // The group is classed by the preset word at the end of its key, which decides which
        // overall total it joins.
        if (key.endsWith(QStringLiteral("temiz"))) {
            cleanAll += t.fields;
            cleanExact += t.exact;
        } else {
            degAll += t.fields;
            degExact += t.exact;
        }
        out << qSetFieldWidth(18) << Qt::left << key << qSetFieldWidth(0)
            << QStringLiteral("%1  %2  %3  ")
                   .arg(percentile(t.wall, 0.5), 7, 'f', 2)
                   .arg(percentile(t.wall, 0.9), 5, 'f', 2)
                   .arg(percentile(t.cpu, 0.5), 9, 'f', 2)
            << qSetFieldWidth(21) << share(t.exact, t.fields) << qSetFieldWidth(17)
            << share(t.byDefExact, t.byDefAll) << qSetFieldWidth(0) << t.failed;
        if (t.split > 0)
            out << ", iki kayda bölünen kart: " << t.split;
        out << Qt::endl;
    }
    out << Qt::endl
        << "Biçim başına alan tam (hedef: temiz hepsi, bozuk en az %97; uydurma: belgede "
           "olmayan bir değerle dolan kişi alanı, hedef 0):"
        << Qt::endl;
    for (const QString& key : order) {
        const GroupTally& t = tallies[key];
        const bool clean = key.endsWith(QStringLiteral("temiz"));
        // Needs at least one counted field. For degraded cards, 300 fields need 291 exact (0.97 ×
        // 300 = 291) to pass.
        const bool ok = t.fields > 0 && (clean ? t.exact == t.fields : t.exact >= 0.97 * t.fields);
        out << "  " << qSetFieldWidth(22) << Qt::left
            << formatOf(key.section(QLatin1Char(' '), 0, 0)) << qSetFieldWidth(7)
            << key.section(QLatin1Char(' '), 1) << qSetFieldWidth(21) << share(t.exact, t.fields)
            << qSetFieldWidth(0) << (ok ? "tuttu" : "tutmadı") << "  uydurma " << t.invented
            << (t.invented == 0 ? " tuttu" : " tutmadı") << Qt::endl;
    }
    out << "(tr-id, tr-chip: ön ve arka yüz tek komutta, --back ile; süre iki yüzün birlikte "
           "okunması."
        << Qt::endl
        << " işlemci s: sürecin kendi kullanıcı + sistem zamanı, paylaşılan makinede bekleme hariç)"
        << Qt::endl;

    out << Qt::endl << "Kaçan alanlar (okunan ≠ beklenen):" << Qt::endl;
    bool anyMiss = false;
    for (const QString& key : order) {
        const GroupTally& t = tallies[key];
        for (auto it = t.perField.cbegin(); it != t.perField.cend(); ++it) {
            if (it->missed == 0)
                continue;
            anyMiss = true;
            // The first word of the key is the job kind, and it is passed to byDefinition so the
            // marker matches the counting above.
            const QString kind = key.section(QLatin1Char(' '), 0, 0);
            out << "  " << qSetFieldWidth(18) << Qt::left << key << qSetFieldWidth(22) << it.key()
                << qSetFieldWidth(0) << it->missed << "/" << it->all
                << (byDefinition(kind, it.key()) ? " [tanım gereği]" : "") << "  "
                << it->examples.join(QStringLiteral(", ")) << Qt::endl;
        }
    }
    if (!anyMiss)
        out << "  yok" << Qt::endl;

    out << Qt::endl
        << "Tanım gereği: Alman ve Belçika kimliğinin EDIT_PASS_UYRUK alanı ayrı sayılır. Bölge"
        << Qt::endl
        << "tanım dosyasının varsayılan tablolarında bu türler için UYRUK konumu yok; okuyucu"
        << Qt::endl
        << "yedek tanımı \"1,10,20\" (1. satırın 10-20. konumları) kullanır, orada belgenin"
        << Qt::endl
        << "uyruğu değil adın (Alman) ya da numaranın (Belçika) bir parçası durur; DEFAULTS"
        << Qt::endl
        << "değeri (DEU, BEL) yalnız bu boş çıkınca yazılır. Belgeden değil tanımdan gelen bir"
        << Qt::endl
        << "fark olduğu için ana orana katılmaz." << Qt::endl
        << Qt::endl;

    // The chip card's own aim: every field on clean cards, 97 in 100 on degraded ones.
    int chipCleanAll = 0, chipCleanExact = 0, chipDegAll = 0, chipDegExact = 0;
    // The prefix matches tr-chip-front, tr-chip-back and the two-sided tr-chip groups, so all
    // three are pooled into one clean and one degraded total.
    for (const QString& key : order) {
        if (!key.startsWith(QStringLiteral("tr-chip")))
            continue;
        const GroupTally& t = tallies[key];
        const bool clean = key.endsWith(QStringLiteral("temiz"));
        (clean ? chipCleanAll : chipDegAll) += t.fields;
        (clean ? chipCleanExact : chipDegExact) += t.exact;
    }
    const bool chipCleanOk = chipCleanAll > 0 && chipCleanExact == chipCleanAll;
    const bool chipDegOk = chipDegAll > 0 && chipDegExact >= 0.97 * chipDegAll;
    out << "Çipli kimlik kartı (ön, arka, iki yüz) temiz: " << share(chipCleanExact, chipCleanAll)
        << (chipCleanOk ? "  hedef (hepsi) tuttu" : "  hedef (hepsi) tutmadı") << Qt::endl
        << "Çipli kimlik kartı (ön, arka, iki yüz) bozuk: " << share(chipDegExact, chipDegAll)
        << (chipDegOk ? "  hedef (en az %97) tuttu" : "  hedef (en az %97) tutmadı") << Qt::endl;

    // The median uses successful reads only, and the aim is strictly under 2 s; a median of
    // exactly 2.00 s fails.
    const double median = percentile(allWall, 0.5);
    const bool cleanOk = cleanAll > 0 && cleanExact == cleanAll;
    const bool degOk = degAll > 0 && degExact >= 0.97 * degAll;
    out << "Temiz belgelerde alan tam: " << share(cleanExact, cleanAll)
        << (cleanOk ? "  hedef (hepsi) tuttu" : "  hedef (hepsi) tutmadı") << Qt::endl
        << "Bozuk belgelerde alan tam: " << share(degExact, degAll)
        << (degOk ? "  hedef (en az %97) tuttu" : "  hedef (en az %97) tutmadı") << Qt::endl
        << QStringLiteral("Bütün okuma medyanı: %1 s").arg(median, 0, 'f', 2)
        << (median < 2.0 ? "  hedef (2 s altı) tuttu" : "  hedef (2 s altı) tutmadı") << Qt::endl;
    // The large page uses the same seed as the set and runs after it. It stops the bench only on a
    // render or page-write failure.
    if (largePage(exe, root, seed) != 0)
        return 1;
    // The folder path is printed only with --keep, since otherwise the folder is removed when root
    // goes out of scope.
    if (keep)
        out << "Belgeler ve çıktılar: " << root.path() << Qt::endl;
    return 0;
}
