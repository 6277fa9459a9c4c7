#include "window/WindowSession.h"

#include "ApplicationVersion.h"
#include "window/QtTranslations.h"

#include "logging/LogCategories.h"
#include "reading/ReadRunner.h"
#include "shell/GlobalHotkey.h"
#include "shell/InstanceChannel.h"
#include "shell/RunningCopy.h"

#include <QCoreApplication>

namespace zenotra {

WindowSession::WindowSession(const QString& programFolder)
    : m_qtInTurkish(QtTranslations::install()), m_app(programFolder, m_interaction),
      m_window(m_app, m_interaction) {
    // No display name: the window system would append it to every caption,
    // and the main window's caption stands alone. Message boxes carry the
    // application title themselves.
    QCoreApplication::setApplicationVersion(ApplicationVersion::full());
    m_interaction.setWorkspace(&m_app.workspace());
    QCoreApplication::instance()->installEventFilter(&m_screenFit);
    // The window stays usable while the retention purge runs.
    m_app.setPurgeInBackground(true);
    RunningCopy::Window hooks;
    hooks.startRead = [this](const QString& path) { return m_app.reader().startRead(path); };
    hooks.restore = [this] {
        if (m_window.isMinimized())
            m_window.showNormal();
    };
    hooks.bringToFront = [this] {
        m_window.raise();
        m_window.activateWindow();
    };
    hooks.minimise = [this] { m_window.showMinimized(); };
    // On the reading thread like F3, so that its pauses never freeze the window.
    hooks.transfer = [this] { m_app.startTransfer(); };
    m_runningCopy = std::make_unique<RunningCopy>(m_app.workspace().panel(),
                                                  m_app.dataModule().settings(), std::move(hooks));
    QObject::connect(&m_app.reader(), &ReadRunner::finished, &m_window,
                     [this](bool ok) { m_runningCopy->readFinished(ok); });
    QObject::connect(&m_window, &TFKimlikTara3::closingConfirmed, &m_window, [this] {
        if (m_hotkey)
            m_hotkey->ungrab();
        if (m_channel)
            m_channel->close();
        m_app.releaseEngine();
    });

    m_window.initialize();
    registerHotkey();
}

WindowSession::~WindowSession() = default;

void WindowSession::registerHotkey() {
    // The setting as loaded at start; a change takes effect at the next start.
    const auto choice = HotkeyChoice::fromSetting(m_app.dataModule().settings().globalKey);
    if (!choice) {
        qCInfo(lcApp) << "no hotkey by setting";
        return;
    }
    m_hotkey = AppContext::makeHotkey();
    if (!m_hotkey)
        return;
    m_hotkey->setHandler([this] { m_runningCopy->hotkeyPressed(); });
    if (!m_hotkey->grab(*choice)) {
        m_hotkeyFailure = QStringLiteral("Kısayol tuşu %1 alınamadı; başka bir program kullanıyor.")
                              .arg(choice->text());
        m_hotkey.reset();
    }
}

void WindowSession::show(QSize size, const QString& path) {
    if (size.isValid()) {
        m_window.resize(size);
        m_window.show();
    } else {
        m_window.showPlaced();
    }
    m_window.FormShow(path);
    if (!m_hotkeyFailure.isEmpty())
        m_app.workspace().ShowStatus(m_hotkeyFailure);
}

void WindowSession::listen(InstanceChannel& channel) {
    m_channel = &channel;
    channel.listen([this](const QString& path, InstanceChannel::Reply reply) {
        m_runningCopy->handOffReceived(path, std::move(reply));
    });
}

} // namespace zenotra
