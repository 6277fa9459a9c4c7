/*
 * Runs the built zenotra executable's card command in a child process against a RecordTestEnv
 * folder holding one inserted record, then checks its exit code, its message and whether the PDF
 * appeared. Each data row gives the arguments with FILE standing for the PDF path, optional layout
 * bytes written to Forms/RegCard.frx beforehand, the expected exit code and a text expected
 * somewhere in the output. On success the layout file must exist afterwards and, if pdftotext is
 * installed, the PDF's text must carry the record's name and number.
 */
#include "RecordTestEnv.h"

#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace zenotra;

namespace {

struct Run {
    // Stays -1 when the process does not finish within the timeout, because runZenotra() then
    // returns before reading it.
    int exitCode = -1;
    QString out;
    QString err;
};

Run runZenotra(const QString& home, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Per-user configuration is pointed inside the test's home folder, so the run's configuration
    // lands there.
    env.insert("XDG_CONFIG_HOME", home + "/xdg");
#ifndef Q_OS_WIN
    // The command needs no display of its own (under Wine, Wine itself needs one).
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
#endif
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZENOTRA_BIN_DIR "/zenotra"), QStringList{"--home", home} + args);
    Run run;
    // A process that fails to start or runs past 60 s yields exit code -1 and empty output, which
    // then fails the exit-code check.
    if (!p.waitForFinished(60000))
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QString pdfText(const QString& pdf) {
    QProcess p;
    // -layout keeps the text in its page layout and "-" sends it to standard output; a failed run
    // gives an empty string.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestCardCommand : public QObject {
    Q_OBJECT
private slots:
    void writesTheCardOfARecord_data();
    void writesTheCardOfARecord();
};

void TestCardCommand::writesTheCardOfARecord_data() {
    QTest::addColumn<QStringList>("args");  // FILE stands for the PDF's path
    QTest::addColumn<QByteArray>("layout"); // empty: no layout file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard output or error
    const QString file = QStringLiteral("FILE");
    QTest::newRow("card") << QStringList{"card", "--record", "1", "--pdf", file} << QByteArray()
                          << ExitCode::Ok << QStringLiteral("Kayıt kartı yazıldı: ");
    QTest::newRow("options first")
        << QStringList{"--pdf=FILE", "--record=1", "card"} << QByteArray() << ExitCode::Ok
        << QStringLiteral("Kayıt kartı yazıldı: ");
    QTest::newRow("no such record")
        << QStringList{"card", "--record", "99", "--pdf", file} << QByteArray() << ExitCode::Failed
        << QStringLiteral("Kimlik kaydı okunamadı: 99 numaralı kayıt veritabanında yok.");
    QTest::newRow("foreign layout")
        << QStringList{"card", "--record", "1", "--pdf", file}
        << QByteArray("<?xml version=\"1.0\"?><Report/>") << ExitCode::Failed
        << QStringLiteral("Kayıt kartı dizaynı bu programın biçiminde değil: ");
    QTest::newRow("no file") << QStringList{"card", "--record", "1"} << QByteArray()
                             << ExitCode::Usage
                             << QStringLiteral("card için --record ve --pdf gerekli.");
    QTest::newRow("not a number") << QStringList{"card", "--record", "bir", "--pdf", file}
                                  << QByteArray() << ExitCode::Usage
                                  << QStringLiteral("--record bir kayıt numarası olmalı: bir");
}

void TestCardCommand::writesTheCardOfARecord() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, layout);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    RecordTestEnv env;
    env.table->insert(
        {QStringLiteral("ADI"), QStringLiteral("SOYADI"), QStringLiteral("TCNO")},
        {QStringLiteral("Ayşe"), QStringLiteral("Yıldırım"), QStringLiteral("10000000146")});
    // folder() is joined without a separator, so it is expected to end with one.
    const QString layoutFile = env.folder() + QStringLiteral("Forms/RegCard.frx");
    if (!layout.isEmpty()) {
        QVERIFY(QDir().mkpath(env.folder() + QStringLiteral("Forms")));
        QFile f(layoutFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(layout);
    }
    const QString pdf = env.dir.filePath(QStringLiteral("kart.pdf"));
    args.replaceInStrings(QStringLiteral("FILE"), pdf);
    const Run run = runZenotra(env.folder(), args);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
    QVERIFY2((run.out + run.err).contains(said), qPrintable(run.out + run.err));
    // The PDF exists exactly when the exit code is Ok, so failing runs must leave no file behind.
    QCOMPARE(QFileInfo::exists(pdf), exitCode == ExitCode::Ok);
    if (exitCode == ExitCode::Ok) {
        QVERIFY(QFileInfo::exists(layoutFile)); // the built-in layout was written
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler's pdftotext is not installed");
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Ayşe Yıldırım")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("10000000146")));
    }
}

QTEST_MAIN(TestCardCommand)
#include "tst_cardcommand.moc"
