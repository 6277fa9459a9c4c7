#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCheckCommand : public QObject {
    Q_OBJECT
private slots:
    void parsing_data();
    void parsing();
    void firstStartCreatesEverythingSecondWritesNothing();
};

void TestCheckCommand::parsing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("rest");
    QTest::addColumn<bool>("malformed");
    QTest::newRow("options before") << QStringList{"--home", "/h", "check"} << "check"
                                    << "/h" << QStringList{} << false;
    QTest::newRow("options after") << QStringList{"check", "--home", "/h"} << "check"
                                   << "/h" << QStringList{} << false;
    QTest::newRow("image path") << QStringList{"/tmp/a.jpg"} << ""
                                << "" << QStringList{"/tmp/a.jpg"} << false;
    QTest::newRow("file named like a command") << QStringList{"/x", "check"} << ""
                                               << "" << QStringList{"/x", "check"} << false;
    QTest::newRow("missing value") << QStringList{"check", "--home"} << "check"
                                   << "" << QStringList{} << true;
    QTest::newRow("unknown option") << QStringList{"--hme", "x"} << ""
                                    << "" << QStringList{} << true;
}

void TestCheckCommand::parsing() {
    QFETCH(QStringList, args);
    QFETCH(QString, command);
    QFETCH(QString, home);
    QFETCH(QStringList, rest);
    QFETCH(bool, malformed);
    const CommandLine line = CommandLine::parse(args);
    QCOMPARE(!line.error.isEmpty(), malformed);
    if (malformed)
        return;
    QCOMPARE(line.command, command);
    QCOMPARE(line.home, home);
    QCOMPARE(line.arguments, rest);
}

void TestCheckCommand::firstStartCreatesEverythingSecondWritesNothing() {
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.filePath("xdg"));
    p.setProcessEnvironment(env);
    const QString exe = QStringLiteral(ZENOTRA_BIN_DIR "/zenotra");
    p.start(exe, {"check", "--home", dir.path()});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(out.contains("Program klasörü: " + dir.path() + "/"), qPrintable(out));

    QFile ini(dir.filePath("Zenotra.Ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    ini.close();
    QVERIFY(bytes.contains("SendKeys den  Once Gonder=^A{DEL}\r\n"));
    QVERIFY(bytes.contains("Nufus Cuzdani Arka  Ref Alani=MAHALLE\r\n"));
    QVERIFY(bytes.contains("Nufus Cuzdani On Ref Alani=N\xDC"
                           "FUS\r\n")); // Windows-1254 Ü
    QVERIFY(bytes.contains("[Tarama Sonras\xFD]\r\n"));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    for (const char* folder : {"Config", "temp", "Archive"})
        QVERIFY2(QFileInfo(dir.filePath(folder)).isDir(), folder);
    QVERIFY(QFileInfo::exists(dir.filePath("Config/BarkodluKimlikTanim.cfg")));

    const QDateTime stamp = QFileInfo(ini).lastModified();
    QFile cfg(dir.filePath("Config/BarkodluKimlikTanim.cfg"));
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    const QByteArray cfgBytes = cfg.readAll();
    cfg.close();

    p.start(exe, {"--home", dir.path(), "check"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), bytes);
    QCOMPARE(QFileInfo(ini).lastModified(), stamp);
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    QCOMPARE(cfg.readAll(), cfgBytes);
}

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"
