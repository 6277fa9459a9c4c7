/*
 * Runs reads, re-reads, transfers and area recognitions on m_thread, one at a time, and reports
 * each end back on this object's thread. start refuses any task while m_busy is set. Otherwise it
 * marks the runner busy, posts the work and queues a completion that resets m_busy and m_task,
 * emits busyChanged(false) and runs done. Except for area work, the completion also stores the
 * result and emits finished.
 */
#include "reading/ReadRunner.h"

#include "reading/ReadingDriver.h"
#include "workspace/DocumentWorkspace.h"

#include <QEventLoop>

namespace zenotra {

ReadRunner::ReadRunner(ReadingDriver& driver, DocumentWorkspace& workspace, QObject* parent)
    : QObject(parent), m_driver(driver), m_workspace(workspace), m_thread(QStringLiteral("Okuma")) {
}

// Waiting before the thread stops lets posted work, which captures this, end while the runner and
// its references still exist.
ReadRunner::~ReadRunner() {
    waitForFinished();
    m_thread.stop();
}

bool ReadRunner::startRead(const QString& path) {
    return start(Task::Read, [this, path] { return m_driver.ReadDocument(path); });
}

bool ReadRunner::startReRead() {
    return start(Task::Read, [this] { return m_driver.ReRead(); });
}

bool ReadRunner::startTransfer(std::function<bool()> transfer) {
    return start(Task::Transfer, std::move(transfer));
}

bool ReadRunner::run(std::function<void()> work, std::function<void()> done) {
    return start(
        Task::Area,
        [work = std::move(work)] {
            work();
            return true;
        },
        std::move(done));
}

bool ReadRunner::start(Task task, std::function<bool()> read, std::function<void()> done) {
    // A refused task is not queued. The status text names the running kind and the refused one: an
    // area asked for during a transfer gets the transfer text.
    if (m_busy) {
        if (task == Task::Area)
            m_workspace.ShowStatus(m_task == Task::Transfer
                                       ? QStringLiteral("Bir aktarım sürüyor; alan okunmadı.")
                                       : QStringLiteral("Bir okuma sürüyor; alan okunmadı."));
        else if (m_task == Task::Area)
            m_workspace.ShowStatus(QStringLiteral("Bir alan okunuyor; lütfen bekleyiniz."));
        else if (m_task == Task::Read && task == Task::Read)
            m_workspace.ShowStatus(ReadingDriver::busyText());
        else if (m_task == Task::Read)
            m_workspace.ShowStatus(QStringLiteral("Bir okuma sürüyor; aktarım başlatılmadı."));
        else if (task == Task::Read)
            m_workspace.ShowStatus(QStringLiteral("Bir aktarım sürüyor; okuma başlatılmadı."));
        else
            m_workspace.ShowStatus(
                QStringLiteral("Bir aktarım sürüyor; yeni aktarım başlatılmadı."));
        return false;
    }
    m_busy = true;
    m_task = task;
    emit busyChanged(true);
    m_thread.post([this, read = std::move(read), done = std::move(done)] {
        const bool ok = read();
        // The completion is queued to this object's thread, so m_busy, m_task and the signals
        // change only there, never from the worker.
        QMetaObject::invokeMethod(
            this,
            [this, ok, done] {
                const bool area = m_task == Task::Area;
                if (!area)
                    m_lastResult = ok;
                m_busy = false;
                m_task = Task::None;
                emit busyChanged(false);
                // done runs after the busy state is cleared, so it may start the next task itself.
                if (done)
                    done();
                if (!area)
                    emit finished(ok);
            },
            Qt::QueuedConnection);
    });
    return true;
}

bool ReadRunner::waitForFinished() {
    if (m_busy) {
        // A nested loop is needed because the completion is delivered on this thread; blocking
        // here without processing events would never see it.
        QEventLoop loop;
        // Every task ends with busyChanged(false); only reads and transfers
        // also emit finished.
        connect(this, &ReadRunner::busyChanged, &loop, [&loop](bool busy) {
            if (!busy)
                loop.quit();
        });
        loop.exec();
    }
    return m_lastResult;
}

} // namespace zenotra
