#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// NOLINTNEXTLINE(bugprone-reserved-identifier): GLib names its type so
struct _GMainContext;

namespace zenotra {

class AccessibleTree;

// The one thread of this process that talks to the accessibility bus. The
// accessibility library keeps process-wide state and hooks its bus
// connections into a GLib main context; left on the window's thread, that is
// the default context Qt's event loop dispatches, and a blocking call made
// from inside that dispatch waits on itself for good. Here the library runs
// on a context of its own, pushed as this thread's default, and the window's
// thread only hands over questions and waits a bounded time for the answers.
//
// Questions run one at a time, in the order asked, each on the thread's own
// AccessibleTree. A question that outlives its time limit is left to finish
// on its own; until it has, further questions get no answer at once, so a
// program that hangs costs the clerk one wait, not one per question.
class AccessibleThread {
public:
    // Started at first use; it lives as long as the process.
    static AccessibleThread& instance();

    AccessibleThread(const AccessibleThread&) = delete;
    AccessibleThread& operator=(const AccessibleThread&) = delete;

    // How long a caller waits for one answer: long enough for a loaded
    // machine, short enough that the window never seems frozen.
    static constexpr std::chrono::milliseconds answerLimit{8000};

    // The question's answer; nullopt when it did not come within the limit.
    template <typename Result>
    std::optional<Result> ask(std::function<Result(AccessibleTree&)> question,
                              std::chrono::milliseconds limit = answerLimit) {
        auto answer = std::make_shared<std::optional<Result>>();
        if (!run([question = std::move(question),
                  answer](AccessibleTree& tree) { *answer = question(tree); },
                 limit))
            return std::nullopt;
        return std::move(*answer);
    }
    // Runs the job without waiting for it.
    void post(std::function<void(AccessibleTree&)> job);

private:
    struct Request {
        std::function<void(AccessibleTree&)> job;
        bool done = false; // under m_mutex
    };

    AccessibleThread();
    bool run(std::function<void(AccessibleTree&)> job, std::chrono::milliseconds limit);
    std::shared_ptr<Request> enqueue(std::function<void(AccessibleTree&)> job);
    void main();

    _GMainContext* m_context;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::deque<std::shared_ptr<Request>> m_requests;
    std::shared_ptr<Request> m_late; // a question that outlived its limit
};

} // namespace zenotra
