#include "privacy/RetentionScheduler.h"

#include "logging/LogCategories.h"

#include <QThread>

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
    return m_thread != nullptr;
}

void RetentionScheduler::wait() {
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void RetentionScheduler::runIfDue() {
    const QDate today = m_today();
    if (m_thread || m_lastRun == today)
        return;
    m_lastRun = today;
    m_thread = QThread::create([this] {
        try {
            m_status = m_work();
        } catch (const std::exception& e) {
            qCWarning(lcPrivacy) << "retention purge failed:" << e.what();
            m_status.clear();
        }
    });
    connect(m_thread, &QThread::finished, this, [this] {
        wait();
        emit finished(m_status);
    });
    m_thread->start();
}

} // namespace zenotra
