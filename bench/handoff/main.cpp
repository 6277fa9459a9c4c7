// bench_handoff [--count N]: the program running (offscreen unless a display is
// set) in a fresh program folder; then N further starts with a 300-dpi generated
// page, each timed until it exits (the running copy reads the page before it
// answers), N such starts with a path to no file (the start without the read),
// and 10 × N hand-offs of a path to no file, timed from connecting to
// the answer: the hand-off without a read.

#include "BenchFigures.h"
#include "LocalSocketChannel.h"
#include "platform/UserAccount.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

using namespace zenotra;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int count = 10;
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--count"));
    if (at > 0 && at + 1 < args.size())
        count = qMax(1, args.at(at + 1).toInt());

    QTextStream out(stdout);
    QTemporaryDir home;
    QTemporaryDir tmp;
    // The lock and the socket of this run stay apart from a program the user runs:
    // both sides find them in this private folder.
    qputenv("XDG_RUNTIME_DIR", tmp.path().toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/xdg"));
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString program = QStringLiteral(ZENOTRA_BIN_DIR "/zenotra");
    const QStringList homeArgs{QStringLiteral("--home"), home.path()};

    QProcess running;
    running.setProcessEnvironment(env);
    running.start(program, homeArgs);
    LocalSocketChannel channel(QStringLiteral("TFKimlikTara3"),
                               UserAccount::privateFolder(home.path() + QStringLiteral("/run")));
    const QString noFile = home.path() + QStringLiteral("/yok.png");
    // Ready once it answers a hand-off.
    QElapsedTimer wait;
    wait.start();
    while (!channel.send(noFile, 5000)) {
        if (wait.elapsed() > 120000 || running.state() == QProcess::NotRunning) {
            out << "Çalışan kopya başlamadı.\n";
            return 1;
        }
        QThread::msleep(50);
    }

    // Seconds of each further start with `path` until it exits; the first start
    // warms the engine and the disk cache and is not counted.
    auto timeStarts = [&](const QString& path) {
        QList<double> seconds;
        for (int i = 0; i < count + 1; ++i) {
            QProcess second;
            second.setProcessEnvironment(env);
            QElapsedTimer clock;
            clock.start();
            second.start(program, homeArgs + QStringList{path});
            second.waitForFinished(180000);
            if (i > 0)
                seconds << clock.nsecsElapsed() / 1e9;
        }
        return seconds;
    };
    const QList<double> starts = timeStarts(QStringLiteral(ZENOTRA_SAMPLES "/passport-1.png"));
    const QList<double> emptyStarts = timeStarts(noFile);

    QList<double> handOffs;
    for (int i = 0; i < 10 * count; ++i) {
        QElapsedTimer clock;
        clock.start();
        channel.send(noFile, 5000);
        handOffs << clock.nsecsElapsed() / 1e6;
    }
    running.kill();
    running.waitForFinished(5000);

    out << "Devir: " << count << " ikinci başlatma (300 dpi pasaport, okuma dahil), " << 10 * count
        << " devir (okumasız)\n"
        << QStringLiteral(
               "  ikinci başlatma bitene kadar: ortanca %1 s (hedef <= 1.0 s), en yavaş %2 s\n")
               .arg(percentile(starts, 0.5), 0, 'f', 3)
               .arg(percentile(starts, 1.0), 0, 'f', 3)
        << QStringLiteral("  aynısı okumasız (olmayan dosya): ortanca %1 s\n")
               .arg(percentile(emptyStarts, 0.5), 0, 'f', 3)
        << QStringLiteral(
               "  devrin kendisi (bağlan, gönder, cevap): ortanca %1 ms (hedef <= 20 ms), "
               "en yavaş %2 ms\n")
               .arg(percentile(handOffs, 0.5), 0, 'f', 2)
               .arg(percentile(handOffs, 1.0), 0, 'f', 2);
    return 0;
}
