#pragma once

#include "workspace/WorkerThread.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace zenotra {

// Runs the retention purge away from the window's thread: once when started
// and again on the first check of every new day. One run at a time; a run
// still going when the scheduler goes is waited for.
class RetentionScheduler : public QObject {
    Q_OBJECT
public:
    // `work` runs on a thread of its own and returns a status text (empty for
    // none); it must open its own database connection.
    using Work = std::function<QString()>;
    using Today = std::function<QDate()>;

    explicit RetentionScheduler(Work work, Today today = {}, QObject* parent = nullptr);
    ~RetentionScheduler() override;

    // Runs now, then checks the date every `checkMs`.
    void start(int checkMs = 15 * 60 * 1000);
    bool isRunning() const;
    // Waits for a running purge to end; `finished` is not emitted for it.
    void wait();

signals:
    // In the scheduler's thread, after each run.
    void finished(const QString& status);

private:
    void runIfDue();

    Work m_work;
    Today m_today;
    QTimer m_timer;
    QDate m_lastRun;
    std::unique_ptr<WorkerThread> m_thread; // from the first run on
    bool m_running = false;
    int m_run = 0; // the number of the latest run
};

} // namespace zenotra
