#include "workspace/WorkerThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace zenotra {

WorkerThread::WorkerThread(const QString& name)
    : m_thread(QThread::create([this] { runQueue(); })) {
    m_thread->setObjectName(name);
    m_thread->start();
}

WorkerThread::~WorkerThread() {
    stop();
}

bool WorkerThread::post(std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_queue.push_back(std::move(work));
    }
    m_posted.notify_one();
    return true;
}

void WorkerThread::call(std::function<void()> work) {
    Q_ASSERT(!isCurrent());
    bool done = false;
    const bool posted = post([this, &done, &work] {
        work();
        {
            std::lock_guard lock(m_mutex);
            done = true;
        }
        m_done.notify_all();
    });
    if (!posted)
        return;
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&done] { return done; });
}

void WorkerThread::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_posted.notify_one();
    m_thread->wait();
    // The thread's last unlock of the queue, taken once more: QThread::wait
    // orders the end with a lock of Qt's own, which ThreadSanitizer cannot see
    // when the thread had already ended.
    const std::lock_guard lock(m_mutex);
}

bool WorkerThread::isRunning() const {
    return m_thread->isRunning();
}

bool WorkerThread::isCurrent() const {
    return QThread::currentThread() == m_thread.get();
}

void WorkerThread::runQueue() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_posted.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopped, and nothing left to do
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace zenotra
