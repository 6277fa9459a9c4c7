// The mapping editor's drop on a browser window of a real X11 session (Xvfb,
// openbox, the accessibility bus), made as the editor's dialog makes it: from
// inside the window thread's running event loop, which dispatches GLib's
// default context. A browser talks to the accessibility client over a
// connection of its own; the drop must come back either way.
#include "DesktopSession.h"
#include "FakeInteraction.h"
#include "X11Desktop.h"

#include "settings/SettingsStore.h"
#include "transfer/MappingEditor.h"
#include "workspace/FieldPanel.h"

#include <QDir>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace zenotra;

namespace {

// Chromium with a window of its own, with or without its accessibility; stopped with all it
// started when the object goes.
class WindowedBrowser {
public:
    ~WindowedBrowser() {
        const qint64 pid = m_process.processId();
        if (pid <= 0)
            return;
        ::kill(-pid_t(pid), SIGKILL);
        m_process.waitForFinished(5000);
    }
    QString start(bool accessible) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QStringList arguments = {QStringLiteral("--no-sandbox"),
                                 QStringLiteral("--disable-gpu"),
                                 QStringLiteral("--no-first-run"),
                                 QStringLiteral("--window-position=0,0"),
                                 QStringLiteral("--window-size=700,300"),
                                 QStringLiteral("--user-data-dir=") + m_profile.path()};
        if (accessible) {
            env.insert(QStringLiteral("ACCESSIBILITY_ENABLED"), QStringLiteral("1"));
            arguments << QStringLiteral("--force-renderer-accessibility");
        } else {
            env.remove(QStringLiteral("ACCESSIBILITY_ENABLED"));
            arguments << QStringLiteral("--disable-renderer-accessibility");
        }
        arguments << QStringLiteral("about:blank");
        m_process.setProcessEnvironment(env);
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.start(program, arguments);
        return m_process.waitForStarted(10000) ? QString()
                                               : QStringLiteral("chromium did not start");
    }

private:
    QTemporaryDir m_profile;
    QProcess m_process;
};

} // namespace

class TestX11BrowserDrop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dropFromInsideTheEventLoop_data();
    void dropFromInsideTheEventLoop();

private:
    DesktopSession m_session;
    std::unique_ptr<Desktop> m_desktop;
};

void TestX11BrowserDrop::initTestCase() {
    const QString problem = m_session.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_desktop = makeX11Desktop();
    QCOMPARE(m_desktop->controlsUnavailableReason(), QString());
}

void TestX11BrowserDrop::dropFromInsideTheEventLoop_data() {
    QTest::addColumn<bool>("accessible");
    QTest::newRow("browser's accessibility on: the address bar is paired") << true;
    QTest::newRow("browser's accessibility off: nothing could be picked") << false;
}

void TestX11BrowserDrop::dropFromInsideTheEventLoop() {
    QFETCH(bool, accessible);
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("chromium is not installed");
    WindowedBrowser browser;
    const QString problem = browser.start(accessible);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    DesktopWindow window;
    QVERIFY(DesktopSession::waitFor(
        [&] {
            for (const DesktopWindow& w : m_desktop->topLevelWindows()) {
                if (w.hasClass(QStringLiteral("chromium")))
                    window = w;
            }
            return window.id != 0;
        },
        60000));
    // The address bar lies in the toolbar, under the tab strip.
    const QPoint addressBar(window.frame.left() + window.frame.width() / 2,
                            window.frame.top() + 60);
    // Until the browser has built its tree, a pick finds the window alone.
    if (accessible) {
        QVERIFY(DesktopSession::waitFor(
            [&] {
                const auto picked = m_desktop->pick(addressBar);
                return picked && !picked->path.steps.isEmpty();
            },
            60000));
    }
    // The editor's own window has the focus while the clerk drags.
    const QString standIn = m_session.readyStandInWindow(*m_desktop);
    QVERIFY2(standIn.isEmpty(), qPrintable(standIn));

    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    FieldPanel panel;
    const QString config = dir.filePath(QStringLiteral("Config/"));
    QDir().mkpath(config);
    MappingEditor editor(store, config, panel, *m_desktop, clerk);
    editor.start();
    editor.selectRow(0);

    // As the editor's dialog does: the drop arrives from the running loop.
    QEventLoop loop;
    bool dropped = false;
    QTimer::singleShot(0, &loop, [&] {
        editor.dragStart();
        editor.dragMove(addressBar);
        editor.dragRelease(addressBar);
        dropped = true;
        loop.quit();
    });
    loop.exec();
    QVERIFY(dropped);

    QVERIFY(window.hasClass(editor.classLabel()));
    QCOMPARE(clerk.errors, QStringList());
    const QString cell = editor.table().rows().first().cell;
    if (accessible) {
        QCOMPARE(clerk.messages, QStringList());
        QVERIFY2(cell.contains(u';'), qPrintable(cell));
        QCOMPARE(editor.selectedRow(), 1);
    } else {
        QCOMPARE(clerk.messages, QStringList{MappingEditor::nothingPickedText()});
        QCOMPARE(cell, QString());
    }
}

QTEST_GUILESS_MAIN(TestX11BrowserDrop)
#include "tst_x11browserdrop.moc"
