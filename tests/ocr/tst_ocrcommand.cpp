#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// `zenotra ocr` as support staff run it: the start-up sequence, then what the
// engine saw.
class TestOcrCommand : public QObject {
    Q_OBJECT
private slots:
    void jsonAndListing();
};

void TestOcrCommand::jsonAndListing() {
    QTemporaryDir home;
    const QString exe = QStringLiteral(ZENOTRA_BIN_DIR "/zenotra");
    const QString image = QStringLiteral(ZENOTRA_TEST_DATA "/generated/tr-id-back-5-rot180.jpg");
    QProcess p;
    p.start(exe, {QStringLiteral("--home"), home.path(), QStringLiteral("ocr"),
                  QStringLiteral("--json"), image});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QCOMPARE(o.value(QStringLiteral("orientation")).toInt(), 3);
    QVERIFY(o.value(QStringLiteral("text")).toString().contains(QStringLiteral("MAHALLE")));
    const QJsonArray words = o.value(QStringLiteral("words")).toArray();
    QVERIFY(words.size() > 5);
    const QJsonObject first = words.first().toObject();
    for (const char* key : {"text", "x1", "y1", "x2", "y2"})
        QVERIFY(first.contains(QLatin1String(key)));
    // The grey copy went into the command's own work folder, removed at its end.
    QVERIFY(QDir(home.filePath(QStringLiteral("temp"))).isEmpty());

    // Without --json: orientation code, text and the listing.
    p.start(exe, {QStringLiteral("--home"), home.path(), QStringLiteral("ocr"), image});
    QVERIFY(p.waitForFinished(60000));
    // (Lines end "\r\n" on Windows.)
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(u'\r');
    QVERIFY(text.startsWith(QStringLiteral("Yön kodu: 3\n")));
    QVERIFY(text.contains(QStringLiteral("\n1. ")));
    QVERIFY(text.trimmed().endsWith(QStringLiteral("###############")));

    // An unreadable image is a clear error, not a crash.
    p.start(exe, {QStringLiteral("--home"), home.path(), QStringLiteral("ocr"),
                  home.filePath(QStringLiteral("yok.jpg"))});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("okunamadı")));
}

QTEST_GUILESS_MAIN(TestOcrCommand)
#include "tst_ocrcommand.moc"
