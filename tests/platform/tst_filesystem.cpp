/*
 * Checks the FileSystem helpers inside a QTemporaryDir that is deleted when each slot returns. The
 * slots replace one file by another, compare the stamps of two files and of two versions of one
 * file, probe whether a folder can be written, and sync a file and a folder. Two local helpers
 * write and read files with QFile directly, so each outcome is checked without relying on the code
 * under test.
 */
#include "platform/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

// Succeeds only if the file opens and every byte is written. Truncate makes a rewrite replace the
// old content instead of overlaying it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as a marker text rather than as empty, so a missing file
    // never matches the content a test expects.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestFileSystem : public QObject {
    Q_OBJECT
private slots:
    void replaceFile_data();
    void replaceFile();
    void stampTellsFilesAndTheirChangesApart();
    void writableFolder();
    void syncing();
};

void TestFileSystem::replaceFile_data() {
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("sourceExists");
    QTest::newRow("over an existing file") << true << true;
    QTest::newRow("to a new name") << false << true;
    // The target exists but the source does not, so the move must fail and leave the target as it
    // was.
    QTest::newRow("missing source") << true << false;
}

// The backup's copy lands over last week's file in one step; a failed move leaves
// the old file as it was and says why.
void TestFileSystem::replaceFile() {
    QFETCH(bool, targetExists);
    QFETCH(bool, sourceExists);
    QTemporaryDir dir;
    const QString source = dir.filePath("yeni.sqlite.yedek-1");
    // A target name with a space and non-ASCII letters checks that the paths pass through
    // unchanged.
    const QString target = dir.filePath("Pazartesi ÇĞİÖŞÜ.sqlite");
    if (targetExists)
        QVERIFY(writeFile(target, "eski"));
    if (sourceExists)
        QVERIFY(writeFile(source, "yeni içerik"));

    QString error;
    const bool moved = FileSystem::replaceFile(source, target, &error);
    // Success must follow exactly from whether the source existed.
    QCOMPARE(moved, sourceExists);
    if (moved) {
        QCOMPARE(readFile(target), QByteArray("yeni içerik"));
        // After a move the source is gone, not copied.
        QVERIFY(!QFile::exists(source));
        QVERIFY(error.isEmpty());
    } else {
        QCOMPARE(readFile(target), QByteArray("eski"));
        QVERIFY(!error.isEmpty());
    }
}

void TestFileSystem::stampTellsFilesAndTheirChangesApart() {
    QTemporaryDir dir;
    const QString a = dir.filePath("Zenotra.Ini");
    const QString b = dir.filePath("Diger.Ini");
    QVERIFY(!FileSystem::stamp(a).exists);
    QVERIFY(writeFile(a, "[Common]\r\n"));
    QVERIFY(writeFile(b, "[Common]\r\n"));
    const FileSystem::FileStamp first = FileSystem::stamp(a);
    QVERIFY(first.exists);
    // The content is 8 characters of [Common] plus CR and LF, which makes 10 bytes.
    QCOMPARE(first.size, 10);
    QCOMPARE(FileSystem::stamp(a), first);
    // Same size and, on a coarse clock, the same time: the identity differs.
    QVERIFY(!(FileSystem::stamp(b) == first));
    // The clock the stamp uses is the one the file system keeps (nanoseconds since 1970).
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    // Allows two minutes between writing the file and reading the clock, with both sides expressed
    // in nanoseconds.
    QVERIFY2(qAbs(nowNs - first.modifiedNs) < 120LL * 1000000000,
             qPrintable(QString::number(first.modifiedNs)));

    QVERIFY(writeFile(dir.filePath("tmp"), "[Common]\r\nA=1\r\n"));
    // Putting new content in place through replaceFile has to change the stamp, as the comparisons
    // below require.
    QVERIFY(FileSystem::replaceFile(dir.filePath("tmp"), a));
    const FileSystem::FileStamp second = FileSystem::stamp(a);
    QVERIFY(second.exists);
    // The same 10 bytes plus "A=1" and CR LF make 15.
    QCOMPARE(second.size, 15);
    QVERIFY(!(second == first));
}

void TestFileSystem::writableFolder() {
    QTemporaryDir dir;
    QVERIFY(FileSystem::isWritableFolder(dir.path()));
    // A folder that does not exist is not writable.
    QVERIFY(!FileSystem::isWritableFolder(dir.filePath("yok")));
    // The probe leaves nothing behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestFileSystem::syncing() {
    QTemporaryDir dir;
    const QString file = dir.filePath("kayit.sqlite");
    QVERIFY(writeFile(file, "x"));
    QVERIFY(FileSystem::syncFile(file));
    QVERIFY(FileSystem::syncFolder(dir.path()));
    // Syncing a file that does not exist reports failure.
    QVERIFY(!FileSystem::syncFile(dir.filePath("yok")));
}

QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
