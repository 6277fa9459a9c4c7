/*
 * Runs chromium headless on a page copied into a temporary folder and finds the debugging port it
 * chose, which tests then read from port(). start launches the long-lived browser in its own
 * process group and polls its profile's DevToolsActivePort file until a port appears. screenshot
 * instead runs a separate, short-lived chromium that renders given HTML to a PNG and exits. Both
 * use the temporary folder the object owns, and stop, also run by the destructor, signals the
 * whole group of the started browser.
 */
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace zenotra {

// Debian's chromium without a display, its debugging port on the loopback
// interface (a free port it picks itself), a throw-away profile, and the pages
// of a temporary folder. Stopped with everything it started when the object
// goes.
class HeadlessBrowser {
public:
    // Empty when no chromium is found on the PATH; start checks this first.
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    ~HeadlessBrowser() { stop(); }

    // Copies `page` into the folder and opens it; empty text on success, else
    // what went wrong.
    QString start(const QString& page) {
        if (program().isEmpty())
            return QStringLiteral("chromium is not installed");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const QString copy = m_dir.filePath(QFileInfo(page).fileName());
        if (!QFile::copy(page, copy))
            return QStringLiteral("the page could not be copied");
        const QString profile = m_dir.filePath(QStringLiteral("profile"));
        // setpgid(0, 0) in the child makes chromium the leader of a new process group whose id is
        // its pid, so stop can reach its helper processes too through the negative pid.
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets chromium pick a free port, which it writes into DevToolsActivePort in the
        // profile folder; a profile inside the temporary folder keeps each run apart from any user
        // profile.
        m_process.start(program(),
                        {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                         QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                         QStringLiteral("--remote-debugging-address=127.0.0.1"),
                         QStringLiteral("--remote-debugging-port=0"),
                         QStringLiteral("--user-data-dir=") + profile,
                         QUrl::fromLocalFile(copy).toString()});
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("chromium did not start");
        const QString portFile = profile + QStringLiteral("/DevToolsActivePort");
        // Polls every 50 ms for at most 30 seconds and stops early if chromium exits; an empty or
        // unreadable first line gives 0 and is read again.
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly)) {
                const int port = QString::fromLatin1(file.readLine()).trimmed().toInt();
                if (port > 0) {
                    m_port = quint16(port);
                    return QString();
                }
            }
            QThread::msleep(50);
        }
        // Only the last 400 characters of chromium's merged output go into the message.
        return QStringLiteral("chromium opened no debugging port: ") +
               QString::fromLocal8Bit(m_process.readAll()).right(400);
    }

    // 0 until start has succeeded.
    quint16 port() const { return m_port; }

    // Saves a PNG of `html` as a page of the folder looks, at the given size;
    // empty text on success.
    QString screenshot(const QByteArray& html, const QString& png, const QSize& size) const {
        // Each call overwrites shot.html; the PNG comes from a separate chromium with its own
        // profile folder, so it does not use the browser start launched.
        const QString page = m_dir.filePath(QStringLiteral("shot.html"));
        QFile file(page);
        if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
            return QStringLiteral("the page could not be written");
        file.close();
        QProcess shot;
        shot.setProcessChannelMode(QProcess::MergedChannels);
        shot.start(program(),
                   {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                    QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                    QStringLiteral("--user-data-dir=") + m_dir.filePath(QStringLiteral("shot")),
                    QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height()),
                    QStringLiteral("--screenshot=") + png, QUrl::fromLocalFile(page).toString()});
        // Fails when chromium runs past 60 seconds or leaves no file at png.
        if (!shot.waitForFinished(60000) || !QFile::exists(png))
            return QStringLiteral("no screenshot: ") +
                   QString::fromLocal8Bit(shot.readAll()).right(400);
        return QString();
    }
    QString folder() const { return m_dir.path(); }

    void stop() {
        // processId() is 0 when the browser was never started or has ended, so stop returns here
        // then, including on a second call.
        const qint64 pid = m_process.processId();
        if (pid <= 0)
            return;
        ::kill(-pid_t(pid), SIGTERM);
        // SIGTERM to the group first, SIGKILL if chromium has not ended within 5 seconds; the last
        // SIGKILL reaches helpers still left in the group after the leader has gone.
        if (!m_process.waitForFinished(5000))
            ::kill(-pid_t(pid), SIGKILL);
        m_process.waitForFinished(5000);
        ::kill(-pid_t(pid), SIGKILL); // what it left in its group
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace zenotra
