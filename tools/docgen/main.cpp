// zenotra-docgen: renders synthetic identity documents with a ground-truth JSON
// file beside each image. The committed test set is regenerated with
//   scripts/generate-test-documents
// (see tools/docgen/README.md).

#include "DocumentGenerator.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace zenotra;

namespace {

// Reports on stderr under the program's name and returns exit code 2, so a check can end main with
// return fail(...).
int fail(const QString& message) {
    QTextStream(stderr) << "zenotra-docgen: " << message << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Unless the environment already names a Qt platform, the offscreen one is used so the tool
    // runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zenotra-docgen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders synthetic identity documents (image + ground-truth JSON).\n"
        "Kinds: passport, german-id, belgian-id, tr-id-front, tr-id-back, all.\n"
        "Files are named <kind>-<seed>[-<suffix>].png|jpg and .json; document i of a run\n"
        "uses seed + i, so one seed reproduces a document exactly.\n"
        "The committed test set is rebuilt by tools/docgen/generate-samples.sh."));
    parser.addHelpOption();
    // The options noise, blur, jpeg, skew, rotation and suffix have no default value and are
    // applied only when given; see the isSet checks below.
    const QCommandLineOption kind({"k", "kind"}, "Document kind or 'all'.", "kind", "all");
    const QCommandLineOption count({"n", "count"}, "Documents per kind.", "n", "1");
    const QCommandLineOption seed({"s", "seed"}, "First seed.", "seed", "1");
    const QCommandLineOption out({"o", "out"}, "Output folder.", "dir", ".");
    const QCommandLineOption dpi("dpi", "Resolution, 150..600.", "dpi", "300");
    const QCommandLineOption preset(
        "preset", "clean or degraded (noise 12, blur 0.8, JPEG 60, skew 1).", "name", "clean");
    const QCommandLineOption noise("noise", "Grey noise deviation, levels of 255.", "sigma");
    const QCommandLineOption blur("blur", "Blur deviation in pixels at 300 dpi.", "sigma");
    const QCommandLineOption jpeg("jpeg", "JPEG quality 1..100; 0 writes PNG.", "quality");
    const QCommandLineOption skew("skew", "Skew in degrees, -2..2 (counter-clockwise positive).",
                                  "deg");
    const QCommandLineOption rotation("rotation", "Turn the page clockwise: 0, 90, 180, 270.",
                                      "deg");
    const QCommandLineOption margin("margin", "White margin around the document, mm.", "mm", "10");
    const QCommandLineOption suffix("suffix", "Text added to every file name.", "text");
    parser.addOptions(
        {kind, count, seed, out, dpi, preset, noise, blur, jpeg, skew, rotation, margin, suffix});
    parser.process(app);

    QList<DocumentKind> kinds;
    if (parser.value(kind) == QLatin1String("all")) {
        kinds = allDocumentKinds();
    } else {
        DocumentKind k;
        if (!parseDocumentKind(parser.value(kind), &k))
            return fail(QStringLiteral("unknown kind ") + parser.value(kind));
        kinds = {k};
    }
    bool ok = true;
    // Parses an option as a number and checks it against low..high inclusive. On failure it prints
    // a message and clears ok but still returns the value, so every bad option is reported before
    // main gives up. For example, --count 0 prints "--count must be a number in 1..100000", using
    // the last of the names "n" and "count".
    auto number = [&](const QCommandLineOption& option, double low, double high) {
        bool valid = false;
        const double value = parser.value(option).toDouble(&valid);
        if (!valid || value < low || value > high) {
            fail(QStringLiteral("--%1 must be a number in %2..%3")
                     .arg(option.names().last())
                     .arg(low)
                     .arg(high));
            ok = false;
        }
        return value;
    };
    DocumentSpec spec;
    // The value is truncated to int, so 300.9 gives 300.
    spec.dpi = int(number(dpi, 150, 600));
    spec.marginMm = number(margin, 0, 100);
    const int n = int(number(count, 1, 100000));
    bool seedValid = false;
    // Fractional or non-numeric text fails here and ends the run at once.
    const qulonglong firstSeed = parser.value(seed).toULongLong(&seedValid);
    if (!seedValid)
        return fail(QStringLiteral("--seed must be a whole number"));
    // The preset is applied first and the single options after it, so --preset degraded --jpeg 0
    // keeps the preset's other settings but writes PNG.
    if (parser.value(preset) == QLatin1String("degraded"))
        spec.degradation = Degradation::degradedPreset();
    else if (parser.value(preset) != QLatin1String("clean"))
        return fail(QStringLiteral("unknown preset ") + parser.value(preset));
    Degradation& d = spec.degradation;
    if (parser.isSet(noise))
        d.noise = number(noise, 0, 128);
    if (parser.isSet(blur))
        d.blur = number(blur, 0, 10);
    if (parser.isSet(jpeg))
        d.jpegQuality = int(number(jpeg, 0, 100));
    if (parser.isSet(skew))
        d.skewDegrees = number(skew, -5, 5);
    if (parser.isSet(rotation)) {
        d.rotation = int(number(rotation, 0, 270));
        // A value inside 0..270 such as 45 passes the range check but is refused here.
        if (d.rotation % 90 != 0)
            return fail(QStringLiteral("--rotation must be 0, 90, 180 or 270"));
    }
    // All range errors from number have been printed by now; the run exits with 2 once.
    if (!ok)
        return 2;

    const QString extra = parser.isSet(suffix) ? u'-' + parser.value(suffix) : QString();
    int written = 0;
    // Every kind gets the same seeds, firstSeed to firstSeed + n − 1, so -k all -n 2 -s 5 renders
    // each kind for seeds 5 and 6. spec is reused, and only kind and seed change between
    // documents.
    for (DocumentKind k : kinds) {
        for (int i = 0; i < n; ++i) {
            spec.kind = k;
            spec.seed = firstSeed + qulonglong(i);
            const GeneratedDocument doc = DocumentGenerator::render(spec);
            // The base name is the kind name, the seed and an optional "-suffix"; with --suffix x
            // and seed 5 it ends in "-5-x".
            const QString base = documentKindName(k) + u'-' + QString::number(spec.seed) + extra;
            QString error;
            // The first failed save stops the run with exit code 2; files already written stay.
            if (!DocumentGenerator::save(doc, parser.value(out), base, &error))
                return fail(error);
            ++written;
        }
    }
    QTextStream(stdout) << written << " document(s) written to " << parser.value(out) << Qt::endl;
    return 0;
}
