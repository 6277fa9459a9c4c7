/*
 * Tests WorkerThread from the posting thread. Work posted before a blocking call() must run in
 * order on a separate thread that carries the given name. stop() must let queued work finish,
 * after which new posts never run and a second stop or the destructor changes nothing.
 */
#include "workspace/WorkerThread.h"

#include <QStringList>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace zenotra;

class TestWorkerThread : public QObject {
    Q_OBJECT
private slots:
    void runsPostedWorkInOrderOffThePoster();
    void stopLetsPostedWorkEnd();
};

void TestWorkerThread::runsPostedWorkInOrderOffThePoster() {
    WorkerThread worker(QStringLiteral("deneme"));
    QStringList done; // written on the worker only, read after call() returned
    QThread* ran = nullptr;
    bool current = false;
    for (const char* name : {"bir", "iki", "üç"})
        worker.post([&done, name] { done << QString::fromUtf8(name); });
    // call() returns only after its lambda has run, and that lambda is queued behind the three
    // posts. So done is complete, and ran and current are set, by the time the checks read them.
    worker.call([&] {
        ran = QThread::currentThread();
        current = worker.isCurrent();
    });
    QCOMPARE(done, QStringList({"bir", "iki", "üç"}));
    QVERIFY(current);
    QVERIFY(ran != QThread::currentThread());
    QCOMPARE(ran->objectName(), QStringLiteral("deneme"));
    QVERIFY(!worker.isCurrent());
}

void TestWorkerThread::stopLetsPostedWorkEnd() {
    std::atomic<int> runs = 0;
    {
        WorkerThread worker(QStringLiteral("deneme"));
        for (int i = 0; i < 3; ++i)
            worker.post([&] {
                // Yielding inside each job lets stop() arrive while work is still queued. The
                // count of 3 then shows stop() waited for every job.
                QThread::yieldCurrentThread();
                ++runs;
            });
        worker.stop();
        QCOMPARE(runs.load(), 3);
        QVERIFY(!worker.isRunning());
        // Work posted to a stopped thread never runs; a second stop does nothing.
        worker.post([&] { ++runs; });
        worker.stop();
    } // and the destructor
    QCOMPARE(runs.load(), 3);
}

QTEST_GUILESS_MAIN(TestWorkerThread)
#include "tst_workerthread.moc"
