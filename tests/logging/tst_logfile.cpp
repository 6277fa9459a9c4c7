/*
 * Exercises LogFile, which while an instance lives sends Qt messages to a file: parsing of the
 * level text, filtering by threshold for the zenotra categories and for plain Qt messages,
 * creating the file and its directory only once something is written, moving an oversized log
 * aside to .old, keeping lines whole when several threads write, and going on at the end after the
 * file was shortened. Each test builds a LogFile inside a QTemporaryDir and writes through the qC
 * macros. Most tests read the file back only after the instance is destroyed, and output sent
 * after that must not reach the file.
 */
#include "logging/LogCategories.h"
#include "logging/LogFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace zenotra;

class TestLogFile : public QObject {
    Q_OBJECT
private slots:
    void thresholdFromText_data();
    void thresholdFromText();
    void writesAtTheSetLevelAndDropsLowerOnes_data();
    void writesAtTheSetLevelAndDropsLowerOnes();
    void silentRunLeavesNoFile();
    void largeLogIsMovedAside();
    void linesFromOtherThreadsArriveWhole();
    void shortenedWhileOpenGoesOnAtItsEnd();
};

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestLogFile::thresholdFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("threshold");
    QTest::newRow("debug") << "debug" << int(QtDebugMsg);
    // Matching ignores surrounding blanks and case, and the Turkish words map to the same levels
    // as the English ones.
    QTest::newRow("Turkish, upper case, blanks") << " BILGI " << int(QtInfoMsg);
    QTest::newRow("uyari") << "uyari" << int(QtWarningMsg);
    QTest::newRow("critical") << "Critical" << int(QtCriticalMsg);
    QTest::newRow("hata") << "hata" << int(QtCriticalMsg);
    // Empty or unrecognised text falls back to warning; "fatal" is not recognised here.
    QTest::newRow("empty counts as warning") << "" << int(QtWarningMsg);
    QTest::newRow("unknown counts as warning") << "fatal" << int(QtWarningMsg);
}

void TestLogFile::thresholdFromText() {
    QFETCH(QString, text);
    QFETCH(int, threshold);
    QCOMPARE(int(LogFile::thresholdFromText(text)), threshold);
}

void TestLogFile::writesAtTheSetLevelAndDropsLowerOnes_data() {
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("dropped");
    const QString d = "debug zenotra.reading: line D";
    const QString i = "info zenotra.acquire: line I";
    const QString w = "warning zenotra.records: line W";
    const QString c = "critical zenotra.settings: line C";
    // q comes from the default category and stands for plain Qt messages rather than the zenotra
    // categories.
    const QString q = "warning default: line Q";
    QTest::newRow("debug") << "debug" << QStringList{d, i, w, c, q} << QStringList{};
    QTest::newRow("info") << "info" << QStringList{i, w, c, q} << QStringList{d};
    QTest::newRow("default") << "" << QStringList{w, c, q} << QStringList{d, i};
    // At critical the plain qWarning line is dropped just like the category warning.
    QTest::newRow("critical") << "hata" << QStringList{c} << QStringList{d, i, w, q};
}

// Our categories below the level are switched off, plain Qt messages below it are
// dropped by the handler; everything at or above it reaches the file.
void TestLogFile::writesAtTheSetLevelAndDropsLowerOnes() {
    QFETCH(QString, level);
    QFETCH(QStringList, written);
    QFETCH(QStringList, dropped);
    QTemporaryDir dir;
    // The Config directory does not exist yet, so writing the first line has to create it.
    const QString path = dir.filePath("Config/" + LogFile::fileName());
    {
        const LogFile log(path, LogFile::thresholdFromText(level));
        // Categories below the threshold are switched off; lcOcr shows this although it logs
        // nothing here.
        QCOMPARE(lcOcr().isDebugEnabled(), level == "debug");
        qCDebug(lcReading) << "line D";
        qCInfo(lcAcquire) << "line I";
        qCWarning(lcRecords) << "line W";
        qCCritical(lcSettings) << "line C";
        qWarning() << "line Q";
    }
    // Once the instance is gone, messages no longer reach the file and category levels are
    // restored, so lcOcr debug is on again.
    qCWarning(lcRecords) << "after the end";
    QVERIFY(lcOcr().isDebugEnabled());

    const QString text = QString::fromUtf8(contents(path));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), written.size());
    for (int n = 0; n < written.size(); ++n) {
        QVERIFY2(lines[n].endsWith(written[n]), qPrintable(lines[n]));
        // Each line starts with its local time.
        QVERIFY2(QDateTime::fromString(lines[n].left(23), "yyyy-MM-dd HH:mm:ss.zzz").isValid(),
                 qPrintable(lines[n]));
    }
    for (const QString& line : dropped)
        QVERIFY2(!text.contains(line), qPrintable(line));
    QVERIFY(!text.contains("after the end"));
}

// A second start that logs nothing must not leave files behind in Config/.
void TestLogFile::silentRunLeavesNoFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Config/" + LogFile::fileName());
    {
        const LogFile log(path, QtWarningMsg);
        // Info is below the warning threshold, so nothing is written.
        qCInfo(lcApp) << "started";
    }
    QVERIFY(!QFileInfo::exists(path));
    // Neither the file nor the directory it would be in may exist.
    QVERIFY(!QFileInfo::exists(dir.filePath("Config")));
}

void TestLogFile::largeLogIsMovedAside() {
    QTemporaryDir dir;
    const QString path = dir.filePath(LogFile::fileName());
    // One byte over kRotateSize is enough to make the constructor move the file aside.
    const QByteArray big(LogFile::kRotateSize + 1, 'x');
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    {
        const LogFile log(path, QtWarningMsg);
        qCWarning(lcOcr) << "fresh";
    }
    // The old contents move intact to path.old, and the new log starts with only the fresh line.
    QCOMPARE(contents(path + ".old"), big);
    QVERIFY(contents(path).endsWith("warning zenotra.ocr: fresh\n"));

    // A small log is kept and appended to.
    {
        const LogFile log(path, QtWarningMsg);
        qCWarning(lcOcr) << "again";
    }
    const QList<QByteArray> lines = contents(path).split('\n');
    // The log is below the limit, so the second run appends to it instead of rotating.
    QCOMPARE(lines.size(), 3); // two lines and the empty rest
    // No second rotation took place, so .old still holds the oversized file.
    QCOMPARE(contents(path + ".old"), big);
}

void TestLogFile::linesFromOtherThreadsArriveWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath(LogFile::fileName());
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    {
        const LogFile log(path, QtWarningMsg);
        QList<QThread*> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Each thread writes kLines lines ending in " end"; a line broken up by another
            // thread's output would miss its prefix or its suffix.
            threads << QThread::create([t] {
                for (int n = 0; n < kLines; ++n)
                    qCWarning(lcWorkspace, "thread %d line %d end", t, n);
            });
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            // Threads are joined and deleted before the LogFile leaves its scope.
            QVERIFY(thread->wait(30000));
            delete thread;
        }
    }
    const QList<QByteArray> lines = contents(path).split('\n');
    // One line per message, plus the empty piece after the final newline.
    QCOMPARE(lines.size(), kThreads * kLines + 1);
    for (qsizetype n = 0; n + 1 < lines.size(); ++n)
        QVERIFY2(lines[n].contains("warning zenotra.workspace: thread ") &&
                     lines[n].endsWith(" end"),
                 lines[n].constData());
}

// The retention trim rewrites the log shorter while the program has it open;
// the next line follows what is left, with nothing between.
void TestLogFile::shortenedWhileOpenGoesOnAtItsEnd() {
    QTemporaryDir dir;
    const QString path = dir.filePath(LogFile::fileName());
    // The LogFile stays open for the whole test, across the truncation below.
    const LogFile log(path, QtWarningMsg);
    qCWarning(lcOcr) << "first line of some length, to be dropped";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Another handle truncates the file and rewrites it shorter while the log still has it
        // open.
        QVERIFY(f.resize(0));
        f.write("kept\n");
    }
    qCWarning(lcOcr) << "next";
    const QByteArray all = contents(path);
    // The new line must follow "kept" directly; writing at the old offset would leave a gap of
    // zero bytes.
    QVERIFY2(all.startsWith("kept\n") && all.endsWith("warning zenotra.ocr: next\n") &&
                 !all.contains('\0'),
             all.toPercentEncoding().constData());
}

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
