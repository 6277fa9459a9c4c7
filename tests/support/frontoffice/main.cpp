// A stand-in for a hotel's front-office program. It shows a guest form and
// answers commands on its standard input, one a line:
//   values  prints the fields as "name=value" lines and a line "."
//   focus   prints the name of the field that has the focus
//   shift   changes the form's layout (see StandInForm::shiftLayout)
//   shot F  saves a PNG of the window as it is drawn into file F; prints
//           "shot" or "failed"
//   quit    closes the window and ends the program
// It prints "ready" once the window is shown. "--caption TEXT" gives the
// window another caption.
#include "StandInForm.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

using namespace zenotra;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StandInForm form;
    const qsizetype caption = app.arguments().indexOf(QStringLiteral("--caption"));
    if (caption > 0 && caption + 1 < app.arguments().size())
        form.setWindowTitle(app.arguments().at(caption + 1));
    form.resize(420, 380);
    form.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &form, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "values") {
                for (const QString& line : form.values())
                    std::printf("%s\n", line.toUtf8().constData());
                std::printf(".\n");
            } else if (command == "focus") {
                const QWidget* focused = QApplication::focusWidget();
                std::printf("%s\n", focused ? qPrintable(focused->objectName()) : "");
            } else if (command == "shift") {
                form.shiftLayout();
                std::printf("shifted\n");
            } else if (command.startsWith("shot ")) {
                const QString file = QString::fromUtf8(command.mid(5).trimmed());
                std::printf("%s\n", form.grab().save(file, "PNG") ? "shot" : "failed");
            } else if (command == "quit") {
                form.close();
                QApplication::quit();
            }
            std::fflush(stdout);
        }
    });

    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
