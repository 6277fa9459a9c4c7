#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace zenotra {

// The model the window shows lives in the window's thread; a read runs on a
// worker. Every change a worker makes to such an object goes through here, so the
// window never sees a value half written and its widgets are only touched from
// their own thread.

inline bool inOwnerThread(const QObject* owner) {
    return QThread::currentThread() == owner->thread();
}

// Runs `work` in the thread `owner` lives in and returns its result: at once when
// called from that thread, otherwise after that thread's event loop has run it
// (the caller waits). An exception escaping `work` is thrown again in the caller.
// The owner's thread must not itself be waiting for the caller.
template <typename Work>
std::invoke_result_t<Work&> callInOwnerThread(const QObject* owner, Work&& work) {
    using Result = std::invoke_result_t<Work&>;
    if (inOwnerThread(owner))
        return work();
    std::exception_ptr error;
    // Qt's blocking call already hands the result over; the release and
    // acquire state that hand-over where ThreadSanitizer sees it (it cannot
    // look into Qt's semaphore).
    std::atomic<bool> ran = false;
    auto* target = const_cast<QObject*>(owner);
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            target,
            [&] {
                try {
                    work();
                } catch (...) {
                    error = std::current_exception();
                }
                ran.store(true, std::memory_order_release);
            },
            Qt::BlockingQueuedConnection);
        ran.load(std::memory_order_acquire);
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            target,
            [&] {
                try {
                    result.emplace(work());
                } catch (...) {
                    error = std::current_exception();
                }
                ran.store(true, std::memory_order_release);
            },
            Qt::BlockingQueuedConnection);
        ran.load(std::memory_order_acquire);
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace zenotra
