// Starts its own desktop session (Xvfb, openbox, D-Bus, accessibility bus)
// with the front-office stand-in, then prints:
// - the time of 20 field values set into the stand-in through the
//   accessibility bus, each read back (a passport record's worth);
// - the typing speed through XTest of a text with Turkish letters, and how
//   many of its characters arrived.
#include "BenchFigures.h"
#include "DesktopSession.h"
#include "X11Desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace zenotra;

namespace {

// Targets are only printed beside the results; main returns 0 whether or not they are met.
constexpr double kAimFieldsMs = 300;
constexpr double kAimCharactersPerSecond = 300;

struct Field {
    const char* path;
    const char* name;
};
// Field i of the 20 values is kFields[i % 5], so each round gives each of these five fields four
// values.
const Field kFields[] = {{"1;2", "adi"},
                         {"1;4", "soyadi"},
                         {"1;5;4", "dogumyeri"},
                         {"2;2", "belgeno"},
                         {"2;6", "odano"}};

// Twenty values, one round's worth; round r sends value (i + r) % 20 to field i % 5, so a field's
// text changes from round to round.
const QStringList kValues = {
    QStringLiteral("AYŞEGÜL"),       QStringLiteral("ÖZTÜRK ÇELİK"),
    QStringLiteral("İSTANBUL"),      QStringLiteral("U12345678"),
    QStringLiteral("214"),           QStringLiteral("JEAN-PIERRE"),
    QStringLiteral("DUBOIS"),        QStringLiteral("PARIS"),
    QStringLiteral("18AB34567"),     QStringLiteral("305"),
    QStringLiteral("ĞÜŞİÖÇ ığüşöç"), QStringLiteral("MÜLLER"),
    QStringLiteral("MÜNCHEN"),       QStringLiteral("C01X00T47"),
    QStringLiteral("1102"),          QStringLiteral("IVAN"),
    QStringLiteral("PETROV"),        QStringLiteral("MOSKOVA"),
    QStringLiteral("753123456"),     QStringLiteral("12"),
};

// 400 characters: Turkish letters, capitals, digits and punctuation.
QString typingText() {
    // 42 UTF-16 units, all within the Basic Multilingual Plane; ten copies make 420, cut back to
    // 400.
    const QString piece = QStringLiteral("Şükrü Öğüt, İĞDIR 1985/07; çağrı ışık #42 ");
    QString text;
    while (text.size() < 400)
        text += piece;
    text.truncate(400);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = 10;

    DesktopSession session;
    QString problem = session.start();
    if (problem.isEmpty())
        problem = session.startStandIn();
    if (!problem.isEmpty()) {
        out << "Oturum başlatılamadı: " << problem << Qt::endl;
        return 1;
    }
    const std::unique_ptr<Desktop> desktop = makeX11Desktop();
    WindowId window = 0;
    // The window kept is the last one topLevelWindows lists; polling stops once it exists and has
    // controls.
    DesktopSession::waitFor([&] {
        for (const DesktopWindow& w : desktop->topLevelWindows())
            window = w.id;
        return window && desktop->hasControls(window);
    });
    if (!window || !desktop->activate(window)) {
        out << "Vekil form bulunamadı" << Qt::endl;
        return 1;
    }

    QList<double> fieldTimes;
    int taken = 0;
    int sent = 0;
    // taken counts setText calls that returned true and sent counts calls made, so share(taken,
    // sent) gives the fraction accepted.
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kValues.size(); ++i) {
            const Field& field = kFields[i % std::size(kFields)];
            taken += desktop->setText(window, ControlPath::parse(QLatin1String(field.path)),
                                      kValues[(i + round) % kValues.size()])
                         ? 1
                         : 0;
            ++sent;
        }
        // Milliseconds for the 20 setText calls of one round.
        fieldTimes << timer.nsecsElapsed() / 1e6;
    }

    const QString text = typingText();
    QList<KeyStroke> keys;
    // One stroke per code point, so a letter outside UTF-16's single units would still be one key.
    for (char32_t c : text.toUcs4())
        keys.append(KeyStroke{std::nullopt, c});
    QList<double> speeds;
    int arrived = 0;
    int typed = 0;
    const ControlPath room = ControlPath::parse(QStringLiteral("2;6"));
    for (int round = 0; round < 3; ++round) {
        // The room field is emptied and focused before each round, so the read-back holds only
        // this round's typing.
        desktop->setText(window, room, QString());
        desktop->focus(window, room);
        QElapsedTimer timer;
        timer.start();
        desktop->pressKeys(keys);
        // Characters per second, e.g. 400 characters in 0.8 s gives 500.
        speeds << text.size() / (timer.nsecsElapsed() / 1e9);
        const QString value = session.standInValue(QStringLiteral("odano"));
        // Matched position by position: one lost character shifts everything after it, so those
        // count as not arrived unless they happen to match.
        for (qsizetype i = 0; i < text.size(); ++i)
            arrived += (i < value.size() && value[i] == text[i]) ? 1 : 0;
        typed += int(text.size());
    }

    out << "20 alan erişilebilirlik veriyoluyla (yazılıp geri okunarak): "
        << QString::number(percentile(fieldTimes, 0.5), 'f', 1) << " ms (ortanca, " << rounds
        << " tur), en kötü " << QString::number(percentile(fieldTimes, 1.0), 'f', 1)
        << " ms; hedef <= " << kAimFieldsMs << " ms; alınan " << share(taken, sent) << Qt::endl
        << "XTest ile yazma (" << text.size()
        << " karakter, Türkçe harfli): " << QString::number(percentile(speeds, 0.5), 'f', 0)
        << " karakter/sn (ortanca), en yavaş " << QString::number(percentile(speeds, 0.0), 'f', 0)
        << " karakter/sn; hedef >= " << kAimCharactersPerSecond << "; yerine ulaşan "
        << share(arrived, typed) << Qt::endl;
    // Failures show only in the printed shares, never in the exit code.
    return 0;
}
