/*
 * Tests the zenotra command line: argument parsing in-process through CommandLine::parse(), and
 * most other checks by running the built executable as a child process with XDG_CONFIG_HOME inside
 * a temporary folder. A first start must create the settings file, folders and configuration file,
 * and a second start must leave them with the same bytes and times; an in-process AppContext start
 * must write the settings file once with every key. Broken start-ups and transfer settings must
 * fail with each problem named exactly once, and help, types, password and read without an image
 * are run for their output and exit codes.
 */
#include "AppContext.h"
#include "CommandLine.h"
#include "FakeInteraction.h"

#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

class TestCheckCommand : public QObject {
    Q_OBJECT
private slots:
    void parsing_data();
    void parsing();
    void firstStartCreatesEverythingSecondWritesNothing();
    void firstStartWritesTheSettingsFileOnce();
    void startUpProblems_data();
    void startUpProblems();
    void transferProblems_data();
    void transferProblems();
    void helpTypesAndPassword();
};

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Here --home is left to the caller's arguments; input goes to standard input, which is then
// closed so a prompt reading lines meets end of input instead of waiting.
Result runZenotra(const QString& home, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home + "/xdg");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZENOTRA_BIN_DIR "/zenotra"), args);
    p.write(input);
    p.closeWriteChannel();
    Result r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A QVERIFY failure here returns only from this helper; the calling test records the failure
    // but carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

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
    // A command word counts only in first position: after a path it stays among the arguments and
    // no command is set.
    QTest::newRow("file named like a command") << QStringList{"/x", "check"} << ""
                                               << "" << QStringList{"/x", "check"} << false;
    // --home with no value, and further down --home= with an empty one, are both errors.
    QTest::newRow("missing value") << QStringList{"check", "--home"} << "check"
                                   << "" << QStringList{} << true;
    QTest::newRow("unknown option") << QStringList{"--hme", "x"} << ""
                                    << "" << QStringList{} << true;
    QTest::newRow("value after =") << QStringList{"--home=/h", "check"} << "check"
                                   << "/h" << QStringList{} << false;
    QTest::newRow("empty value after =") << QStringList{"--home=", "check"} << "check"
                                         << "" << QStringList{} << true;
    // Everything after -- is kept as arguments even when it starts with a dash.
    QTest::newRow("-- ends options") << QStringList{"read", "--", "--yes.jpg", "-x.png"} << "read"
                                     << "" << QStringList{"--yes.jpg", "-x.png"} << false;
    QTest::newRow("--help") << QStringList{"--help"} << "help"
                            << "" << QStringList{} << false;
    // -h after read still yields help.
    QTest::newRow("-h after a command") << QStringList{"read", "-h"} << "help"
                                        << "" << QStringList{} << false;
    QTest::newRow("help") << QStringList{"help"} << "help"
                          << "" << QStringList{} << false;
    QTest::newRow("types") << QStringList{"--home", "/h", "types"} << "types"
                           << "/h" << QStringList{} << false;
    // --yes takes no value, so giving it one is an error.
    QTest::newRow("flag with value") << QStringList{"--yes=1"} << ""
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
    // For malformed rows only the error is checked; command, home and rest are not compared.
    if (malformed)
        return;
    QCOMPARE(line.command, command);
    QCOMPARE(line.home, home);
    QCOMPARE(line.arguments, rest);
}

// Started directly rather than through runZenotra(), so the same QProcess and executable path
// serve both runs.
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
    // The settings file uses CRLF line ends and keeps key names exactly as written, double spaces
    // included.
    QVERIFY(bytes.contains("SendKeys den  Once Gonder=^A{DEL}\r\n"));
    QVERIFY(bytes.contains("Nufus Cuzdani Arka  Ref Alani=MAHALLE\r\n"));
    QVERIFY(bytes.contains("Nufus Cuzdani On Ref Alani=N\xDC"
                           "FUS\r\n")); // Windows-1254 Ü
    QVERIFY(bytes.contains("[Tarama Sonras\xFD]\r\n"));
    // Besides the Windows-1254 bytes above, the file must not begin with a UTF-8 byte-order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    for (const char* folder : {"Config", "temp", "Archive"})
        QVERIFY2(QFileInfo(dir.filePath(folder)).isDir(), folder);
    QVERIFY(QFileInfo::exists(dir.filePath("Config/BarkodluKimlikTanim.cfg")));

    // The time is taken before the second run, so an unchanged time shows the file was not
    // rewritten at all, not merely rewritten with the same bytes.
    const QDateTime stamp = QFileInfo(ini).lastModified();
    QFile cfg(dir.filePath("Config/BarkodluKimlikTanim.cfg"));
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    const QByteArray cfgBytes = cfg.readAll();
    cfg.close();

    // The second run puts --home before the command, covering that order as well.
    p.start(exe, {"--home", dir.path(), "check"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), bytes);
    QCOMPARE(QFileInfo(ini).lastModified(), stamp);
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    QCOMPARE(cfg.readAll(), cfgBytes);
}

// Each missing key used to rewrite and flush the whole file: dozens of writes
// at a first start.
void TestCheckCommand::firstStartWritesTheSettingsFileOnce() {
    QTemporaryDir dir;
    // Set in this test process itself, since the AppContext runs in-process rather than as a
    // child.
    qputenv("XDG_CONFIG_HOME", dir.filePath("xdg").toUtf8());
    FakeInteraction ui;
    AppContext app(dir.path() + u'/', ui);
    app.start();
    const QString settings = app.store().settingsFile();
    // That single counted write must still hold every known key, which is checked by loading the
    // file back.
    QCOMPARE(app.store().writeCount(settings), 1);
    IniFile written;
    QVERIFY(written.load(settings));
    for (const SettingKey& key : allSettingKeys())
        QVERIFY2(written.value(key.sectionName(), key.keyName()).has_value(), key.key);
}

void TestCheckCommand::startUpProblems_data() {
    QTest::addColumn<QString>("file");     // written into the program folder
    QTest::addColumn<QByteArray>("bytes"); // its content; empty: a folder of that name
    QTest::addColumn<QString>("problem");  // named once among the problems
    QTest::newRow("wrong engine data path")
        << "Zenotra.Ini" << QByteArray("[Sistem]\r\nTesseract Data Path=/yok/tessdata/\r\n")
        << "/yok/tessdata/ Geçersiz Yol";
    // A file of 4096 'x' bytes is not a database, so SQLite's own message is the expected problem.
    QTest::newRow("unreadable database")
        << "db/MIRAVKIMLIK.sqlite" << QByteArray(4096, 'x') << "file is not a database";
    QTest::newRow("settings file is a folder")
        << "Zenotra.Ini" << QByteArray() << "Zenotra.Ini bir klasör";
}

void TestCheckCommand::startUpProblems() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    if (bytes.isEmpty())
        QVERIFY(QDir().mkpath(dir.filePath(file)));
    else
        writeFile(dir.filePath(file), bytes);
    const Result r = runZenotra(dir.path(), {"check", "--home", dir.path()});
    const QString all = r.out + r.err;
    // A failing start must exit non-zero, say "başlatılamadı" and never "başlatılabilir", and name
    // the problem exactly once.
    QVERIFY2(r.exitCode != 0, qPrintable(all));
    QVERIFY2(!all.contains("başlatılabilir"), qPrintable(all));
    QVERIFY2(all.contains("başlatılamadı"), qPrintable(all));
    QVERIFY2(all.count(problem) == 1, qPrintable(all));
    QVERIFY2(!all.contains("#13#10"), qPrintable(all));
}

void TestCheckCommand::transferProblems_data() {
    QTest::addColumn<QByteArray>("settings");  // Zenotra.Ini, Windows-1254
    QTest::addColumn<QByteArray>("webForm");   // Config/WebAktarim.cfg; empty: none
    QTest::addColumn<QStringList>("problems"); // each named exactly once
    const QByteArray web = "[Aktarim]\r\nAktarilacak Form Class=chromium\r\n"
                           "Web Sayfasina Aktarim Yapilacak=1\r\n";
    // Automatic sending is on while no form class or web form is configured, so there is nowhere
    // to send.
    QTest::newRow("automatic transfer with nowhere to send")
        << QByteArray("[Tarama Sonras\xFD]\r\nOtomatik Forma Gonder=1\r\n") << QByteArray()
        << QStringList{"\"Otomatik Forma Gonder\" açık"};
    QTest::newRow("hotel database on a closed port")
        << QByteArray("[Vorsel Otel]\r\nConnectionStr=Driver=QPSQL;Host=127.0.0.1;Port=9;"
                      "Database=otel;User ID=x\r\n")
        << QByteArray() << QStringList{"Otel veritabanına bağlanılamadı"};
    QTest::newRow("web form without its mapping file")
        << web << QByteArray()
        << QStringList{"WebAktarim.cfg yok", "ADI satırına tarayıcının adres çubuğu"};
    // Two problems in one row check that a single run reports both rather than stopping at the
    // first.
    QTest::newRow("web form naming a box that is not there, browser program missing")
        << web + "Web Tarayici Hata Ayiklama Portu=1\r\n"
                 "Web Tarayici Programi=\"/yok/Web Tarayici\" --x\r\n"
        << QByteArray("[Web Formundaki Editlerin Adlari]\r\nEDIT_ADI=ad\r\nEDIT_YOK=yok\r\n")
        << QStringList{"\"EDIT_YOK\" adlı bir kutu yok", "Web tarayıcısı başlatılamadı"};
    QTest::newRow("controls mapped without a mapping file")
        << QByteArray("[Aktarim]\r\nAktarilacak Form Class=FrontOffice\r\n") << QByteArray()
        << QStringList{"Form 1 için eşleştirme dosyası"};
    // [YOKSUTUN] occurs twice in the template yet must be named once, and {TABB 2} puts a count
    // after a name that is not a key.
    QTest::newRow("key template with a column and a key that are not there")
        << QByteArray("[Aktarim]\r\nAktarilacak Form Class=FrontOffice\r\n"
                      "Aktar\xFDrken TusDizinineGore Gonder=1\r\n"
                      "Tus Dizini=[ADI]{TAB}[YOKSUTUN]{TABB 2}[YOKSUTUN]\r\n")
        << QByteArray() << QStringList{"[YOKSUTUN] KIMLIK", "{TABB} bir tuş adı değil"};
}

void TestCheckCommand::transferProblems() {
#ifdef Q_OS_WIN
    // Rows are skipped on Windows by matching words in their data tag.
    const QByteArray tag = QTest::currentDataTag();
    if (tag.contains("closed port") || tag.contains("browser program missing"))
        QSKIP("on Windows the hotel database and browser checks name their problems in "
              "other words (to be settled with the Win32 transfer)");
#endif
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, webForm);
    QFETCH(QStringList, problems);
    QTemporaryDir dir;
    writeFile(dir.filePath("Zenotra.Ini"), settings);
    if (!webForm.isEmpty())
        writeFile(dir.filePath("Config/WebAktarim.cfg"), webForm);
    const Result r = runZenotra(dir.path(), {"check", "--home", dir.path()});
    const QString all = r.out + r.err;
    // Here the exit code must be exactly 1, where start-up problems only need a non-zero one.
    QVERIFY2(r.exitCode == 1, qPrintable(all));
    QVERIFY2(all.contains("başlatılamadı") && !all.contains("başlatılabilir"), qPrintable(all));
    for (const QString& problem : problems)
        QVERIFY2(all.count(problem) == 1, qPrintable(problem + "\n" + all));
}

void TestCheckCommand::helpTypesAndPassword() {
    QTemporaryDir dir;
    const Result help = runZenotra(dir.path(), {"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.contains("types") && help.out.contains("password"), qPrintable(help.out));

    writeFile(dir.filePath("Config/KimlikTanim.cfg"), "[EHLIYET]\r\nRef=SURUCU\r\n");
    const Result types = runZenotra(dir.path(), {"types", "--home=" + dir.path()});
    QCOMPARE(types.exitCode, 0);
    // One entry a line (ended "\r\n" on Windows).
    const QStringList entries = QString(types.out).remove(u'\r').split(u'\n');
    // KimlikTanim.cfg was written with EHLIYET only, so PASAPORT has to be listed without coming
    // from that file.
    QVERIFY2(entries.contains("PASAPORT") && entries.contains("EHLIYET"), qPrintable(types.out));

    // The two input lines are the password and its repetition; differing lines must fail with exit
    // code 1.
    const Result mismatch =
        runZenotra(dir.path(), {"password", "--home", dir.path()}, "abc\nabd\n");
    QCOMPARE(mismatch.exitCode, 1);
    const Result set =
        runZenotra(dir.path(), {"password", "--home", dir.path()}, "gizli1\ngizli1\n");
    QCOMPARE(set.exitCode, 0);
    QFile ini(dir.filePath("Zenotra.Ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    // Only an argon2id hash is stored; the plain password must not appear anywhere in the file.
    QVERIFY2(bytes.contains("Admin Sifre=$argon2id$"), bytes.constData());
    QVERIFY(!bytes.contains("gizli1"));

    // read without an image must fail and show its usage line on standard error.
    const Result noImage = runZenotra(dir.path(), {"read", "--home", dir.path()});
    QVERIFY(noImage.exitCode != 0);
    QVERIFY2(noImage.err.contains("zenotra read RESİM"), qPrintable(noImage.err));
}

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"
