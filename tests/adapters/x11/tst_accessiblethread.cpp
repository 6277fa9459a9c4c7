// The accessibility thread's promise to the threads that ask it: an answer,
// or none once the limit has passed, and never a wait behind a question that
// is already late. No bus is needed: the questions here do not touch it.
#include "AccessibleThread.h"

#include <QTest>

#include <future>
#include <thread>

using namespace zenotra;
using namespace std::chrono_literals;

class TestAccessibleThread : public QObject {
    Q_OBJECT

private slots:
    void answersOnItsOwnThread();
    void lateQuestionCostsOneWait();
};

void TestAccessibleThread::answersOnItsOwnThread() {
    const std::thread::id caller = std::this_thread::get_id();
    const std::optional<bool> elsewhere = AccessibleThread::instance().ask<bool>(
        [caller](AccessibleTree&) { return std::this_thread::get_id() != caller; });
    QCOMPARE(elsewhere, std::optional<bool>(true));
}

void TestAccessibleThread::lateQuestionCostsOneWait() {
    AccessibleThread& thread = AccessibleThread::instance();
    // A program that hangs: the question ends when the test lets it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const auto hanging = [released](AccessibleTree&) {
        released.wait();
        return 1;
    };
    QCOMPARE(thread.ask<int>(hanging, 50ms), std::nullopt);
    // Were it queued behind the late one, this question would wait its whole
    // limit.
    QCOMPARE(thread.ask<int>([](AccessibleTree&) { return 2; }, 24h), std::nullopt);
    release.set_value();
    QTRY_COMPARE(thread.ask<int>([](AccessibleTree&) { return 3; }), std::optional<int>(3));
}

QTEST_GUILESS_MAIN(TestAccessibleThread)
#include "tst_accessiblethread.moc"
