/*
 * Tests RetentionScheduler with injected purge and date callbacks. The first test requires one
 * purge at start and no further purge while the date callback keeps returning the same day. It
 * then requires a second purge once the date moves to the next day. Every purge call must run on a
 * thread other than the test's. The second test requires that destroying the scheduler during a
 * purge waits for that purge to return and emits no finished signal.
 */
#include "privacy/RetentionScheduler.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace zenotra;

class TestRetentionScheduler : public QObject {
    Q_OBJECT
private slots:
    void runsAtStartAndOnEachNewDay();
    void goingWaitsForTheRunningPurge();
};

void TestRetentionScheduler::runsAtStartAndOnEachNewDay() {
    std::atomic<int> runs = 0;
    std::atomic<bool> offThread = true;
    QThread* window = QThread::currentThread();
    QDate today(2026, 12, 16);
    int checks = 0;
    RetentionScheduler scheduler(
        [&] {
            // Sticky flag: once any call runs on the test thread, it stays false.
            offThread = offThread && QThread::currentThread() != window;
            return QStringLiteral("%1 kayıt silindi").arg(++runs);
        },
        [&] {
            ++checks;
            return today;
        });
    QSignalSpy finished(&scheduler, &RetentionScheduler::finished);
    scheduler.start(1);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("1 kayıt silindi"));
    QVERIFY(!scheduler.isRunning());
    // The checks of the same day start nothing; the first of the next day does.
    const int seen = checks;
    // Several more date checks pass on the unchanged day, showing the scheduler keeps polling
    // without starting a purge.
    QTRY_VERIFY(checks > seen + 2);
    QCOMPARE(runs.load(), 1);
    today = today.addDays(1);
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).toString(), QStringLiteral("2 kayıt silindi"));
    QVERIFY(offThread);
}

void TestRetentionScheduler::goingWaitsForTheRunningPurge() {
    std::atomic<bool> started = false;
    std::atomic<bool> release = false;
    std::atomic<bool> ended = false;
    auto scheduler = std::make_unique<RetentionScheduler>([&] {
        started = true;
        while (!release)
            QThread::yieldCurrentThread();
        ended = true;
        return QStringLiteral("bitti");
    });
    QSignalSpy finished(scheduler.get(), &RetentionScheduler::finished);
    scheduler->start();
    QTRY_VERIFY(started);
    QVERIFY(scheduler->isRunning());
    release = true;
    // The purge has been released but may still be spinning. Seeing ended true right after reset
    // shows the destructor waited for it.
    scheduler.reset();
    QVERIFY(ended);
    QCOMPARE(finished.count(), 0);
}

QTEST_GUILESS_MAIN(TestRetentionScheduler)
#include "tst_retentionscheduler.moc"
