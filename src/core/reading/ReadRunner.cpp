#include "reading/ReadRunner.h"

#include "reading/ReadingDriver.h"
#include "workspace/DocumentWorkspace.h"

#include <QEventLoop>

namespace zenotra {

ReadRunner::ReadRunner(ReadingDriver& driver, DocumentWorkspace& workspace, QObject* parent)
    : QObject(parent), m_driver(driver), m_workspace(workspace), m_worker(new QObject) {
    m_thread.setObjectName(QStringLiteral("Okuma"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

ReadRunner::~ReadRunner() {
    waitForFinished();
    m_thread.quit();
    m_thread.wait();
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

bool ReadRunner::start(Task task, std::function<bool()> read) {
    if (m_busy) {
        if (m_task == Task::Read && task == Task::Read)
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
    QMetaObject::invokeMethod(
        m_worker,
        [this, read = std::move(read)] {
            const bool ok = read();
            QMetaObject::invokeMethod(
                this,
                [this, ok] {
                    m_lastResult = ok;
                    m_busy = false;
                    m_task = Task::None;
                    emit busyChanged(false);
                    emit finished(ok);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

bool ReadRunner::waitForFinished() {
    if (m_busy) {
        QEventLoop loop;
        connect(this, &ReadRunner::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_lastResult;
}

} // namespace zenotra
