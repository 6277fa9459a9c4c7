/*
 * Runs the card command. It checks that --record holds a positive number, that --pdf is given and
 * that no extra arguments follow. It then loads the settings, opens the record database and writes
 * the registration card PDF. Usage problems return ExitCode::Usage; an EException in any of the
 * three steps returns Failed, with its message on stderr.
 */
#include "CardCommand.h"

#include "AppContext.h"
#include "CommandLine.h"

#include "printing/RegistrationCard.h"
#include "records/RecordDatabase.h"
#include "workspace/EException.h"

#include <QDir>
#include <QTextStream>

namespace zenotra {

int runCardCommand(AppContext& app, const CommandLine& line) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool number = false;
    // The empty and extra-argument check runs first, so a missing --record gets the usage text.
    // "12x" fails to parse, while "0" and "-3" parse but are then rejected as not a record number.
    const qint64 id = line.record.toLongLong(&number);
    if (line.record.isEmpty() || line.pdf.isEmpty() || !line.arguments.isEmpty()) {
        err << "card için --record ve --pdf gerekli." << Qt::endl << CommandLine::usage();
        return ExitCode::Usage;
    }
    if (!number || id <= 0) {
        err << "--record bir kayıt numarası olmalı: " << line.record << Qt::endl;
        return ExitCode::Usage;
    }
    try {
        // Only what the card needs: the settings (date separator) and the
        // record database; no engine, no backup question.
        app.dataModule().reloadSettings();
        app.recordDatabase().buildConnection();
        app.registrationCard().writePdf(id, line.pdf);
    } catch (const EException& e) {
        err << e.message() << Qt::endl;
        return ExitCode::Failed;
    }
    out << "Kayıt kartı yazıldı: " << QDir::toNativeSeparators(line.pdf) << Qt::endl;
    return ExitCode::Ok;
}

} // namespace zenotra
