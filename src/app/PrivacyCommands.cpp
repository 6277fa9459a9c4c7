/*
 * Implements the two privacy commands. purge-images parses its date and type filters, reloads
 * settings, connects the record database and starts the privacy guard, then destroys the selected
 * images and reports the counts and the record file. privacy-report builds a summary from the same
 * settings and connection and writes nothing. Both commands refuse positional arguments and turn
 * an EException into the Failed exit code.
 */
#include "PrivacyCommands.h"

#include "AppContext.h"
#include "CommandLine.h"

#include "privacy/PrivacyGuard.h"
#include "privacy/PrivacyReport.h"
#include "records/RecordDatabase.h"
#include "workspace/EException.h"

#include <QDir>
#include <QTextStream>

namespace zenotra {

namespace {

// Tries each format on the trimmed text in order and returns the first valid day, so a day written
// without leading zeros fails the two padded formats and matches the last one. An invalid QDate
// means that no format matched.
QDate parseDay(const QString& text) {
    for (const QString& format :
         {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("d.M.yyyy")}) {
        const QDate day = QDate::fromString(text.trimmed(), format);
        if (day.isValid())
            return day;
    }
    return QDate();
}

} // namespace

int runPurgeImagesCommand(AppContext& app, const CommandLine& line) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!line.arguments.isEmpty()) {
        err << CommandLine::usage();
        return ExitCode::Usage;
    }
    // Stays invalid when --before is absent; the empty-selection check below relies on that.
    QDate before;
    if (!line.before.isEmpty()) {
        before = parseDay(line.before);
        if (!before.isValid()) {
            err << "--before bir tarih olmalı (GG.AA.YYYY): " << line.before << Qt::endl;
            return ExitCode::Usage;
        }
    }
    QStringList types;
    // Blank entries are dropped and the others are trimmed, so "A,, B ," yields A and B.
    for (const QString& type : line.types.split(u',', Qt::SkipEmptyParts)) {
        if (!type.trimmed().isEmpty())
            types << type.trimmed();
    }
    try {
        app.dataModule().reloadSettings();
        app.recordDatabase().buildConnection();
        app.recordDatabase().connect();
        PrivacyGuard& privacy = app.privacy();
        privacy.startUp(true);
        const ImagePurge::Selection selection = privacy.commandSelection(types, before);
        // With no types given, none configured and no date, nothing would be chosen, so the
        // command stops with a usage error instead of purging.
        if (selection.types.isEmpty() && !before.isValid()) {
            err << "İmha edilecek resimler seçilmedi: --types ya da --before verin "
                   "([Gizlilik] \"Arsivlenmeyecek Belge Turleri\" boş)."
                << Qt::endl;
            return ExitCode::Usage;
        }
        const PrivacyGuard::Result result = privacy.purge(selection);
        out << "Kural: " << PrivacyGuard::describe(selection) << Qt::endl
            << "İmha edilen resim: " << result.outcome.images << " ("
            << result.outcome.imageRecords.size() << " kayıt)" << Qt::endl;
        if (result.outcome.orphans > 0)
            out << "Hiçbir kayda ait olmayan, arşivden silinen resim: " << result.outcome.orphans
                << Qt::endl;
        if (result.outcome.leftovers > 0)
            out << "Yarıda kalan önceki imhadan silinen resim: " << result.outcome.leftovers
                << Qt::endl;
        // An empty record file means nothing was destroyed, so there is no destruction record to
        // point at.
        if (result.recordFile.isEmpty())
            out << "İmha edilecek resim yoktu; tutanak yazılmadı." << Qt::endl;
        else
            out << "İmha tutanağı: " << QDir::toNativeSeparators(result.recordFile) << Qt::endl;
    } catch (const EException& e) {
        err << e.message() << Qt::endl;
        return ExitCode::Failed;
    }
    return ExitCode::Ok;
}

int runPrivacyReportCommand(AppContext& app, const CommandLine& line) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!line.arguments.isEmpty()) {
        err << CommandLine::usage();
        return ExitCode::Usage;
    }
    try {
        app.dataModule().reloadSettings();
        app.recordDatabase().buildConnection();
        const QString connection = app.recordDatabase().connect();
        const ImagePurge::Selection rules = app.privacy().retentionSelection();
        const QStringList types = app.dataModule().settings().noArchiveTypes;
        PrivacyReport report = PrivacyReport::build(connection, rules, types);
        // The count of images without a record comes from the privacy guard rather than the report
        // build, and it must be set before the text is rendered.
        report.unnamedImages = app.privacy().orphanedImages(connection).size();
        out << report.text(rules, types);
    } catch (const EException& e) {
        err << e.message() << Qt::endl;
        return ExitCode::Failed;
    }
    return ExitCode::Ok;
}

} // namespace zenotra
