#include "AppContext.h"
#include "CommandLine.h"
#include "ConsoleInteraction.h"
#include "ReadCommand.h"

#include "settings/ProgramFolder.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int runCheck(AppContext& app) {
    const bool started = app.start();
    QTextStream out(stdout);
    out << "Program klasörü: " << app.store().programFolder() << Qt::endl
        << "Ayar dosyası: " << app.store().settingsFile() << Qt::endl
        << "Kimlik veritabanı: " << app.recordDatabaseSummary() << Qt::endl
        << "OCR motoru: " << app.engineSummary() << Qt::endl
        << (started ? "Zenotra başlatılabilir." : "Zenotra başlatılamadı.") << Qt::endl;
    return started ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zenotra"));
    const CommandLine line = CommandLine::parse(QCoreApplication::arguments().mid(1));
    QTextStream err(stderr);
    if (!line.error.isEmpty()) {
        err << line.error << Qt::endl << CommandLine::usage();
        return 2;
    }
    ConsoleInteraction console(line.yes, line.type);
    const QString folder =
        ProgramFolder::resolve(line.home, QCoreApplication::applicationDirPath());
    AppContext app(folder, console);
    if (line.command == QStringLiteral("check"))
        return runCheck(app);
    if (line.command == QStringLiteral("read"))
        return runReadCommand(app, line);
    err << CommandLine::usage();
    return 2;
}
