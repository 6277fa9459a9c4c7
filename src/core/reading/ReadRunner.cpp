#include "reading/ReadRunner.h"

#include "reading/ReadingDriver.h"
#include "workspace/DocumentWorkspace.h"

#include <QEventLoop>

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
    return start([this, path] { return m_driver.ReadDocument(path); });
}

bool ReadRunner::startReRead() {
    return start([this] { return m_driver.ReRead(); });
}

bool ReadRunner::start(std::function<bool()> read) {
    if (m_busy) {
        m_workspace.ShowStatus(ReadingDriver::busyText());
        return false;
    }
    m_busy = true;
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
