/*
 * Drives the purge from a timer in the scheduler's thread. `start` and every tick call `runIfDue`,
 * which posts the work to a worker thread, made on first need, once the injected day differs from
 * the day of the last run. The result comes back as a queued call that clears `m_running` and
 * emits `finished`.
 */
#include "privacy/RetentionScheduler.h"

#include "logging/LogCategories.h"

namespace zenotra {

RetentionScheduler::RetentionScheduler(Work work, Today today, QObject* parent)
    : QObject(parent), m_work(std::move(work)),
      m_today(today ? std::move(today) : Today([] { return QDate::currentDate(); })) {
    connect(&m_timer, &QTimer::timeout, this, &RetentionScheduler::runIfDue);
}

RetentionScheduler::~RetentionScheduler() {
    m_timer.stop();
    wait();
}

void RetentionScheduler::start(int checkMs) {
    m_timer.start(checkMs);
    runIfDue();
}

bool RetentionScheduler::isRunning() const {
    return m_running;
}

void RetentionScheduler::wait() {
    if (!m_running)
        return;
    m_thread->call([] {});
    m_running = false;
}

void RetentionScheduler::runIfDue() {
    const QDate today = m_today();
    if (m_running || m_lastRun == today)
        return;
    // Set before the work runs, so a run that throws still uses up its day. Its status stays empty
    // and is emitted as such. The next run waits for a new date.
    m_lastRun = today;
    m_running = true;
    if (!m_thread)
        m_thread = std::make_unique<WorkerThread>(QStringLiteral("Retention"));
    m_thread->post([this, run = ++m_run] {
        QString status;
        try {
            status = m_work();
        } catch (const std::exception& e) {
            qCWarning(lcPrivacy) << "retention purge failed:" << e.what();
        }
        QMetaObject::invokeMethod(
            this,
            [this, run, status] {
                // A run waited for has ended without a word.
                if (!m_running || run != m_run)
                    return;
                m_running = false;
                emit finished(status);
            },
            Qt::QueuedConnection);
    });
}

} // namespace zenotra
