#include "WindowCommand.h"

#include "CommandLine.h"
#include "window/WindowSession.h"

#include <QApplication>
#include <QTimer>

int runWindow(const QString& programFolder, const CommandLine& line) {
    QApplication::setApplicationDisplayName(applicationTitle());
    WindowSession session(programFolder);
    // Shown from the event loop, so that a read of the given image starts with
    // the window already on the screen.
    QTimer::singleShot(0, &session.window(),
                       [&session, path = line.arguments.value(0)] { session.show(QSize(), path); });
    return QApplication::exec();
}
