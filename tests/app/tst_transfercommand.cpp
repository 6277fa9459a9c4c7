/*
 * Runs the built program's transfer command as a child process on passport record 1, stored
 * through RecordTestEnv, and checks exit codes, standard output, standard error and the record's
 * AKTARILDI count. The dry-run rows set up each transfer kind in the settings or under Config/ and
 * expect the listed lines while nothing is counted or changed. Argument rows expect usage and
 * missing-record errors with empty output. One test on a private X session sends a key template
 * into a window, counts it, then stops that window and expects TransferFailed with no new count.
 */
#include "RecordTestEnv.h"

#include "CommandLine.h"

#include "transfer/MappingTable.h"
#include "workspace/FieldBoxNames.h"

#ifndef Q_OS_WIN
#include "DesktopSession.h"
#include "MakeDesktop.h"
#endif

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace zenotra;

namespace {

// exitCode stays -1 and both streams stay empty when the program has not finished within 120 s.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real program in `home`; without `display` it sees no desktop at all.
Run runZenotra(const QString& home, const QStringList& args, bool display = false) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG config goes inside home; removing DISPLAY and WAYLAND_DISPLAY is what leaves the program
    // with no desktop.
    env.insert("XDG_CONFIG_HOME", home + "/xdg");
    if (!display) {
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZENOTRA_BIN_DIR "/zenotra"), QStringList{"--home", home} + args);
    Run run;
    if (!p.waitForFinished(120000))
        return run;
    run.exitCode = p.exitCode();
    // Windows' console streams end lines with CR LF.
    run.out = QString::fromUtf8(p.readAllStandardOutput()).remove(u'\r');
    run.err = QString::fromUtf8(p.readAllStandardError()).remove(u'\r');
    return run;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are created first, so a name under Config/ works before that folder exists.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A stored passport record, number 1.
void storePassport(RecordTestEnv& env) {
    // Five columns only: DOGUMYERI stays empty, so any birthplace in the output is derived, and
    // the dry run must leave the column empty.
    env.table->insert({QStringLiteral("ADI"), QStringLiteral("SOYADI"), QStringLiteral("PASS_NO"),
                       QStringLiteral("PASS_UYRUK"), QStringLiteral("BELGETIPI")},
                      {QStringLiteral("AYŞE"), QStringLiteral("YILDIRIM"),
                       QStringLiteral("U1234567"), QStringLiteral("ALMANYA"),
                       QStringLiteral("PASAPORT")});
}

qlonglong counted(RecordTestEnv& env) {
    // AKTARILDI of record 1 as a number; the last test expects 1 after one successful send and
    // still 1 after a failed one.
    return env.sql(QStringLiteral("SELECT AKTARILDI FROM KIMLIK WHERE KIMLIKID = 1")).toLongLong();
}

} // namespace

class TestTransferCommand : public QObject {
    Q_OBJECT
private slots:
    void dryRunListsWhatWouldBeSent_data();
    void dryRunListsWhatWouldBeSent();
    void badRecordArguments_data();
    void badRecordArguments();
    void keyTemplateArrivesAndIsCounted();
};

void TestTransferCommand::dryRunListsWhatWouldBeSent_data() {
    QTest::addColumn<QStringList>("settings"); // section, key, value, …
    QTest::addColumn<QString>("file");         // a file under Config/ as "NAME|TEXT"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // each on standard output
    QTest::addColumn<QString>("problem");   // on standard error; empty: none

    // Every configured row names the window class "onburo"; with no desktop the dry run still
    // lists the lines but exits TransferFailed with the problem text on standard error.
    const QStringList window{"Aktarim", "Aktarilacak Form Class", "onburo"};
    // The listed template shows each field's value and the filled string; DOGUMYERI prints
    // ALMANYA, the PASS_UYRUK value, and the trailing ~ is kept.
    QTest::newRow("key template")
        << window + QStringList{"Aktarim",    "Aktarırken TusDizinineGore Gonder",   "1", "Aktarim",
                                "Tus Dizini", "[ADI]{TAB}[PASS_NO]{TAB}[DOGUMYERI]~"}
        << QString() << ExitCode::TransferFailed
        << QStringList{"Aktarım şekli: Tuş dizini", "[ADI]: AYŞE", "[PASS_NO]: U1234567",
                       "[DOGUMYERI]: ALMANYA", "Tuş Dizini: AYŞE{TAB}U1234567{TAB}ALMANYA~"}
        << "Aktarım şimdi yapılamaz: ";
    QTest::newRow("mapped controls, birthplace from the nationality")
        << window << QString("MAPPING") << ExitCode::TransferFailed
        << QStringList{"Aktarım şekli: Eşleştirilmiş kontroller (metin yazarak)",
                       "EDIT_ADI → 1;2: AYŞE", "EDIT_DOGUMYERI → 1;5;4: ALMANYA"}
        << "Aktarım şimdi yapılamaz: ";
    // EDIT_TCNO has no value in the record, so its line ends with ": ".
    QTest::newRow("web form by element names")
        << window + QStringList{"Aktarim", "Web Sayfasina Aktarim Yapilacak", "1"}
        << QString("WebAktarim.cfg|[Web Formundaki Editlerin Adlari]\r\nEDIT_ADI=ad\r\n"
                   "EDIT_PASS_NO=pasaport\r\nEDIT_TCNO=tckn\r\n")
        << ExitCode::TransferFailed
        << QStringList{"Aktarım şekli: Web formu", "EDIT_ADI → ad: AYŞE",
                       "EDIT_PASS_NO → pasaport: U1234567", "EDIT_TCNO → tckn: "}
        << "Aktarım şimdi yapılamaz: ";
    // Without a window class this row expects exit Ok and no problem text, even though the
    // connection string points at port 9 on 127.0.0.1.
    QTest::newRow("hotel database")
        << QStringList{"Vorsel Otel", "ConnectionStr", "Driver=QPSQL;Host=127.0.0.1;Port=9"}
        << QString() << ExitCode::Ok
        << QStringList{"Aktarım şekli: Otel veritabanı (misafir listesinden)", "AD: AYŞE",
                       "KIMLIKNO: U1234567", "UYRUK: ALMANYA"}
        << QString();
    // No settings at all: no lines, and the whole problem sentence on standard error.
    QTest::newRow("nothing configured")
        << QStringList{} << QString() << ExitCode::TransferFailed << QStringList{}
        << "Aktarım şimdi yapılamaz: Aktarılamadı ; Form veya Veritabanı Tanımlanmamış !";
}

void TestTransferCommand::dryRunListsWhatWouldBeSent() {
    QFETCH(QStringList, settings);
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QFETCH(QString, problem);
    RecordTestEnv env;
    storePassport(env);
    // Settings come in triples; i + 2 < size skips an unfinished last triple, e.g. six entries
    // give i = 0 and i = 3.
    for (qsizetype i = 0; i + 2 < settings.size(); i += 3)
        env.store.write(settings.at(i), settings.at(i + 1), settings.at(i + 2));
    const QString config = env.folder() + QStringLiteral("Config/");
    // MAPPING builds PostInfo2.cfg with two rows, each a box's row name and a "text" cell for its
    // control path.
    if (file == QStringLiteral("MAPPING")) {
        QVERIFY(QDir().mkpath(config));
        MappingTable table;
        for (const auto& [box, path] :
             {std::pair(Box::EDIT_ADI, "1;2"), std::pair(Box::EDIT_DOGUMYERI, "1;5;4")})
            table.append({MappingTable::rowName(box),
                          MappingTable::cellText(QStringLiteral("text"),
                                                 ControlPath::parse(QLatin1String(path))),
                          {}});
        QVERIFY(table.save(config + QStringLiteral("PostInfo2.cfg")));
    } else if (!file.isEmpty()) {
        // Any other file is "NAME|TEXT": the name before the first '|', and the rest written as
        // Latin-1 bytes.
        writeFile(config + file.section(u'|', 0, 0), file.section(u'|', 1).toLatin1());
    }

    const Run run = runZenotra(env.folder(), {"transfer", "--record", "1", "--dry-run"});
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
    // Each expected line must appear as a whole line of standard output; extra lines are allowed.
    const QStringList out = run.out.split(u'\n');
    for (const QString& line : lines)
        QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + run.out));
    // An empty problem means the refusal text must not appear on standard error at all.
    if (problem.isEmpty())
        QVERIFY2(!run.err.contains("Aktarım şimdi yapılamaz"), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(problem), qPrintable(run.err));
    // Nothing was sent: the record is neither counted nor changed.
    QCOMPARE(counted(env), 0);
    QCOMPARE(env.sql(QStringLiteral("SELECT DOGUMYERI FROM KIMLIK")).toString(), QString());
}

void TestTransferCommand::badRecordArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown record")
        << QStringList{"transfer", "--record", "99"} << ExitCode::NoSuchRecord
        << "99 numaralı kimlik kaydı bulunamadı.";
    QTest::newRow("unknown record, dry run")
        << QStringList{"transfer", "--record", "99", "--dry-run"} << ExitCode::NoSuchRecord
        << "99 numaralı kimlik kaydı bulunamadı.";
    QTest::newRow("no record") << QStringList{"transfer", "--dry-run"} << ExitCode::Usage
                               << "transfer için --record gerekli.";
    QTest::newRow("not a number") << QStringList{"transfer", "--record", "bir"} << ExitCode::Usage
                                  << "--record bir kayıt numarası olmalı: bir";
}

void TestTransferCommand::badRecordArguments() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    RecordTestEnv env;
    storePassport(env);
    const Run run = runZenotra(env.folder(), args);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // Errors go to standard error only; standard output must stay empty.
    QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
}

void TestTransferCommand::keyTemplateArrivesAndIsCounted() {
#ifdef Q_OS_WIN
    QSKIP("the stand-in runs on an X server of its own");
#else
    DesktopSession session;
    // Only a "not installed" problem skips the test; any other problem fails it.
    QString problem = session.start(DesktopSession::Bus::None);
    if (problem.contains(QStringLiteral("not installed")))
        QSKIP(qPrintable(problem));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    std::unique_ptr<Desktop> desktop = makeDesktop();
    problem = session.readyStandInWindow(*desktop);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    RecordTestEnv env;
    storePassport(env);
    // Form title, class and key-template mode, the same keys the setup wizard test expects it to
    // write.
    env.store.write("Aktarim", "Aktarilacak Form Adi", QStringLiteral("Ön Büro - Konuk Kaydı"));
    env.store.write("Aktarim", "Aktarilacak Form Class", "onburo");
    env.store.write("Aktarim", "Aktarırken TusDizinineGore Gonder", "1");
    env.store.write("Aktarim", "Tus Dizini", "[ADI]{TAB}[SOYADI]");

    // The dry run leaves the form as it is.
    Run run = runZenotra(env.folder(), {"transfer", "--record=1", "--dry-run"}, true);
    QVERIFY2(run.exitCode == ExitCode::Ok, qPrintable(run.out + run.err));
    // The target line joins the form title and window class with ':'; --record=1 is accepted as
    // well as --record 1.
    QVERIFY2(run.out.contains("Hedef: Ön Büro - Konuk Kaydı:zenotra-frontoffice-standin"),
             qPrintable(run.out));
    QCOMPARE(session.standInValue(QStringLiteral("adi")), QString());
    QCOMPARE(counted(env), 0);

    run = runZenotra(env.folder(), {"transfer", "--record", "1"}, true);
    QVERIFY2(run.exitCode == ExitCode::Ok, qPrintable(run.out + run.err));
    // The success text must match exactly, including its two spaces.
    QVERIFY2(run.out.contains("AYŞE YILDIRIM a ait kayıt Ön Büro - Konuk "
                              "Kaydı:zenotra-frontoffice-standin formuna  gönderildi."),
             qPrintable(run.out));
    QCOMPARE(session.standInValue(QStringLiteral("adi")), QStringLiteral("AYŞE"));
    QCOMPARE(session.standInValue(QStringLiteral("soyadi")), QStringLiteral("YILDIRIM"));
    QCOMPARE(counted(env), 1);

    // Gone: the real run fails with the transfer's exit code and counts nothing.
    session.stopStandIn();
    run = runZenotra(env.folder(), {"transfer", "--record", "1"}, true);
    QCOMPARE(run.exitCode, ExitCode::TransferFailed);
    QVERIFY2(run.err.contains("Aktarım yapılamadı: Ön büro programı bulunamadı"),
             qPrintable(run.err));
    // The failed run leaves the count from the successful one.
    QCOMPARE(counted(env), 1);
#endif
}

QTEST_MAIN(TestTransferCommand)
#include "tst_transfercommand.moc"
