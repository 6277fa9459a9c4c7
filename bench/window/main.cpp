// bench_window [--count N]: the main window open (offscreen unless a display is
// set) and the engine loaded, a 300-dpi generated page read until the field panel
// is filled and saved, N times. Prints the median and slowest read and the longest
// time the window's thread went without running its 10 ms timer.

#include "BenchFigures.h"
#include "window/WindowSession.h"

#include "reading/ReadRunner.h"

#include <QApplication>

#ifdef HAVE_ZENOTRA_TESSERACT
#include "TesseractEngine.h"
#endif
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

using namespace zenotra;

int main(int argc, char** argv) {
#ifdef HAVE_ZENOTRA_TESSERACT
    TesseractEngine::limitThreads(argc, argv); // as the program itself runs the engine
#endif
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    int count = 10;
    const QStringList args = QApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--count"));
    if (at > 0 && at + 1 < args.size())
        count = qMax(1, args.at(at + 1).toInt());

    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/xdg").toUtf8());
    WindowSession session(home.path() + u'/');
    session.show(QSize(1366, 768));
    AppContext& app = session.app();

    // The window's heartbeat: the gap between two ticks of a 10 ms timer.
    QElapsedTimer beat;
    qint64 longestGap = 0;
    bool measuring = false;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (measuring)
            longestGap = std::max(longestGap, beat.elapsed());
        beat.restart();
    });
    heartbeat.start(10);

    const QString page = QStringLiteral(ZENOTRA_SAMPLES "/passport-1.png");
    QList<double> seconds;
    for (int i = 0; i < count + 1; ++i) {
        QEventLoop loop;
        QObject::connect(&app.reader(), &ReadRunner::finished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        beat.restart();
        measuring = i > 0; // the first read warms the engine and is not counted
        app.reader().startRead(page);
        loop.exec();
        if (i > 0)
            seconds << clock.nsecsElapsed() / 1e9;
        measuring = false;
    }
    QTextStream out(stdout);
    std::sort(seconds.begin(), seconds.end());
    out << "Pencere: " << count << " okuma (300 dpi pasaport, alanlar dolu ve kayıtlı)\n"
        << QStringLiteral("  ortanca %1 s (hedef <= 0.8 s), en yavaş %2 s\n")
               .arg(percentile(seconds, 0.5), 0, 'f', 3)
               .arg(seconds.last(), 0, 'f', 3)
        << QStringLiteral("  pencere iş parçacığının en uzun duraklaması %1 ms (hedef <= 50 ms)\n")
               .arg(longestGap - 10);
    return 0;
}
