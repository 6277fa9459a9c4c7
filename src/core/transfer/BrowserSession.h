#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace zenotra {

class PageScripting;
class SettingsStore;
class WorkerThread;

// The browser of a web front-office program, reached by its debugging port
// when [Aktarim] "Web Tarayici Hata Ayiklama Portu" names one. A browser that
// already answers on that port (the hotel's own, started by hand) is used as
// it is; only when nothing answers there does Zenotra start "Web Tarayici
// Programi" itself, on a port the browser picks at random, and uses that port
// only while the process it started holds it. A port held by another user's
// program never receives guest data.
class BrowserSession : public QObject {
    Q_OBJECT
public:
    BrowserSession(const SettingsStore& store, PageScripting& pages, QObject* parent = nullptr);
    ~BrowserSession() override;

    // How long a started browser may take to open its port (30 s).
    void setStartTimeout(int ms) { m_startMs = ms; }

    // Runs startAndWait on a thread of its own; a problem comes as reported().
    void start(const QString& profileFolder);
    // Looks at the configured port and starts the browser, with its own
    // `profileFolder`, when nothing answers there; returns once its port is
    // known or it failed. A text for the status line when the browser could
    // not be started; empty otherwise.
    QString startAndWait(const QString& profileFolder);

    // The browser this session started and the port it verified there; 0
    // when it started none (or adopted one of an earlier run, pid 0).
    quint16 ownPort() const { return m_ownPort.load(); }
    qint64 ownProcess() const { return m_ownPid.load(); }

    // The port a transfer may send the page script to: the session's own
    // browser's while it still holds it, else `configured` unless another
    // user's program listens there. 0 with `problem` set when none may be used.
    quint16 transferPort(quint16 configured, QString* problem) const;
    // The same without a session (the command line): the configured port,
    // unless another user's program listens there.
    static quint16 checkedPort(quint16 configured, QString* problem);

    // The file where the browser writes the port it took.
    static QString portFile(const QString& profileFolder);

    static QString notStartedText(const QString& commandLine);
    static QString endedText(const QString& commandLine);
    static QString noPortText(const QString& commandLine);
    static QString foreignPortText(quint16 port);

signals:
    // A problem of the start, for the status line.
    void reported(const QString& status);

private:
    // The port the earlier browser of this profile wrote, when it still
    // answers there and is this user's.
    quint16 earlierBrowserPort(const QString& profileFolder);

    const SettingsStore& m_store;
    PageScripting& m_pages;
    std::unique_ptr<WorkerThread> m_thread; // from the start on
    int m_startMs = 30000;
    std::atomic<bool> m_stopping{false};
    std::atomic<quint16> m_ownPort{0};
    std::atomic<qint64> m_ownPid{0};
};

} // namespace zenotra
