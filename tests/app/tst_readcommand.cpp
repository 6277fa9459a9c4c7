/*
 * Checks the read command from image to saved record, mostly by running the built program as a
 * child process and parsing its output, and in two cases by driving AppContext in this process.
 * Each test gets its own temporary folder as program home, so record numbering starts fresh and
 * settings written there with writeFile apply to that test alone. Expected field values come from
 * JSON ground-truth files beside the sample images. A custom document type is tested on a page
 * drawn here with QPainter, so its text positions are exact.
 */
#include "AppContext.h"
#include "FakeInteraction.h"

#include "reading/ReadingDriver.h"
#include "records/RecordTable.h"
#include "settings/Windows1254.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

const QString kData = QStringLiteral(ZENOTRA_TEST_DATA "/generated/");

// Result of one child run; exitCode stays -1 when the process does not finish in time.
struct Run {
    int exitCode = -1;
    // Each non-blank output line is parsed as its own JSON document, so with --json the Nth entry
    // is the Nth side read.
    QList<QJsonObject> sides; // one object per side read (--json)
    QString err;
};

// Runs the real program in `home`; every read of one test goes to the same folder.
// `wrapper` starts it: a shell line that runs "$@" after its own steps.
Run runZenotra(const QString& home, const QStringList& args, const QString& wrapper = {}) {
    // The child's config folder is pointed inside `home` so the user's own configuration is not
    // read or changed.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home + "/xdg");
    p.setProcessEnvironment(env);
    const QStringList command =
        QStringList{QStringLiteral(ZENOTRA_BIN_DIR "/zenotra"), "--home", home} + args;
    if (wrapper.isEmpty())
        p.start(command.first(), command.mid(1));
    else
        p.start("sh", QStringList{"-c", wrapper, "sh"} + command);
    Run run;
    // On timeout the run is returned with exitCode -1, which fails every test's exit-code check.
    if (!p.waitForFinished(120000))
        return run;
    run.exitCode = p.exitCode();
    run.err = QString::fromUtf8(p.readAllStandardError());
    // A line that is not valid JSON gives an empty object, so a side's count still matches but its
    // fields are missing.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            run.sides << QJsonDocument::fromJson(line).object();
    }
    return run;
}

// Returns only the "fields" object of the sample's truth file, keyed by the same box names the
// program prints.
QJsonObject truthOf(const QString& name) {
    QFile f(kData + name + ".json");
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object().value("fields").toObject();
}

// Settings and layout files are written in the Windows-1254 code page, matching what the program
// reads; the QVERIFY only returns from this helper.
void writeFile(const QString& path, const QString& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Windows1254::encode(text));
}

// A user-defined document: a reference word and two fields, everything moved
// down by `shift` pixels, at 300 dpi.
QString renderCustomPage(const QString& folder, int shift) {
    // 1240 by 820 pixels at 11811 dots per meter (about 300 dpi); the text baselines sit at 140,
    // 340 and 540 plus `shift`. With shift 150 the reference word's baseline is at 290, outside
    // the 90 to 160 span given for ERef in kLayouts, so finding the fields depends on locating the
    // reference word.
    QImage page(1240, 820, QImage::Format_RGB32);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    p.setFont(font);
    p.drawText(QPoint(100, 140 + shift), QStringLiteral("SURUCU"));
    p.drawText(QPoint(100, 340 + shift), QStringLiteral("DEMIR"));
    p.drawText(QPoint(100, 540 + shift), QStringLiteral("57203"));
    p.end();
    // The shift goes into the file name, so pages with different shifts in one folder do not
    // overwrite each other.
    const QString path = folder + QStringLiteral("/ehliyet-%1.png").arg(shift);
    page.save(path);
    return path;
}

// One custom type, "EHLIYET-Ön Yüz", with a reference area ERef and two field areas; lines end in
// CRLF as the program's own files do.
const QString kLayouts =
    QStringLiteral("[EHLIYET-Ön Yüz]\r\nERef=80,90,420,160\r\n"
                   "EDIT_SOYADI=80,280,600,370\r\nEDIT_SERINO=80,480,600,570\r\n");

} // namespace

// Each slot is one test; slots ending in _data supply rows for the slot of the same name.
class TestReadCommand : public QObject {
    Q_OBJECT
private slots:
    void zoneDocuments_data();
    void zoneDocuments();
    void turkishCardSidesMakeOneRecord();
    void chipCardSidesMakeOneRecord_data();
    void chipCardSidesMakeOneRecord();
    void customTypeDetectedByReferenceOnShiftedPage();
    void customTypeChosenByName();
    void saveOnlyThenReRead();
    void errorMidReadLeavesNoWordsAndNoRecord();
    void badArguments();
    void fullArchiveDiskIsNamed();
    void failedAutomaticTransfer_data();
    void failedAutomaticTransfer();
    void humanOutputShowsFieldLabels();
};

void TestReadCommand::zoneDocuments_data() {
    QTest::addColumn<QString>("sample");
    // Only these boxes are compared, as each document type fills a different set of fields.
    QTest::addColumn<QStringList>("boxes"); // compared with the ground truth
    const QStringList common{"EDIT_SOYADI",      "EDIT_ADI",         "EDIT_PASS_NO",
                             "EDIT_DOGUMTARIHI", "EDIT_PASS_EXPIRE", "EDIT_BELGETIPI"};
    QTest::newRow("passport") << "passport-1"
                              << common + QStringList{"EDIT_PASS_UYRUK", "EDIT_PASS_CINSIYET",
                                                      "EDIT_PASS_IDNO"};
    QTest::newRow("German card") << "german-id-1" << common;
    QTest::newRow("Belgian card") << "belgian-id-1" << common + QStringList{"EDIT_PASS_CINSIYET"};
}

// One side per image; a fresh home means the first record gets id "1", and EDIT_ONYUZ must name a
// front image that was really saved.
void TestReadCommand::zoneDocuments() {
    QFETCH(QString, sample);
    QFETCH(QStringList, boxes);
    QTemporaryDir home;
    const Run run = runZenotra(home.path(), {"read", "--json", kData + sample + ".png"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.sides.size(), 1);
    const QJsonObject fields = run.sides.first().value("fields").toObject();
    const QJsonObject truth = truthOf(sample);
    for (const QString& box : boxes)
        QCOMPARE(fields.value(box).toString(), truth.value(box).toString());
    QCOMPARE(fields.value("EDIT_KIMLIKID").toString(), QStringLiteral("1"));
    QVERIFY(QFile::exists(fields.value("EDIT_ONYUZ").toString()));
    QVERIFY(run.sides.first().value("status").toString().startsWith("Okuma tamamlandı."));
}

// Reads front and back in one run with --back; the second side must land in the first side's
// record, not in a new one.
void TestReadCommand::turkishCardSidesMakeOneRecord() {
    // The empty exclusion list in the Ini lets these cards be archived, which the later check
    // command then inspects.
    QTemporaryDir home;
    // An installation that archives every type (new ones keep these cards out).
    writeFile(home.filePath("Zenotra.Ini"), "[Gizlilik]\r\nArsivlenmeyecek Belge Turleri=\r\n");
    const Run run = runZenotra(home.path(), {"read", "--json", kData + "tr-id-front-1.png",
                                             "--back", kData + "tr-id-back-1.png"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.sides.size(), 2);
    const QJsonObject front = run.sides.at(0).value("fields").toObject();
    const QJsonObject back = run.sides.at(1).value("fields").toObject();
    // Every key in each truth file must match exactly, including values the program normalises
    // after recognition.
    for (const auto& [side, truth] :
         {std::pair{front, truthOf("tr-id-front-1")}, std::pair{back, truthOf("tr-id-back-1")}}) {
        // The blood group too: the engine's "ORH*" is settled into "0 RH+".
        for (auto it = truth.begin(); it != truth.end(); ++it)
            QCOMPARE(side.value(it.key()).toString(), it.value().toString());
    }
    // The back read updated the front's record and kept its fields.
    QCOMPARE(back.value("EDIT_KIMLIKID"), front.value("EDIT_KIMLIKID"));
    // Fields read only from the front must still be present after the back is read into the same
    // record.
    QCOMPARE(back.value("EDIT_TCNO"), front.value("EDIT_TCNO"));
    QVERIFY(QFile::exists(back.value("EDIT_ARKAYUZ").toString()));
    QCOMPARE(back.value("EDIT_ONYUZ"), front.value("EDIT_ONYUZ"));
    // The check command may print to standard error, but no line of it may contain "Hata".
    const Run check = runZenotra(home.path(), {"check"});
    QVERIFY2(check.err.isEmpty() || !check.err.contains("Hata"), qPrintable(check.err));
}

// The second row gives the back first, so merging must not depend on which side is read first.
void TestReadCommand::chipCardSidesMakeOneRecord_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("front then back") << "tr-chip-front-1"
                                     << "tr-chip-back-1";
    QTest::newRow("degraded, back then front") << "tr-chip-back-2-degraded"
                                               << "tr-chip-front-2-degraded";
}

void TestReadCommand::chipCardSidesMakeOneRecord() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    // Degraded samples are stored as JPEG, the others as PNG.
    auto path = [](const QString& name) {
        return kData + name + (name.endsWith("degraded") ? ".jpg" : ".png");
    };
    QTemporaryDir home;
    const Run run =
        runZenotra(home.path(), {"read", "--json", path(first), "--back", path(second)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.sides.size(), 2);
    const QJsonObject one = run.sides.at(0).value("fields").toObject();
    const QJsonObject both = run.sides.at(1).value("fields").toObject();
    // Both sides share one record id, whichever side came first.
    QCOMPARE(both.value("EDIT_KIMLIKID"), one.value("EDIT_KIMLIKID"));
    // Each side alone reads right; together the names keep the front's letters
    // and the record gains the zone's personal number.
    const QString front = first.contains("front") ? first : second;
    // Front and back are told apart by sample name, since the row order varies.
    const QString back = first.contains("front") ? second : first;
    const QJsonObject firstTruth = truthOf(first);
    for (auto it = firstTruth.begin(); it != firstTruth.end(); ++it)
        QCOMPARE(one.value(it.key()).toString(), it.value().toString());
    // Expected after the merge: all front fields plus the back's EDIT_PASS_IDNO; e.g. in the
    // back-then-front row, the names must come from the front even though the back was read first.
    QJsonObject expected = truthOf(front);
    expected.insert("EDIT_PASS_IDNO", truthOf(back).value("EDIT_PASS_IDNO"));
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(both.value(it.key()).toString(), it.value().toString());
    // The second side's status must not report the sides as belonging to different cards.
    QVERIFY2(!run.sides.at(1).value("status").toString().contains("farklı"),
             qPrintable(run.sides.at(1).value("status").toString()));
}

// The reference word is tied to the type in the Ini, which lets the program pick the type and find
// the shifted fields without --type.
void TestReadCommand::customTypeDetectedByReferenceOnShiftedPage() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("Config"));
    writeFile(home.filePath("Config/KimlikTanim.cfg"), kLayouts);
    // Under [Kimlik Ref Alanlari] the type name maps to the word drawn at the reference position.
    writeFile(home.filePath("Zenotra.Ini"), "[Kimlik Ref Alanlari]\r\nEHLIYET-Ön Yüz=SURUCU\r\n");
    // Moved by 150 pixels: the areas as defined would miss the fields entirely.
    const Run run = runZenotra(home.path(), {"read", "--json", renderCustomPage(home.path(), 150)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QJsonObject fields = run.sides.first().value("fields").toObject();
    QCOMPARE(fields.value("EDIT_SOYADI").toString(), QStringLiteral("DEMIR"));
    QCOMPARE(fields.value("EDIT_SERINO").toString(), QStringLiteral("57203"));
    QCOMPARE(fields.value("ERef").toString(), QStringLiteral("SURUCU"));
    // The type field keeps only "EHLIYET-", not the whole section name, and nationality is filled
    // though not drawn on the page.
    QCOMPARE(fields.value("EDIT_BELGETIPI").toString(), QStringLiteral("EHLIYET-"));
    QCOMPARE(fields.value("EDIT_PASS_UYRUK").toString(), QStringLiteral("TUR"));
}

// Without a reference entry in the Ini the type cannot be detected, so it must be given with
// --type.
void TestReadCommand::customTypeChosenByName() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("Config"));
    writeFile(home.filePath("Config/KimlikTanim.cfg"), kLayouts);
    const QString page = renderCustomPage(home.path(), 0);
    // No type chosen: nothing is read or saved, and the status and the exit code say so.
    const Run cancelled = runZenotra(home.path(), {"read", "--json", page});
    // Exit code 3 marks a read that ended without a type choice; one side is still printed, with
    // its status.
    QVERIFY2(cancelled.exitCode == 3, qPrintable(cancelled.err));
    QVERIFY(cancelled.sides.first().value("fields").toObject().value("EDIT_SOYADI").isUndefined());
    QCOMPARE(cancelled.sides.first().value("status").toString(),
             QStringLiteral("Kimlik seçimi iptal edildi; kayıt yapılmadı."));
    QVERIFY(
        cancelled.sides.first().value("fields").toObject().value("EDIT_KIMLIKID").isUndefined());

    // Id "1" here also shows the cancelled run above saved no record in this home.
    const Run run = runZenotra(home.path(), {"read", "--json", "--type", "EHLIYET-Ön Yüz", page});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QJsonObject fields = run.sides.first().value("fields").toObject();
    QCOMPARE(fields.value("EDIT_SOYADI").toString(), QStringLiteral("DEMIR"));
    QCOMPARE(fields.value("EDIT_SERINO").toString(), QStringLiteral("57203"));
    QCOMPARE(fields.value("EDIT_KIMLIKID").toString(), QStringLiteral("1"));
}

// Runs in this process so the save-only toggle can be changed between the read and the re-read.
void TestReadCommand::saveOnlyThenReRead() {
    QTemporaryDir home;
    // AppContext reads its configuration from here, so the test must not touch the user's own.
    qputenv("XDG_CONFIG_HOME", home.filePath("xdg").toUtf8());
    FakeInteraction ui;
    AppContext app(home.path() + u'/', ui);
    QVERIFY(app.start());
    DocumentWorkspace& ws = app.workspace();
    ws.toggles().sadeceKaydet = true;
    QVERIFY(app.readingDriver().ReadDocument(kData + "passport-1.png"));
    // With save-only on, the image is saved and a record id given, but no field is recognised.
    QCOMPARE(ws.panel().text("EDIT_BELGETIPI"), QStringLiteral("Sadece Kaydet !"));
    QVERIFY(ws.panel().text("EDIT_SOYADI").isEmpty());
    const QString id = ws.panel().text("EDIT_KIMLIKID");
    QVERIFY(!id.isEmpty());

    ws.toggles().sadeceKaydet = false;
    // The re-read with the toggle off recognises the same image; the record count stays 1, so it
    // updates that record instead of adding one.
    QVERIFY(app.readingDriver().ReRead());
    QCOMPARE(ws.panel().text("EDIT_SOYADI"), truthOf("passport-1").value("EDIT_SOYADI").toString());
    QCOMPARE(ws.panel().text("EDIT_BELGETIPI"), QStringLiteral("PASAPORT"));
    QCOMPARE(app.records().recordCount(), 1);
    QVERIFY(ui.errors.isEmpty());
}

// The failure comes after recognition, so this checks that the recognised words and the shown id
// are cleared and no record remains.
void TestReadCommand::errorMidReadLeavesNoWordsAndNoRecord() {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("xdg").toUtf8());
    // An archive folder that cannot exist: archiving, after recognition, fails.
    writeFile(home.filePath("blocker"), "x");
    writeFile(home.filePath("Zenotra.Ini"),
              "[Common]\r\nArchivePath=" + home.filePath("blocker/Archive/") + "\r\n");
    FakeInteraction ui;
    AppContext app(home.path() + u'/', ui);
    QVERIFY(app.start());
    // ReadDocument reports failure and the interaction receives exactly one error.
    QVERIFY(!app.readingDriver().ReadDocument(kData + "passport-1.png"));
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(app.workspace().recognition().SWords.isEmpty());
    QCOMPARE(app.records().recordCount(), 0);
    QVERIFY(app.workspace().panel().text("EDIT_KIMLIKID").isEmpty());
}

// Both a missing path and a file that is not an image end with exit code 1 and a message on
// standard error.
void TestReadCommand::badArguments() {
    QTemporaryDir home;
    const Run missing = runZenotra(home.path(), {"read", home.filePath("yok.png")});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.err.contains("Resim bulunamadı"));
    writeFile(home.filePath("bozuk.jpg"), "bu bir resim değil");
    const Run broken = runZenotra(home.path(), {"read", home.filePath("bozuk.jpg")});
    QCOMPARE(broken.exitCode, 1);
    QVERIFY2(broken.err.contains("Hata:"), qPrintable(broken.err));
}

// The archive folder is filled so completely that saving the scan must fail for lack of space.
void TestReadCommand::fullArchiveDiskIsNamed() {
#ifndef Q_OS_LINUX
    QSKIP("fills a file system of its own through a Linux mount namespace");
#endif
    QTemporaryDir home;
    const QString archive = home.filePath("Arsiv");
    QVERIFY(QDir().mkpath(archive));
    // The archive path in the Ini is the same folder the wrapper mounts over.
    writeFile(home.filePath("Zenotra.Ini"), "[Common]\r\nArchivePath=" + archive + "/\r\n");
    // The archive on a small file system of its own, filled to the last block,
    // in a mount namespace of the test's own (no privileges needed).
    const QString fill = QStringLiteral(
        "unshare --user --map-root-user --mount true || exit 77; "
        "unshare --user --map-root-user --mount sh -c 'mount -t tmpfs -o size=256k none \"%1\" "
        "|| exit 77; dd if=/dev/zero of=\"%1/dolu\" bs=4k 2>/dev/null; exec \"$@\"' sh \"$@\"");
    // The wrapper first probes whether an unprivileged user and mount namespace can be made,
    // exiting 77 if not. It then mounts a 256k tmpfs over the archive folder, fills it with dd
    // until writes fail, and execs the program inside that namespace, so the mount is gone once
    // the process ends.
    const Run run = runZenotra(home.path(), {"read", kData + "passport-1.png"}, fill.arg(archive));
    // 77 is the wrapper's own code for a missing namespace, so the test is skipped rather than
    // failed.
    if (run.exitCode == 77)
        QSKIP("this system allows no mount namespace without privileges");
    QCOMPARE(run.exitCode, 1);
    // The message must name the full disk and its folder and tell the user to free space, not fall
    // back to a generic system error text.
    QVERIFY2(run.err.contains("disk dolu: " + archive) &&
                 run.err.contains("yer açıp yeniden deneyin"),
             qPrintable(run.err));
    QVERIFY2(!run.err.contains("Unknown error"), qPrintable(run.err));
}

// Automatic transfer after a scan, turned on through the Ini, fails with exit code 4 when nothing
// it could send to is set up.
void TestReadCommand::failedAutomaticTransfer_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("problem"); // on standard error; empty: none
    const QString automatic = "[Tarama Sonrası]\r\nOtomatik Forma Gonder=1\r\n";
    QTest::newRow("no target, no hotel database")
        << automatic << QStringList{} << 4 << "Aktarılamadı ; Form veya Veritabanı Tanımlanmamış !";
    // With only a hotel database connection set, the automatic transfer still fails and standard
    // error names the hotel database.
    QTest::newRow("hotel database only: its guest list is the window's")
        << automatic + "[Vorsel Otel]\r\nConnectionStr=Driver=QPSQL;Host=127.0.0.1;Port=9\r\n"
        << QStringList{} << 4 << "otel veritabanına aktarım yalnız";
    // --save-only skips the transfer, so exit code 0 and no message even with automatic transfer
    // on.
    QTest::newRow("save only: nothing transferred")
        << automatic << QStringList{"--save-only"} << 0 << "";
    // An empty Ini leaves automatic transfer off.
    QTest::newRow("automatic transfer off") << "" << QStringList{} << 0 << "";
}

void TestReadCommand::failedAutomaticTransfer() {
    QFETCH(QString, settings);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, problem);
    QTemporaryDir home;
    writeFile(home.filePath("Zenotra.Ini"), settings);
    // Row options go between --json and the image path.
    const Run run = runZenotra(home.path(), QStringList{"read", "--json"} + options +
                                                QStringList{kData + "passport-1.png"});
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
    QCOMPARE(run.sides.size(), 1); // the read itself is printed and saved all the same
    // A failed transfer still leaves the read saved with a record id.
    QVERIFY(
        !run.sides.first().value("fields").toObject().value("EDIT_KIMLIKID").toString().isEmpty());
    if (problem.isEmpty())
        QVERIFY2(!run.err.contains("Otomatik aktarım yapılamadı"), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains("Otomatik aktarım yapılamadı: ") && run.err.contains(problem),
                 qPrintable(run.err));
}

// Runs the program directly to check the plain-text output and the --home=<path> and "--" argument
// forms the other tests do not use.
void TestReadCommand::humanOutputShowsFieldLabels() {
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/xdg");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZENOTRA_BIN_DIR "/zenotra"),
            {"read", "--home=" + home.path(), "--", kData + "passport-1.png"});
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
    const QString nationality = truthOf("passport-1").value("EDIT_PASS_UYRUK").toString();
    // Plain output prints field labels such as "Uyruk: " and never the internal EDIT_ box names.
    QVERIFY2(out.contains("Uyruk: " + nationality), qPrintable(out));
    QVERIFY2(!out.contains("EDIT_"), qPrintable(out));
}

// Pages are drawn with fonts, which needs the GUI application object.
QTEST_MAIN(TestReadCommand)
#include "tst_readcommand.moc"
