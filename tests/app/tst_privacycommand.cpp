/*
 * Runs the built zenotra program as a child process against throwaway home folders and checks its
 * privacy behaviour from outside. It checks file modes after start-up, read and backup. It checks
 * that reading a Turkish identity card stores no images and no blood group. It checks what
 * privacy-report and purge-images print, delete and record as PDF. The helpers start the program,
 * write its settings file, read one row from its SQLite database and list everything under a
 * folder. Each test makes its own home inside a QTemporaryDir, so the tests share no state.
 */
#include "settings/Windows1254.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace zenotra;

namespace {

// Ends in a slash so sample file names can be appended directly.
const QString kData = QStringLiteral(ZENOTRA_TEST_DATA "/generated/");

// exitCode stays -1 when the program does not finish in time, so checks for 0 or for >= 0 both
// fail on a timeout.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real program in `home` with the umask most desktops have.
Run runZenotra(const QString& home, const QStringList& args, const QString& input = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the config folder beside the home folder inside the same temporary directory, so the
    // child never touches the user's real configuration.
    env.insert("XDG_CONFIG_HOME", home + "/../xdg");
    p.setProcessEnvironment(env);
#ifdef Q_OS_UNIX
    // Runs in the child before the program starts, so any file it makes without an explicit mode
    // would be 0644 and any folder 0755; the mode checks then show the program tightens them
    // itself.
    p.setChildProcessModifier([] { ::umask(022); });
#endif
    p.start(QStringLiteral(ZENOTRA_BIN_DIR "/zenotra"), QStringList{"--home", home} + args);
    // The write channel is closed even with no input, so a program that reads stdin sees end of
    // file instead of waiting.
    if (!input.isEmpty())
        p.write(input.toUtf8());
    p.closeWriteChannel();
    Run run;
    // Waits 180000 ms, that is three minutes; on timeout the returned Run keeps -1 and empty
    // output.
    if (!p.waitForFinished(180000))
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Makes the home folder first and writes Zenotra.Ini through Windows1254::encode, so Turkish
// letters in keys such as "Acılısta" arrive in that single-byte encoding.
void writeSettings(const QString& home, const QString& text) {
    QVERIFY(QDir().mkpath(home));
    QFile f(home + "/Zenotra.Ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Windows1254::encode(text));
}

// Opens the program's record database for one query; its first row.
QVariantList firstRow(const QString& home, const QString& sql) {
    QVariantList row;
    {
        // The connection lives in an inner scope so the database and query objects are gone before
        // removeDatabase runs. The result is empty if opening or the query fails or no row comes
        // back, so callers check its size.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(home + "/db/MIRAVKIMLIK.sqlite");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
            }
        }
    }
    QSqlDatabase::removeDatabase("check");
    return row;
}

// Walks recursively, including hidden entries and excluding . and .., returning full paths; a
// folder that does not exist gives an empty list.
QStringList entriesBelow(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestPrivacyCommand : public QObject {
    Q_OBJECT
private slots:
    void filesArePrivateAfterStartReadAndBackup();
    void turkishCardLeavesNoImageAndNoSpecialData();
    void purgeImagesAndReport();
};

void TestPrivacyCommand::filesArePrivateAfterStartReadAndBackup() {
#ifndef Q_OS_UNIX
    QSKIP("checks the files' POSIX modes; on Windows what the program makes is private by its "
          "folder's inherited access list, which Wine does not apply (tst_privacy checks the "
          "access lists)");
#else
    QTemporaryDir tmp;
    const QString home = tmp.path() + "/Zenotra";
    const QString backups = tmp.path() + "/Yedek/";
    // An installation from before: its settings file open to everyone.
    ::umask(022);
    writeSettings(home, "[Yedekleme]\r\nAcılısta Otomatik Yedekleme Aktif=1\r\n"
                        "Otomatik Yedekleme Dizini=" +
                            backups + "\r\n");
    // Only needs the run to finish; any exit code passes.
    QVERIFY(runZenotra(home, {"check"}).exitCode >= 0);
    const Run read = runZenotra(home, {"read", "--yes", "--json", kData + "passport-1.png"});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QVERIFY(!QDir(home + "/Archive").entryList(QDir::Files).isEmpty());
    QVERIFY(!entriesBelow(backups).isEmpty());

    // Also adds the two root folders, since their own modes count too.
    const QStringList all = entriesBelow(home) + entriesBelow(backups) << home << backups;
    for (const QString& path : all) {
        struct stat st {};
        // lstat checks a symlink itself rather than its target.
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &st) == 0);
        // Folders must be 0700 and everything else 0600; a file left at 0644 fails with the
        // message "path is 644", since the mode is printed in base 8.
        const int expected = S_ISDIR(st.st_mode) ? 0700 : 0600;
        QVERIFY2(int(st.st_mode & 0777) == expected,
                 qPrintable(QStringLiteral("%1 is %2").arg(path).arg(st.st_mode & 0777, 0, 8)));
    }
#endif
}

void TestPrivacyCommand::turkishCardLeavesNoImageAndNoSpecialData() {
    QTemporaryDir tmp;
    const QString home = tmp.path() + "/Zenotra";
    const Run read = runZenotra(home, {"read", "--json", kData + "tr-id-front-1.png", "--back",
                                       kData + "tr-id-back-1.png"});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    // One JSON line per side is expected, so the back side is the last of two lines.
    const QList<QByteArray> lines = read.out.toUtf8().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QJsonObject back =
        QJsonDocument::fromJson(lines.last()).object().value("fields").toObject();
    QCOMPARE(back.value("EDIT_BELGETIPI").toString(), QStringLiteral("NÜFUS CUZDANI"));
    QCOMPARE(back.value("EDIT_ONYUZ").toString(), QString());
    QCOMPARE(back.value("EDIT_ARKAYUZ").toString(), QString());
    // The blood group is shown in the output here, yet row 2 below must be empty in the database.
    QVERIFY(!back.value("EDIT_KANGRUBU").toString().isEmpty()); // shown to the clerk
    QCOMPARE(entriesBelow(home + "/Archive"), QStringList());
    QCOMPARE(entriesBelow(home + "/temp"), QStringList());

    // MAX over a table that must hold one record gives that record's values in a single row.
    const QVariantList row =
        firstRow(home, "SELECT COUNT(*), MAX(TCNO), MAX(KANGRUBU), MAX(ONYUZ), MAX(ARKAYUZ) "
                       "FROM KIMLIK");
    QCOMPARE(row.size(), 5);
    QCOMPARE(row.at(0).toInt(), 1);
    QCOMPARE(row.at(1).toString(), back.value("EDIT_TCNO").toString());
    QVERIFY(row.at(2).toString().isEmpty());
    QVERIFY(row.at(3).toString().isEmpty());
    QVERIFY(row.at(4).toString().isEmpty());
}

void TestPrivacyCommand::purgeImagesAndReport() {
    QTemporaryDir tmp;
    const QString home = tmp.path() + "/Zenotra";
    // A retention of 0 days makes every stored image due for removal.
    writeSettings(home, "[Gizlilik]\r\nResim Saklama Suresi (Gun)=0\r\n");
    // This first run only creates the database and its KIMLIK table.
    QVERIFY(runZenotra(home, {"privacy-report"}).exitCode == 0); // makes the empty database
    QVERIFY(QDir().mkpath(home + "/Archive"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(home + "/db/MIRAVKIMLIK.sqlite");
        QVERIFY(db.open());
        QSqlQuery q(db);
        q.prepare("INSERT INTO KIMLIK (ADI, SOYADI, TCNO, BELGETIPI, COUTTARIHI, TARIH, ONYUZ) "
                  "VALUES ('GİZLİ', 'MİSAFİR', '12345678901', ?, ?, ?, ?)");
        const QString old = "2020-01-02 00:00:00.000";
        // Makes three records with empty image files whose paths are stored in ONYUZ: two identity
        // cards and one passport, all dated 2020-01-02.
        for (const auto& [type, image] :
             {std::pair{"NÜFUS CUZDANI", "a.jpg"}, std::pair{"NÜFUS CUZDANI", "b.jpg"},
              std::pair{"PASAPORT", "c.jpg"}}) {
            const QString path = home + "/Archive/" + image;
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            q.addBindValue(QString::fromUtf8(type));
            q.addBindValue(old);
            q.addBindValue(old);
            q.addBindValue(path);
            QVERIFY(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("fill");
    {
        // An image no record names, from a read two hours ago.
        QFile unnamed(home + "/Archive/kimlik123.jpg");
        QVERIFY(unnamed.open(QIODevice::WriteOnly));
        QVERIFY(unnamed.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600),
                                    QFileDevice::FileModificationTime));
    }

    const Run report = runZenotra(home, {"privacy-report"});
    QVERIFY2(report.exitCode == 0, qPrintable(report.err));
    // Expects 3 records that all have images, 2 of them identity cards, oldest record 1, 2 images
    // of types that are not archived, and 1 unnamed image.
    for (const QString& line :
         {QStringLiteral("Toplam: 3 kayıt, 3 resimli"),
          QStringLiteral("NÜFUS CUZDANI: 2 kayıt, 2 resimli"),
          QStringLiteral("En eski kayıt: 1 (02.01.2020)"),
          QStringLiteral("Arşivlenmeyecek türlerin arşivde duran resimleri: 2"),
          QStringLiteral("Hiçbir kayda ait olmayan arşiv resmi: 1")})
        QVERIFY2(report.out.contains(line), qPrintable(report.out));
    // The guest's name must never appear in the report.
    QVERIFY(!report.out.contains("GİZLİ"));

    const Run purge = runZenotra(home, {"purge-images"});
    QVERIFY2(purge.exitCode == 0, qPrintable(purge.err));
    // Only the two identity card images go; the passport's c.jpg and its path stay, leaving one
    // record with an image.
    QVERIFY2(purge.out.contains("İmha edilen resim: 2 (2 kayıt)"), qPrintable(purge.out));
    QVERIFY(!QFile::exists(home + "/Archive/a.jpg"));
    QVERIFY(!QFile::exists(home + "/Archive/b.jpg"));
    QVERIFY(QFile::exists(home + "/Archive/c.jpg"));
    QCOMPARE(firstRow(home, "SELECT COUNT(*) FROM KIMLIK WHERE ONYUZ <> ''").value(0).toInt(), 1);
    // The start-up's sweep of the unnamed image and the purge each leave a
    // record of their own, even within one second.
    const QStringList pdfs = QDir(home + "/Config").entryList({"ImhaTutanagi-*.pdf"});
    QCOMPARE(pdfs.size(), 2);

    // The PDF text checks are skipped when pdftotext is missing; all earlier checks have already
    // run by then.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed (poppler-utils)");
    QString text;
    for (const QString& pdf : pdfs) {
        QProcess p;
        p.start(pdftotext, {"-enc", "UTF-8", home + "/Config/" + pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        // simplified collapses line breaks and runs of spaces, so phrases wrapped across PDF lines
        // still match.
        text += QString::fromUtf8(p.readAllStandardOutput()).simplified() + u'\n';
    }
    for (const QString& wanted :
         {QStringLiteral("İmha Tutanağı"),
          QStringLiteral("belge türleri NÜFUS CUZDANI, KİMLİK KARTI (T.C.)"),
          QStringLiteral("İmha edilen resim sayısı: 2"),
          QStringLiteral("Resimleri imha edilen kayıtlar: 1-2")})
        QVERIFY2(text.contains(wanted), qPrintable(text));
    // Neither PDF may contain the guest's name, surname or number.
    for (const QString& guest :
         {QStringLiteral("GİZLİ"), QStringLiteral("MİSAFİR"), QStringLiteral("12345678901")})
        QVERIFY(!text.contains(guest));
}

QTEST_GUILESS_MAIN(TestPrivacyCommand)
#include "tst_privacycommand.moc"
