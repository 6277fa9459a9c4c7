/*
 * Starts or adopts a browser with a debugging port on a worker thread, and tells transfers which
 * port they may send page scripts to. start() posts startAndWait() once; that method records the
 * adopted or started browser's port and process id in atomics, which transferPort() reads from
 * another thread. Port ownership is checked through LoopbackPorts, so a port held by another
 * user's program is refused. The destructor sets m_stopping before destroying the thread, so a
 * start still waiting ends at its next check.
 */
#include "transfer/BrowserSession.h"

#include "logging/LogCategories.h"
#include "platform/LoopbackPorts.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/WorkerThread.h"
#include "transfer/PageScripting.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace zenotra {

namespace {

// Only the file's first line counts; a missing file, a non-number or an out-of-range value such as
// 70000 all give 0, the callers' "no port".
quint16 portIn(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const int port = QString::fromLatin1(f.readLine()).trimmed().toInt();
    return port > 0 && port <= 0xFFFF ? quint16(port) : 0;
}

} // namespace

BrowserSession::BrowserSession(const SettingsStore& store, PageScripting& pages, QObject* parent)
    : QObject(parent), m_store(store), m_pages(pages) {}

BrowserSession::~BrowserSession() {
    // Set before the thread goes, so the wait loop in startAndWait leaves at its next 100 ms check
    // instead of running to its timeout.
    m_stopping = true;
    m_thread.reset();
}

QString BrowserSession::portFile(const QString& profileFolder) {
    return QDir(profileFolder).filePath(QStringLiteral("DevToolsActivePort"));
}

QString BrowserSession::notStartedText(const QString& commandLine) {
    return QStringLiteral("Web tarayıcısı başlatılamadı (%1); [Aktarim] \"Web Tarayici Programi\" "
                          "ayarını kontrol ediniz.")
        .arg(commandLine);
}

QString BrowserSession::endedText(const QString& commandLine) {
    return QStringLiteral("Web tarayıcısı (%1) açılır açılmaz kapandı; [Aktarim] \"Web Tarayici "
                          "Programi\" ayarını kontrol ediniz.")
        .arg(commandLine);
}

QString BrowserSession::noPortText(const QString& commandLine) {
    return QStringLiteral("Web tarayıcısı (%1) hata ayıklama portunu açmadı; web formuna "
                          "aktarılamayacak.")
        .arg(commandLine);
}

QString BrowserSession::foreignPortText(quint16 port) {
    return QStringLiteral("Aktarılamadı ; 127.0.0.1:%1 portunu başka bir kullanıcının programı "
                          "dinliyor; misafir bilgileri ona gönderilmedi.")
        .arg(port);
}

void BrowserSession::start(const QString& profileFolder) {
    // A second call does nothing, even when the first start failed.
    if (m_thread)
        return;
    m_thread = std::make_unique<WorkerThread>(QStringLiteral("Browser"));
    // The problem text is emitted from the worker thread, so receivers living on another thread
    // get it through a queued connection.
    m_thread->post([this, profileFolder] {
        const QString problem = startAndWait(profileFolder);
        if (!problem.isEmpty())
            emit reported(problem);
    });
}

quint16 BrowserSession::earlierBrowserPort(const QString& profileFolder) {
    const quint16 port = portIn(portFile(profileFolder));
    // An earlier run's port is adopted only when this user holds it and page scripting answers
    // there.
    if (port == 0 || LoopbackPorts::holder(port) != LoopbackPorts::Holder::ThisUser)
        return 0;
    return m_pages.answers(port) ? port : 0;
}

QString BrowserSession::startAndWait(const QString& profileFolder) {
    const int configured =
        m_store.integer(Keys::TarayiciPortu.sectionName(), Keys::TarayiciPortu.keyName(), 0);
    const QString commandLine =
        m_store
            .text(Keys::TarayiciProgrami.sectionName(), Keys::TarayiciProgrami.keyName(),
                  Keys::TarayiciProgrami.defaultText())
            .trimmed();
    const QString address =
        m_store.text(Keys::TarayiciAdresi.sectionName(), Keys::TarayiciAdresi.keyName(),
                     Keys::TarayiciAdresi.defaultText());
    // No usable port or an empty command line means the feature is off: nothing is started and no
    // problem is reported.
    if (configured <= 0 || configured > 0xFFFF || commandLine.isEmpty())
        return QString();
    // The hotel's own browser, started with that port: nothing to start.
    if (m_pages.answers(quint16(configured))) {
        qCInfo(lcTransfer) << "A browser answers on the debugging port" << configured
                           << "; none started";
        return QString();
    }
    // This profile's browser of an earlier run: starting another would only
    // hand the page over to it and end.
    if (const quint16 earlier = earlierBrowserPort(profileFolder)) {
        qCInfo(lcTransfer) << "The browser of an earlier start answers on port" << earlier;
        // m_ownPid stays 0, so transferPort later checks this port by user rather than by process.
        m_ownPort = earlier;
        return QString();
    }
    QDir().mkpath(profileFolder);
    const QString file = portFile(profileFolder);
    // Removed before the start so a stale file from an earlier run is not taken for the new
    // browser's port.
    QFile::remove(file);
    const qint64 pid = m_pages.startBrowser(commandLine, profileFolder, address);
    if (pid <= 0)
        return notStartedText(commandLine);
    // With the default 30000 ms and a 100 ms pause this polls about 300 times.
    QDeadlineTimer deadline(m_startMs);
    while (!deadline.hasExpired() && !m_stopping) {
        const quint16 port = portIn(file);
        // The port counts only when the started process (or a child of it)
        // holds it, never another program that took it first.
        if (port != 0 && LoopbackPorts::heldByProcess(port, pid)) {
            m_ownPid = pid;
            m_ownPort = port;
            qCInfo(lcTransfer) << "Browser" << commandLine << "started with its debugging port"
                               << port;
            return QString();
        }
        // A process gone before its port appeared is reported as having ended at once.
        if (!LoopbackPorts::processRunning(pid)) {
            qCWarning(lcTransfer) << "Browser" << commandLine << "ended at once";
            return endedText(commandLine);
        }
        QThread::msleep(100);
    }
    qCWarning(lcTransfer) << "Browser" << commandLine << "opened no debugging port";
    // A stop during the wait is not reported, since the session is being destroyed.
    return m_stopping ? QString() : noPortText(commandLine);
}

quint16 BrowserSession::checkedPort(quint16 configured, QString* problem) {
    if (configured == 0)
        return 0;
    // Only a port of another user is refused; a free port or this user's own passes through
    // unchanged.
    if (LoopbackPorts::holder(configured) == LoopbackPorts::Holder::OtherUser) {
        if (problem)
            *problem = foreignPortText(configured);
        return 0;
    }
    return configured;
}

quint16 BrowserSession::transferPort(quint16 configured, QString* problem) const {
    const quint16 own = m_ownPort.load();
    const qint64 pid = m_ownPid.load();
    if (own != 0) {
        // A started browser must still hold the port itself; an adopted one (pid 0) only needs to
        // be this user's. When that no longer holds, the configured port is used instead.
        const bool held = pid > 0 ? LoopbackPorts::heldByProcess(own, pid)
                                  : LoopbackPorts::holder(own) == LoopbackPorts::Holder::ThisUser;
        if (held)
            return own;
    }
    return checkedPort(configured, problem);
}

} // namespace zenotra
