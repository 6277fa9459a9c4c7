// Times `zenotra check` (a whole start-up: every setting, the record database,
// the OCR engine) on a settings file of about 10 MB, against a small one.
//
//   bench_settings [--runs N] [--mb SIZE]
//
// The program is taken from ZENOTRA_BIN_DIR, else from beside this binary.

#include "BenchFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace zenotra;

namespace {

constexpr double kAimSeconds = 2.0;

QString program() {
    const QString dir = qEnvironmentVariableIsSet("ZENOTRA_BIN_DIR")
                            ? qEnvironmentVariable("ZENOTRA_BIN_DIR")
                            : QCoreApplication::applicationDirPath();
    return dir + QStringLiteral("/zenotra");
}

// Seconds one `zenotra check` takes, or -1 when it failed.
double timeCheck(const QString& home) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/xdg"));
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(program(), {QStringLiteral("check"), QStringLiteral("--home"), home});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        QTextStream(stderr) << p.readAllStandardOutput() << p.readAllStandardError();
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

// Hand-kept notes and old sections in front of the settings the program reads,
// so that every look-up has to pass them.
QByteArray padding(qint64 bytes) {
    QByteArray out;
    out.reserve(bytes + 256);
    out += "; Resepsiyon notlar\xFD\r\n[Eski Ayarlar]\r\n";
    for (int i = 0; out.size() < bytes; ++i)
        out += "Not " + QByteArray::number(i) + "=Misafir kay\xFDtlar\xFD i\xE7in eski bir not, " +
               QByteArray(40, 'x') + "\r\n";
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 3;
    int megabytes = 10;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--runs"))
            runs = args.at(i + 1).toInt();
        else if (args.at(i) == QStringLiteral("--mb"))
            megabytes = args.at(i + 1).toInt();
    }
    QTextStream out(stdout);
    QTemporaryDir home;
    // A first start writes the complete file; later starts only read it.
    if (timeCheck(home.path()) < 0) {
        out << "zenotra check başarısız: " << program() << Qt::endl;
        return 1;
    }
    QList<double> small;
    for (int i = 0; i < runs; ++i)
        small << timeCheck(home.path());

    QFile file(home.filePath(QStringLiteral("Zenotra.Ini")));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray settings = file.readAll();
    file.close();
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(padding(qint64(megabytes) * 1024 * 1024 - settings.size()) + settings);
    file.close();
    const qint64 size = file.size();
    QList<double> large;
    for (int i = 0; i < runs; ++i)
        large << timeCheck(home.path());

    out << "zenotra check, küçük ayar dosyası (" << settings.size() / 1024
        << " KiB): " << QString::number(percentile(small, 0.5), 'f', 2) << " s (ortanca, " << runs
        << " çalıştırma)" << Qt::endl
        << "zenotra check, büyük ayar dosyası (" << QString::number(size / 1048576.0, 'f', 1)
        << " MiB): " << QString::number(percentile(large, 0.5), 'f', 2) << " s (ortanca), en kötü "
        << QString::number(percentile(large, 1.0), 'f', 2) << " s; hedef <= " << kAimSeconds << " s"
        << Qt::endl;
    return percentile(large, 1.0) >= 0 ? 0 : 1;
}
