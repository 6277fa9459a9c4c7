#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <memory>
#include <unistd.h>

#include "transfer/Desktop.h"

namespace zenotra {

// A throw-away X11 desktop for the desktop backend's tests and benchmark:
// Xvfb on a free display, a private D-Bus session bus, the accessibility bus
// (at-spi-bus-launcher) and openbox, and the front-office stand-in started
// with accessibility on. start() also points this process's DISPLAY and
// session bus at them, so a desktop backend built afterwards drives this
// desktop. Started with Bus::None, the desktop has no session bus and so no
// accessibility bus: windows and keys only, as on a desktop without them.
// Everything is stopped, process group by process group, when the object goes.
class DesktopSession {
public:
    static QString launcher() { return QStringLiteral("/usr/libexec/at-spi-bus-launcher"); }
    static QString standInProgram() {
        return QStringLiteral(ZENOTRA_BIN_DIR "/zenotra-frontoffice-standin");
    }

    ~DesktopSession() {
        stopStandIn();
        for (auto& other : m_others)
            stopStandIn(*other);
        for (auto it = m_daemons.rbegin(); it != m_daemons.rend(); ++it)
            stopGroup(**it);
    }

    enum class Bus { Accessibility, None };

    // Returns an empty text on success, else what went wrong.
    QString start(Bus bus = Bus::Accessibility) {
        for (const char* program : {"Xvfb", "openbox", "dbus-daemon", "dbus-send"}) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(program));
        }
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        QProcess& xvfb =
            daemon(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const QString display = firstLine(xvfb);
        if (display.isEmpty())
            return QStringLiteral("Xvfb did not start: ") + xvfb.readAllStandardError();
        m_env.insert(QStringLiteral("DISPLAY"), u':' + display);
        m_env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));

        if (bus == Bus::None) {
            // An address nobody listens on: D-Bus neither connects nor
            // launches a bus of its own for the display.
            m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                         QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("no-bus")));
        } else {
            QProcess& session = daemon(QStringLiteral("dbus-daemon"),
                                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                        QStringLiteral("--print-address=1")});
            const QString address = firstLine(session);
            if (address.isEmpty())
                return QStringLiteral("dbus-daemon did not start: ") +
                       session.readAllStandardError();
            m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

            daemon(launcher(), {QStringLiteral("--launch-immediately")});
            if (!waitFor([&] { return runs(QStringLiteral("dbus-send"), a11yAddressQuery()); }))
                return QStringLiteral("the accessibility bus did not start");
        }

        const QString ready = m_dir.filePath(QStringLiteral("wm-ready"));
        daemon(QStringLiteral("openbox"),
               {QStringLiteral("--config-file"), writeOpenboxConfig(), QStringLiteral("--startup"),
                QStringLiteral("touch ") + ready});
        if (!waitFor([&] { return QFile::exists(ready); }))
            return QStringLiteral("openbox did not start");

        for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE"})
            qputenv(name, m_env.value(QLatin1String(name)).toLocal8Bit());
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("AT_SPI_BUS_ADDRESS");
        return QString();
    }

    // Starts the stand-in and waits for its window; empty text on success.
    QString startStandIn() {
        stopStandIn();
        m_standIn = std::make_unique<QProcess>();
        return launchStandIn(*m_standIn, {});
    }

    // Another stand-in whose window carries the given caption; it runs until
    // the session ends. Empty text on success.
    QString startOtherStandIn(const QString& caption) {
        m_others.push_back(std::make_unique<QProcess>());
        return launchStandIn(*m_others.back(), {QStringLiteral("--caption"), caption});
    }

private:
    QString launchStandIn(QProcess& standIn, const QStringList& arguments) {
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        // WM_CLASS: this instance name and the program's name as the class.
        env.insert(QStringLiteral("RESOURCE_NAME"), QStringLiteral("onburo"));
        standIn.setProcessEnvironment(env);
        standIn.start(standInProgram(), arguments);
        if (firstLine(standIn) != QLatin1String("ready"))
            return QStringLiteral("the stand-in did not start: ") + standIn.readAllStandardError();
        return QString();
    }

public:
    // The stand-in's fields as "name=value" lines.
    QStringList standInValues() {
        if (!m_standIn || m_standIn->state() != QProcess::Running)
            return {};
        m_standIn->readAllStandardOutput();
        m_standIn->write("values\n");
        QStringList lines;
        for (;;) {
            const QString line = nextLine(*m_standIn);
            if (line.isNull() || line == QLatin1String("."))
                return lines;
            lines.append(line);
        }
    }
    QString standInValue(const QString& name) {
        for (const QString& line : standInValues()) {
            if (line.startsWith(name + u'='))
                return line.mid(name.size() + 1);
        }
        return QString();
    }

    // The name of the stand-in's field that has the focus.
    QString standInFocus() {
        m_standIn->readAllStandardOutput();
        m_standIn->write("focus\n");
        return nextLine(*m_standIn);
    }

    // Changes the stand-in's layout; see StandInForm::shiftLayout.
    bool shiftStandIn() {
        m_standIn->write("shift\n");
        return nextLine(*m_standIn) == QLatin1String("shifted");
    }

    // Saves a PNG of the stand-in's window into the file.
    bool shootStandIn(const QString& file) {
        if (!standInRuns())
            return false;
        m_standIn->readAllStandardOutput();
        m_standIn->write("shot " + file.toUtf8() + '\n');
        return nextLine(*m_standIn) == QLatin1String("shot");
    }

    void stopStandIn() {
        if (!m_standIn)
            return;
        stopStandIn(*m_standIn);
        m_standIn.reset();
    }
    // The stand-in's main window on `desktop`; 0 when it is not there.
    static WindowId standInWindow(Desktop& desktop) {
        for (const DesktopWindow& window : desktop.topLevelWindows()) {
            if (window.caption == QStringLiteral("Ön Büro - Konuk Kaydı"))
                return window.id;
        }
        return 0;
    }

    // Starts the stand-in unless it runs, waits until its controls answer and
    // activates it. Returns an empty text on success, else what went wrong.
    QString readyStandIn(Desktop& desktop) {
        if (!standInRuns()) {
            const QString problem = startStandIn();
            if (!problem.isEmpty())
                return problem;
        }
        if (!waitFor([&] {
                const WindowId window = standInWindow(desktop);
                return window && desktop.hasControls(window);
            }))
            return QStringLiteral("the stand-in shows no controls");
        if (!desktop.activate(standInWindow(desktop)))
            return QStringLiteral("the stand-in cannot be activated");
        return QString();
    }

    // As readyStandIn, for a desktop whose controls cannot be reached: waits
    // for the window alone.
    QString readyStandInWindow(Desktop& desktop) {
        if (!standInRuns()) {
            const QString problem = startStandIn();
            if (!problem.isEmpty())
                return problem;
        }
        if (!waitFor([&] { return standInWindow(desktop) != 0; }))
            return QStringLiteral("the stand-in's window did not show");
        if (!desktop.activate(standInWindow(desktop)))
            return QStringLiteral("the stand-in cannot be activated");
        return QString();
    }

    bool standInRuns() const { return m_standIn && m_standIn->state() == QProcess::Running; }

    qint64 standInPid() const { return m_standIn ? m_standIn->processId() : 0; }

    // Polls the condition every 20 ms for up to the given time.
    template <typename Condition> static bool waitFor(Condition condition, int ms = 10000) {
        QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

private:
    static QStringList a11yAddressQuery() {
        return {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus.GetAddress")};
    }

    // Each helper runs in a process group of its own so that what it spawns
    // (the accessibility bus's daemon and registry) goes with it.
    QProcess& daemon(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_env);
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
        process->start(program, arguments);
        process->waitForStarted(10000);
        m_daemons.push_back(std::move(process));
        return *m_daemons.back();
    }

    bool runs(const QString& program, const QStringList& arguments) const {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(program, arguments);
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    static void stopGroup(QProcess& process) {
        const qint64 pid = process.processId();
        if (pid <= 0)
            return;
        ::kill(-pid_t(pid), SIGTERM);
        if (!process.waitForFinished(5000))
            ::kill(-pid_t(pid), SIGKILL);
        process.waitForFinished(5000);
        // What the group leader left behind in its group.
        ::kill(-pid_t(pid), SIGKILL);
    }

    static void stopStandIn(QProcess& standIn) {
        if (standIn.state() != QProcess::Running)
            return;
        standIn.write("quit\n");
        if (!standIn.waitForFinished(5000)) {
            standIn.kill();
            standIn.waitForFinished(5000);
        }
    }

    static QString nextLine(QProcess& process) {
        QDeadlineTimer deadline(10000);
        while (!process.canReadLine()) {
            if (deadline.hasExpired() || !process.waitForReadyRead(int(deadline.remainingTime())))
                return QString();
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    static QString firstLine(QProcess& process) {
        const QString line = nextLine(process);
        return line.isNull() ? QString() : line;
    }

    // Openbox without the desktop's menus and keys, so nothing of the machine's
    // own configuration takes part.
    QString writeOpenboxConfig() const {
        const QString path = m_dir.filePath(QStringLiteral("rc.xml"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("<?xml version=\"1.0\"?>\n"
                       "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                       "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
                       "  <placement><policy>Smart</policy></placement>\n"
                       "</openbox_config>\n");
        return path;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> m_daemons;
    std::unique_ptr<QProcess> m_standIn;
    std::vector<std::unique_ptr<QProcess>> m_others;
};

} // namespace zenotra
