// Recognises generated documents of every kind, clean and degraded, and the
// specimen documents of the shared data folder, and prints speed and accuracy.
//
//   bench_ocr [--count N] [--anchors DIR] [--anchors-only] [--photos-only] [--kind NAME]...
//             [--profile yok|hizli|hassas] [--slow]
//
// Phone photos are shown at 12 megapixels: generated passports photographed
// on a table, and the specimens noted as photos enlarged in memory.

#include "BenchFigures.h"
#include "DocumentGenerator.h"
#include "ImageDegrader.h"
#include "SeededRandom.h"
#include "TesseractEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace zenotra;

namespace {

// Shared by every function below; Qt::endl also flushes, so lines appear while the slow
// recognitions run.
QTextStream out(stdout);

// Processor seconds of the whole process, both engine threads included; the
// machine is shared, so this tells the engine's own cost apart from waiting.
double cpuSeconds() {
    // If clock_gettime fails, t stays zero; differences between two calls give the processor time
    // spent in between.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Matching against this set is exact and word by word, so a zone line counts only when the engine
// read it as one word with every character right.
QSet<QString> wordsOf(const OcrPage& page) {
    QSet<QString> set;
    for (const OcrWord& w : page.words)
        set.insert(w.text);
    return set;
}

// Expected zones of the specimen folder, by image path: the fenced blocks under
// "### <file>" headings and the table rows and lists naming a file with its
// lines in backquotes.
// Every README.md below the folder: its folder and its lines.
QList<QPair<QString, QStringList>> readmes(const QString& folder) {
    // Unreadable README files are skipped. Lines are split on '\n' only, so a CRLF file keeps its
    // '\r', which the callers remove with trimmed().
    QList<QPair<QString, QStringList>> out;
    QDirIterator it(folder, {QStringLiteral("README.md")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString readme = it.next();
        QFile f(readme);
        if (f.open(QIODevice::ReadOnly))
            out.append({QFileInfo(readme).absolutePath(),
                        QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))});
    }
    return out;
}

QMap<QString, QStringList> anchorZones(const QString& folder) {
    QMap<QString, QStringList> zones;
    // A whole trimmed line of 30 to 44 characters from A–Z, 0–9 and '<', the span from the
    // 30-character TD1 lines to the 44-character TD3 lines of machine-readable zones.
    static const QRegularExpression zoneLine(QStringLiteral("^[A-Z0-9<]{30,44}$"));
    static const QRegularExpression quoted(QStringLiteral("`([A-Z0-9<]{30,44})`"));
    // The first table cell must be a file name ending in .jpg or .png, with no spaces or
    // backquotes.
    static const QRegularExpression tableFile(
        QStringLiteral("^\\|\\s*([^|`\\s]+\\.(?:jpg|png))\\s*\\|"));
    for (const auto& [base, lines] : readmes(folder)) {
        QString heading;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            // The heading stays in force until a fenced block uses it or the next heading replaces
            // it.
            if (line.startsWith(QStringLiteral("### "))) {
                heading = line.mid(4).trimmed();
                continue;
            }
            // Without a heading, an opening fence falls through to the table and list checks, and
            // the block's lines are then read as ordinary lines.
            if (line.startsWith(QStringLiteral("```")) && !heading.isEmpty()) {
                QStringList zone;
                // The loop stops on the closing fence and the continue below steps past it, so the
                // closing fence is never taken for a new opening one.
                for (++i; i < lines.size() && !lines[i].trimmed().startsWith(QStringLiteral("```"));
                     ++i)
                    if (zoneLine.match(lines[i].trimmed()).hasMatch())
                        zone << lines[i].trimmed();
                // A block needs at least two zone lines and an existing file; the heading is
                // cleared either way, so each heading supplies at most one block.
                if (zone.size() >= 2 && QFile::exists(base + QLatin1Char('/') + heading))
                    zones.insert(base + QLatin1Char('/') + heading, zone);
                heading.clear();
                continue;
            }
            // found gathers every backquoted zone-like string on the line; the table and list
            // checks below both depend on it.
            const auto table = tableFile.match(line);
            QStringList found;
            for (auto m = quoted.globalMatch(line); m.hasNext();)
                found << m.next().captured(1);
            // QMap::insert replaces an earlier entry, so when two READMEs name the same path the
            // later one read wins.
            if (table.hasMatch() && found.size() >= 2) {
                zones.insert(base + QLatin1Char('/') + table.captured(1), found);
                continue;
            }
            // "- TD3: ... → full MRZ `…` / `…`" names its files above it.
            if (line.startsWith(QStringLiteral("- TD")) && found.size() >= 2) {
                // For "- TD3: …" this takes "TD3" and looks for tests-data/passport-td3.jpg and
                // .png; only the last two quoted strings are kept, and both files are stored if
                // both exist.
                const QString kind = line.mid(2, 3).toLower();
                for (const char* ext : {"jpg", "png"}) {
                    const QString file = base + QStringLiteral("/tests-data/passport-") + kind +
                                         QLatin1Char('.') + QLatin1String(ext);
                    if (QFile::exists(file))
                        zones.insert(file, found.mid(found.size() - 2));
                }
            }
        }
    }
    return zones;
}

// The specimens whose notes call them photos ("### <file>" headings, then a
// "- Note:" line that says "photo").
QStringList photoSpecimens(const QString& folder) {
    QStringList out;
    for (const auto& [base, lines] : readmes(folder)) {
        QString heading;
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            // A heading is not cleared after use: every "- Note:" line that mentions "photo" adds
            // the file under the current heading.
            if (line.startsWith(QStringLiteral("### ")))
                heading = line.mid(4).trimmed();
            else if (!heading.isEmpty() && line.startsWith(QStringLiteral("- Note:")) &&
                     line.contains(QStringLiteral("photo"), Qt::CaseInsensitive) &&
                     QFile::exists(base + QLatin1Char('/') + heading))
                out << base + QLatin1Char('/') + heading;
        }
    }
    // Sorting gives the specimen photos a fixed order from run to run, which keeps the verbose
    // lines comparable.
    out.sort();
    return out;
}

// The picture enlarged to about `pixels` pixels, as a phone of that many
// megapixels would have taken it.
QImage enlargedTo(const QImage& image, double pixels) {
    // f is the square root of target over current area; a 1000 × 750 image (750,000 pixels) gives
    // f = 4 for 12e6 and becomes 4000 × 3000. A larger image is shrunk instead.
    const double f = std::sqrt(pixels / (double(image.width()) * image.height()));
    return image.scaled(int(std::lround(image.width() * f)), int(std::lround(image.height() * f)),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// One recognised page with its wall-clock and processor seconds.
struct Timed {
    OcrPage page;
    double wall = 0;
    double cpu = 0;
};

// Both clocks start before the call and are read right after it, so the two figures cover the same
// work.
Timed timedRecognize(TesseractEngine& engine, const QImage& image, const OcrRequest& request) {
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    Timed t;
    t.page = engine.recognize(image, request);
    t.wall = timer.nsecsElapsed() / 1e9;
    t.cpu = cpuSeconds() - cpuStart;
    return t;
}

// Wall-clock median and p90, processor median and the load figure, in one line for either photo
// bench.
QString photoFigures(const QList<double>& wall, const QList<double>& cpu) {
    return QStringLiteral("medyan %1 s, p90 %2 s; işlemci medyan %3 s (hedef ≤ 2 s; yük %4)")
        .arg(percentile(wall, 0.5), 0, 'f', 2)
        .arg(percentile(wall, 0.9), 0, 'f', 2)
        .arg(percentile(cpu, 0.5), 0, 'f', 2)
        .arg(loadAverage());
}

// Generated passports photographed at 4000 x 3000: the page fills two thirds
// of the frame, held a little askew, on a grained table in uneven light.
void benchGeneratedPhotos(TesseractEngine& engine, OcrRequest request, int count, bool verbose) {
    // The request is a copy, so the resolution set here does not reach the caller. Seeds 3000 + i
    // keep these pages apart from the 1000 + i and 2000 + i pages in main; if generation fails the
    // function returns without printing anything.
    QList<double> wall, cpu;
    int zAll = 0, zGood = 0;
    for (int i = 0; i < count; ++i) {
        DocumentSpec spec;
        spec.kind = DocumentKind::Passport;
        spec.seed = 3000 + i;
        spec.dpi = 300;
        spec.marginMm = 0;
        const GeneratedDocument doc = DocumentGenerator::render(spec);
        if (!doc.error.isEmpty())
            return;
        // Seeding the degradation with the page's seed makes the same photo come out on every run.
        SeededRandom random(spec.seed);
        const QImage photo =
            ImageDegrader::photographed(doc.image, QSize(4000, 3000), 0.68, 0.03, random);
        request.resolution = 300;
        const Timed t = timedRecognize(engine, photo, request);
        wall << t.wall;
        cpu << t.cpu;
        const QSet<QString> words = wordsOf(t.page);
        // Each zone line counts on its own, so the share is per line rather than per page.
        for (const QString& z : doc.zoneLines) {
            ++zAll;
            if (words.contains(z))
                ++zGood;
            else if (verbose)
                out << "  photo zone miss " << i << ": " << z << Qt::endl;
        }
    }
    out << "12 MP fotoğraf (üretilmiş pasaport): " << photoFigures(wall, cpu)
        << ", zon satırı tam: " << share(zGood, zAll) << Qt::endl;
}

// The specimens noted as photos, enlarged to 12 megapixels.
void benchSpecimenPhotos(TesseractEngine& engine, OcrRequest request, const QString& anchors,
                         const QMap<QString, QStringList>& zones, bool verbose) {
    // A file that cannot be read is skipped; one that has no expected zone is timed but left out
    // of the zone share.
    QList<double> wall, cpu;
    int exact = 0, all = 0;
    for (const QString& file : photoSpecimens(anchors)) {
        const QImage image = QImageReader(file).read();
        if (image.isNull())
            continue;
        request.resolution = 300;
        const Timed t = timedRecognize(engine, enlargedTo(image, 12e6), request);
        wall << t.wall;
        cpu << t.cpu;
        const QStringList expected = zones.value(file);
        const QSet<QString> words = wordsOf(t.page);
        // A photo counts as exact only when every expected line was read; an empty expectation
        // never counts.
        const bool good =
            !expected.isEmpty() && std::all_of(expected.begin(), expected.end(),
                                               [&](const QString& z) { return words.contains(z); });
        all += expected.isEmpty() ? 0 : 1;
        exact += good ? 1 : 0;
        if (verbose)
            out << "  " << QDir(anchors).relativeFilePath(file)
                << QStringLiteral(": %1 s, işlemci %2 s")
                       .arg(t.wall, 0, 'f', 2)
                       .arg(t.cpu, 0, 'f', 2)
                << (good ? " zon tam" : "") << Qt::endl;
    }
    // Nothing is printed when no specimen photo could be read.
    if (wall.isEmpty())
        return;
    out << "12 MP fotoğraf (büyütülmüş örnek fotoğraflar, " << wall.size()
        << "): " << photoFigures(wall, cpu) << ", zon tam okunan: " << share(exact, all)
        << Qt::endl;
}

} // namespace

int main(int argc, char** argv) {
    TesseractEngine::limitThreads(argc, argv);
    // Forced to offscreen even when a display is set, unlike the other benches, which keep a
    // platform already chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int count = 10;
    QString anchors = QStringLiteral(ZENOTRA_SOURCE_DIR "/../shared/anchors-data");
    OcrRequest request;
    bool anchorsOnly = false;
    bool photosOnly = false;
    QList<DocumentKind> kinds;
    const QStringList args = app.arguments();
    // Unknown arguments, and options given without a value, are ignored. --count uses toInt, so a
    // non-number gives 0: no generated pages per kind, while the turned-page loop still makes 3.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--count") && i + 1 < args.size())
            count = args[++i].toInt();
        else if (args[i] == QStringLiteral("--anchors") && i + 1 < args.size())
            anchors = args[++i];
        else if (args[i] == QStringLiteral("--anchors-only"))
            anchorsOnly = true;
        else if (args[i] == QStringLiteral("--photos-only"))
            photosOnly = true;
        else if (args[i] == QStringLiteral("--kind") && i + 1 < args.size()) {
            DocumentKind kind;
            if (parseDocumentKind(args[++i], &kind))
                kinds << kind;
        } else if (args[i] == QStringLiteral("--slow"))
            request.fastMode = false;
        else if (args[i] == QStringLiteral("--profile") && i + 1 < args.size()) {
            const QString p = args[++i];
            // Any value other than hizli or hassas selects Yok.
            request.profile = p == QStringLiteral("hizli")    ? EngineProfile::Hizli
                              : p == QStringLiteral("hassas") ? EngineProfile::Hassas
                                                              : EngineProfile::Yok;
        }
    }
    TesseractEngine engine;
    const QString failure = engine.load(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata/"));
    if (!failure.isEmpty()) {
        out << "Motor yüklenemedi: " << failure << Qt::endl;
        return 1;
    }
    // BENCH_LOG names a file for the engine's log: the turns tried and the time of each page.
    if (qEnvironmentVariableIsSet("BENCH_LOG"))
        engine.setLogFile(qEnvironmentVariable("BENCH_LOG"));
    out << "Profil: " << engine.describe(request) << Qt::endl;
    out << "Belge başına " << count << " sayfa, 300 dpi" << Qt::endl << Qt::endl;

    // Separate totals for clean and degraded pages, for zone lines and for card values, plus
    // orientation hits on turned pages.
    int zoneAllClean = 0, zoneGoodClean = 0, zoneAllDeg = 0, zoneGoodDeg = 0;
    int valAllClean = 0, valGoodClean = 0, valAllDeg = 0, valGoodDeg = 0;
    int rotAll = 0, rotGood = 0;
    QList<double> allClean, allCleanCpu;
    const bool verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
    if (kinds.isEmpty())
        kinds = allDocumentKinds();
    // Either flag overrides --kind, so no generated documents are recognised in those modes.
    if (anchorsOnly || photosOnly)
        kinds.clear();
    for (DocumentKind kind : kinds) {
        for (const bool degraded : {false, true}) {
            QList<double> seconds, cpu;
            int zAll = 0, zGood = 0, vAll = 0, vGood = 0;
            for (int i = 0; i < count; ++i) {
                DocumentSpec spec;
                spec.kind = kind;
                // The clean and degraded passes use the same seeds, so each kind is compared on
                // pages generated from the same seeds.
                spec.seed = 1000 + i;
                spec.dpi = 300;
                if (degraded)
                    spec.degradation = Degradation::degradedPreset();
                const GeneratedDocument doc = DocumentGenerator::render(spec);
                if (!doc.error.isEmpty()) {
                    out << "Üretilemedi: " << doc.error << Qt::endl;
                    return 1;
                }
                request.resolution = spec.dpi;
                QElapsedTimer timer;
                timer.start();
                const double cpuStart = cpuSeconds();
                const OcrPage page = engine.recognize(doc.image, request);
                seconds << timer.nsecsElapsed() / 1e9;
                cpu << cpuSeconds() - cpuStart;
                const QSet<QString> words = wordsOf(page);
                for (const QString& z : doc.zoneLines) {
                    ++zAll;
                    if (words.contains(z))
                        ++zGood;
                    else if (verbose)
                        out << "  zone miss " << documentKindName(kind) << i << ": " << z
                            << Qt::endl;
                }
                // Each card value must appear as one whole recognised word to count.
                for (const QString& v : doc.cardValues) {
                    ++vAll;
                    if (words.contains(v))
                        ++vGood;
                    else if (verbose)
                        out << "  value miss " << documentKindName(kind) << i << ": " << v
                            << Qt::endl;
                }
            }
            // Only clean pages feed the overall time figures printed after all kinds.
            if (!degraded) {
                allClean << seconds;
                allCleanCpu << cpu;
            }
            (degraded ? zoneAllDeg : zoneAllClean) += zAll;
            (degraded ? zoneGoodDeg : zoneGoodClean) += zGood;
            (degraded ? valAllDeg : valAllClean) += vAll;
            (degraded ? valGoodDeg : valGoodClean) += vGood;
            out << qSetFieldWidth(12) << Qt::left << documentKindName(kind) << qSetFieldWidth(0)
                << (degraded ? " bozuk " : " temiz ")
                << QStringLiteral("medyan %1 s, p90 %2 s")
                       .arg(percentile(seconds, 0.5), 0, 'f', 2)
                       .arg(percentile(seconds, 0.9), 0, 'f', 2)
                << QStringLiteral(" (işlemci medyan %1 s)").arg(percentile(cpu, 0.5), 0, 'f', 2)
                << ", zon satırı tam: " << share(zGood, zAll)
                << ", kart değeri kelime: " << share(vGood, vAll) << Qt::endl;
        }
        // Pages turned by a quarter or a half.
        for (int i = 0; i < std::max(3, count / 2); ++i) {
            DocumentSpec spec;
            spec.kind = kind;
            spec.seed = 2000 + i;
            spec.degradation.rotation = QList<int>{90, 180, 270}[i % 3];
            const GeneratedDocument doc = DocumentGenerator::render(spec);
            request.resolution = spec.dpi;
            const OcrPage page = engine.recognize(doc.image, request);
            ++rotAll;
            // The generator's code for the applied turn is compared with the code of the
            // orientation the engine reports.
            const int expected = DocumentGenerator::orientationCodeFor(spec.degradation.rotation);
            if (orientationCode(page.orientation) == expected)
                ++rotGood;
            else if (verbose)
                out << "  orientation " << documentKindName(kind) << " turned "
                    << spec.degradation.rotation << ": " << orientationCode(page.orientation)
                    << " not " << expected << Qt::endl;
        }
    }
    out << Qt::endl
        << "Zon satırı tam okunan: temiz " << share(zoneGoodClean, zoneAllClean) << ", bozuk "
        << share(zoneGoodDeg, zoneAllDeg) << Qt::endl
        << "Kart değeri kelime olarak bulunan: temiz " << share(valGoodClean, valAllClean)
        << ", bozuk " << share(valGoodDeg, valAllDeg) << Qt::endl
        << "Döndürülmüş sayfada yön kodu doğru: " << share(rotGood, rotAll) << Qt::endl
        << QStringLiteral("Temiz 300 dpi sayfa: medyan %1 s, p90 %2 s; işlemci medyan %3 s")
               .arg(percentile(allClean, 0.5), 0, 'f', 2)
               .arg(percentile(allClean, 0.9), 0, 'f', 2)
               .arg(percentile(allCleanCpu, 0.5), 0, 'f', 2)
        << Qt::endl;

    // Runs in photos-only mode as well; only anchors-only skips it.
    if (!anchorsOnly)
        benchGeneratedPhotos(engine, request, std::max(3, count / 2), verbose);

    // The specimen documents: photos, small scans, glare.
    const QMap<QString, QStringList> zones = anchorZones(anchors);
    // A missing folder, or one with no usable README entries, ends here after the generated
    // results; the specimen photos are skipped as well.
    if (zones.isEmpty()) {
        out << "Örnek belge klasörü yok ya da boş: " << anchors << Qt::endl;
        return 0;
    }
    // The photo pass runs before the plain specimen pass; photos-only stops right after it.
    benchSpecimenPhotos(engine, request, anchors, zones, verbose);
    if (photosOnly)
        return 0;
    int exact = 0;
    QList<double> seconds;
    // Every zoned file is read at its own size, without enlarging, in path order because the map
    // is sorted.
    for (auto it = zones.cbegin(); it != zones.cend(); ++it) {
        QImageReader reader(it.key());
        const QImage image = reader.read();
        if (image.isNull())
            continue;
        // Every specimen is declared to the engine as 300 dpi, whatever its real resolution.
        request.resolution = 300;
        QElapsedTimer timer;
        timer.start();
        const OcrPage page = engine.recognize(image, request);
        seconds << timer.nsecsElapsed() / 1e9;
        const QSet<QString> words = wordsOf(page);
        // anchorZones stores only entries with at least two lines, so all cannot stay true on an
        // empty list here.
        bool all = true;
        for (const QString& z : it.value())
            all = all && words.contains(z);
        exact += all ? 1 : 0;
        if (verbose) {
            // Long words without spaces are the likely zone reads; they are listed beside the
            // expected lines when a file misses.
            QStringList got;
            for (const OcrWord& w : page.words)
                if (w.text.size() >= 30 && !w.text.contains(QLatin1Char(' ')))
                    got << w.text;
            out << (all ? "  ok   " : "  miss ") << QDir(anchors).relativeFilePath(it.key()) << " "
                << got.join(QLatin1Char('|')) << Qt::endl;
            if (!all)
                out << "       expected " << it.value().join(QLatin1Char('|')) << Qt::endl;
        }
    }
    // The denominator is every zoned file, so a file that could not be read counts as a miss.
    out << "Örnek belgeler (" << QDir::cleanPath(anchors) << "): zon tam okunan "
        << share(exact, int(zones.size()))
        << QStringLiteral(", medyan %1 s").arg(percentile(seconds, 0.5), 0, 'f', 2) << Qt::endl;
    return 0;
}
