#include "shell/RunningCopy.h"

#include "logging/LogCategories.h"
#include "settings/Settings.h"
#include "workspace/FieldPanel.h"

#include <QDir>
#include <QFileInfo>

namespace zenotra {

RunningCopy::RunningCopy(FieldPanel& panel, const Settings& settings, Window window)
    : m_panel(panel), m_settings(settings), m_window(std::move(window)) {}

void RunningCopy::handOffReceived(const QString& path,
                                  std::function<void(HandOffPayload::Answer)> answer) {
    // The sender's working folder is not ours: a relative path would name
    // another file here (the sender makes its path absolute).
    if (!path.isEmpty() && QDir::isRelativePath(path)) {
        qCWarning(lcShell) << "hand-off of a relative path refused";
        answer(HandOffPayload::Answer::Refused);
        return;
    }
    m_window.restore();
    // A path to no file reads nothing and shows nothing, as the read itself would
    // end at once; the window does not even go busy for it.
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        qCInfo(lcShell) << "hand-off of a missing file: nothing read";
        m_window.bringToFront();
        answer(HandOffPayload::Answer::Read);
        return;
    }
    // A refused start leaves the read that runs, and whoever waits for it, alone.
    if (!m_window.startRead(path)) {
        qCInfo(lcShell) << "hand-off refused: a read is running";
        answer(HandOffPayload::Answer::Busy);
        return;
    }
    m_waiting = Waiting::HandOff;
    m_answer = std::move(answer);
    qCInfo(lcShell) << "hand-off: read started";
    qCDebug(lcShell) << "hand-off path:" << path;
}

void RunningCopy::hotkeyPressed() {
    m_window.restore();
    m_window.bringToFront();
    if (!m_window.startRead(QString())) {
        qCInfo(lcShell) << "hotkey refused: a read is running";
        return;
    }
    m_waiting = Waiting::Hotkey;
    qCInfo(lcShell) << "hotkey: read started";
}

void RunningCopy::readFinished(bool ok) {
    const Waiting waiting = std::exchange(m_waiting, Waiting::Nothing);
    if (waiting == Waiting::HandOff) {
        m_window.bringToFront();
        qCInfo(lcShell) << "hand-off: read ended, ok:" << ok;
        if (auto answer = std::exchange(m_answer, {}))
            answer(HandOffPayload::Answer::Read);
        return;
    }
    if (waiting != Waiting::Hotkey || !ok)
        return; // a read that failed leaves the previous document's type in the panel
    const QString type = m_panel.text(QStringLiteral("EDIT_BELGETIPI"));
    if (type.isEmpty() || !m_settings.otomatikAktarilacak.contains(type))
        return;
    // The driver has already transferred the read when its own automatic
    // transfer is on; a second transfer would enter the guest twice.
    if (!m_settings.otomatikFormaGonder)
        m_window.transfer();
    qCInfo(lcShell) << "hotkey: listed type transferred, window minimised";
    m_window.minimise();
}

} // namespace zenotra
