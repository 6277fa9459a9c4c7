/*
 * Checks that QtClipboard works from a worker thread. The worker saves the content, puts a script
 * text on the clipboard, reads it back and restores the saved content. The main thread then finds
 * both the text and a custom binary format unchanged.
 */
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QThread>

using namespace zenotra;

class TestQtClipboard : public QObject {
    Q_OBJECT
private slots:
    void borrowedFromAnotherThreadAndPutBack();
};

// The transfer borrows the clipboard from its own thread: the script goes on
// it, and every format that was there comes back afterwards.
void TestQtClipboard::borrowedFromAnotherThreadAndPutBack() {
    // The clipboard takes ownership of the mime data passed to setMimeData, so it is not deleted
    // here.
    auto* before = new QMimeData;
    before->setText(QStringLiteral("önceki metin"));
    before->setData(QStringLiteral("application/x-zenotra-test"), QByteArray("\x01\x02", 2));
    QGuiApplication::clipboard()->setMimeData(before);

    QString during;
    QtClipboard clipboard;
    QThread* worker = QThread::create([&] {
        const Clipboard::Content saved = clipboard.content();
        clipboard.setText(QStringLiteral("javascript: void(0);"));
        // The bytes of the first entry in the content; an empty content gives an empty string.
        during = QString::fromUtf8(clipboard.content().value(0).second);
        clipboard.setContent(saved);
    });
    worker->start();
    // qWaitFor keeps the main event loop running while it waits, up to ten seconds.
    QVERIFY(QTest::qWaitFor([&] { return worker->isFinished(); }, 10000));
    delete worker;

    QCOMPARE(during, QStringLiteral("javascript: void(0);"));
    const QMimeData* after = QGuiApplication::clipboard()->mimeData();
    QVERIFY(after);
    QCOMPARE(after->text(), QStringLiteral("önceki metin"));
    QCOMPARE(after->data(QStringLiteral("application/x-zenotra-test")), QByteArray("\x01\x02", 2));
}

QTEST_MAIN(TestQtClipboard)
#include "tst_qtclipboard.moc"
