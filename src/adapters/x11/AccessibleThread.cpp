/*
 * Runs every accessibility-library job on one detached thread with its own GLib main context. post
 * and run queue a Request under m_mutex and wake the context; main takes requests in order, runs
 * each on its AccessibleTree, marks it done and signals m_answered, and iterates the context
 * between requests. run waits up to a limit; a request not done in time is kept in m_late, and
 * until it finishes each run returns false at once.
 */
#include "AccessibleThread.h"

#include "AccessibleTree.h"

#include "logging/LogCategories.h"

#include <glib.h>

#include <thread>

namespace zenotra {

AccessibleThread& AccessibleThread::instance() {
    // Never destroyed: a thread stuck in a call to a hung program must not
    // hold up the process's exit.
    static AccessibleThread* const thread = new AccessibleThread;
    return *thread;
}

// The context exists before the thread starts, so main and enqueue's wakeup always see it.
AccessibleThread::AccessibleThread() : m_context(g_main_context_new()) {
    std::thread([this] { main(); }).detach();
}

void AccessibleThread::main() {
    g_main_context_push_thread_default(m_context);
    // Built on this thread and kept for the loop, which never ends.
    AccessibleTree tree(m_context);
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::lock_guard lock(m_mutex);
            if (!m_requests.empty()) {
                request = std::move(m_requests.front());
                m_requests.pop_front();
            }
        }
        if (request) {
            request->job(tree);
            // Frees what the job captured here, before done is set.
            request->job = nullptr;
            {
                std::lock_guard lock(m_mutex);
                request->done = true;
            }
            m_answered.notify_all();
            // A job may have made the library open new program connections; they are moved onto
            // this context again.
            tree.keepConnectionsHere();
            continue;
        }
        // Between questions the library's own messages (its cache, programs
        // coming and going) are handled here; a new question wakes the loop.
        g_main_context_iteration(m_context, TRUE);
        tree.keepConnectionsHere();
    }
}

// The caller must hold m_mutex; post and run lock it before calling.
std::shared_ptr<AccessibleThread::Request>
AccessibleThread::enqueue(std::function<void(AccessibleTree&)> job) {
    auto request = std::make_shared<Request>();
    request->job = std::move(job);
    m_requests.push_back(request);
    g_main_context_wakeup(m_context);
    return request;
}

void AccessibleThread::post(std::function<void(AccessibleTree&)> job) {
    std::lock_guard lock(m_mutex);
    enqueue(std::move(job));
}

bool AccessibleThread::run(std::function<void(AccessibleTree&)> job,
                           std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    if (m_late) {
        // The late request still runs, so the bus counts as hung: refuse without waiting again.
        if (!m_late->done)
            return false;
        m_late.reset();
        qCInfo(lcTransfer) << "The accessibility bus answers again";
    }
    const std::shared_ptr<Request> request = enqueue(std::move(job));
    // The predicate reads done under the lock, so an answer given before the wait begins is not
    // missed.
    if (m_answered.wait_for(lock, limit, [&] { return request->done; }))
        return true;
    m_late = request;
    qCWarning(lcTransfer) << "No answer on the accessibility bus (AT-SPI) within" << limit.count()
                          << "ms; a program does not answer";
    return false;
}

} // namespace zenotra
