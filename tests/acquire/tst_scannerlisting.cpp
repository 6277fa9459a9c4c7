/*
 * Tests ScannerListing, which looks for a scanner's sources on a thread other than the caller's
 * and hands the names to its listed signal. SlowScanner stretches each sources and acquire call to
 * 300 ms and notes any overlap of two calls. The tests check that the caller's timer keeps ticking
 * during a listing, that a second start is refused while one runs, that a null scanner lists
 * nothing, and that LockedScanner makes a concurrent read and listing take turns.
 */
#include "FakeScanner.h"

#include "acquire/LockedScanner.h"
#include "acquire/ScannerListing.h"

#include <QAtomicInt>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace zenotra;

namespace {

// A scanner that takes its time to look for devices, as a network scanner does,
// and notes when two calls are inside it at once.
class SlowScanner : public FakeScanner {
public:
    QAtomicInt inside;
    QAtomicInt overlapped;
    Qt::HANDLE listedOn = nullptr;
    QList<ScannerSource> sources() override {
        listedOn = QThread::currentThreadId();
        enter();
        QThread::msleep(300);
        leave();
        return sourceList;
    }
    ScanResult acquire(const ScanRequest& request) override {
        enter();
        QThread::msleep(300);
        leave();
        return FakeScanner::acquire(request);
    }

private:
    void enter() {
        // fetchAndAddOrdered returns the count before adding, so a nonzero result means another
        // call was already inside; overlapped is never cleared once set.
        if (inside.fetchAndAddOrdered(1) != 0)
            overlapped.storeRelease(1);
    }
    void leave() { inside.fetchAndAddOrdered(-1); }
};

} // namespace

class TestScannerListing : public QObject {
    Q_OBJECT
private slots:
    void listsOffTheCallersThread();
    void noScannerListsNothing();
    void lockedCallsTakeTurns();
};

void TestScannerListing::listsOffTheCallersThread() {
    SlowScanner scanner;
    scanner.sourceList = {{"test:0", "Noname"}, {"pixma:04A9", "Canon"}};
    ScannerListing listing(&scanner);
    QSignalSpy listed(&listing, &ScannerListing::listed);
    int ticks = 0; // the caller's events keep flowing while the scanner searches
    QTimer clock;
    connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(20);

    QVERIFY(listing.start());
    QVERIFY(listing.isRunning());
    QVERIFY(!listing.start()); // one listing at a time
    QVERIFY(listed.wait(5000));
    // A 300 ms search at a 20 ms period gives about 15 ticks; asking for 5 allows for a loaded
    // machine and still proves the caller's events ran.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QVERIFY(scanner.listedOn != QThread::currentThreadId());
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.at(0).at(0).toStringList(), (QStringList{"test:0", "pixma:04A9"}));
    QVERIFY(!listing.isRunning());
    QVERIFY(listing.start()); // and again when asked
    QVERIFY(listed.wait(5000));
}

void TestScannerListing::noScannerListsNothing() {
    ScannerListing listing(nullptr);
    QSignalSpy listed(&listing, &ScannerListing::listed);
    QVERIFY(listing.start());
    QVERIFY(listed.wait(5000));
    QCOMPARE(listed.at(0).at(0).toStringList(), QStringList());
}

void TestScannerListing::lockedCallsTakeTurns() {
    auto owned = std::make_unique<SlowScanner>();
    SlowScanner& slow = *owned;
    slow.sourceList = {{"test:0", "Noname"}};
    LockedScanner scanner(std::move(owned));
    ScannerListing listing(&scanner);
    QSignalSpy listed(&listing, &ScannerListing::listed);
    // A read scans on its own thread while the editor lists.
    QThread* read = QThread::create([&scanner] { scanner.acquire(ScanRequest()); });
    read->start();
    QVERIFY(listing.start());
    QVERIFY(listed.wait(5000));
    read->wait();
    delete read;
    // Overlap stays 0 only if LockedScanner held the read's acquire and the listing's sources
    // apart.
    QCOMPARE(slow.overlapped.loadAcquire(), 0);
    // SlowScanner::sources returns sourceList without calling FakeScanner, so only the read's
    // acquire reaches the base.
    QCOMPARE(slow.calls, QStringList{"acquire"});
}

QTEST_GUILESS_MAIN(TestScannerListing)
#include "tst_scannerlisting.moc"
