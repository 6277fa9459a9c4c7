#include "WindowCommand.h"

#include "AppContext.h"
#include "CommandLine.h"
#include "window/TFKimlikTara3.h"
#include "window/WindowInteraction.h"

#include "settings/ProgramFolder.h"

#include <QApplication>
#include <QTimer>

int runWindow(int& argc, char** argv, const CommandLine& line) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zenotra"));
    QApplication::setApplicationDisplayName(applicationTitle());
    WindowInteraction interaction;
    const QString folder = ProgramFolder::resolve(line.home, QApplication::applicationDirPath());
    AppContext app(folder, interaction);
    interaction.setWorkspace(&app.workspace());
    TFKimlikTara3 window(app, interaction);
    window.initialize();
    window.show();
    const QString path = line.arguments.value(0);
    QTimer::singleShot(0, &window, [&window, path] { window.FormShow(path); });
    return QApplication::exec();
}
