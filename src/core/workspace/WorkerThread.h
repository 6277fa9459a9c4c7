#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace zenotra {

// A thread of its own for work that must not hold up the thread that posts
// it. It starts with its owner and ends with it: the destructor lets the work
// already posted run to its end and waits for it. Work runs one piece at a
// time, in the order posted; an answer for the poster goes back through
// QMetaObject::invokeMethod on an object of the poster's thread. The queue is
// our own, under a standard mutex, rather than Qt's event queue: ThreadSanitizer
// sees this hand-over (it cannot look into Qt's locks), so what it reports is
// a race in the work itself. Qt events for objects of the thread (a deferred
// delete) are delivered after each piece of work.
class WorkerThread {
public:
    explicit WorkerThread(const QString& name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `work` on the thread after what was posted before; callable from
    // any thread. False, and dropped, once the thread was stopped.
    bool post(std::function<void()> work);
    // Runs `work` on the thread and waits for it (and for what was posted
    // before). Never from the thread itself, nor while the work waits for the
    // caller.
    void call(std::function<void()> work);
    // Lets the work already posted end, then ends the thread and waits for it;
    // later calls do nothing.
    void stop();
    bool isRunning() const;
    bool isCurrent() const;

private:
    void runQueue();

    std::unique_ptr<QThread> m_thread;
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_done; // of a call
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
};

} // namespace zenotra
