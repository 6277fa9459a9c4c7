#include "WindowCommand.h"

#include "AppContext.h"
#include "CommandLine.h"
#include "window/WindowSession.h"

#include "logging/LogCategories.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "shell/InstanceChannel.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace zenotra {

int runWindow(const QString& programFolder, const CommandLine& line) {
    // The date separator is read before anything else, by every start; its
    // default is written back when the key is missing.
    const SettingsStore store(programFolder, nullptr);
    // A start that finds no settings file is the desk's first: the set-up
    // assistant is offered once the window shows (never to a command-line
    // run, which does not come here, nor where ZENOTRA_NO_SETUP_ASSISTANT is
    // set, as tests and the screenshot tools do).
    const bool firstStart = !QFileInfo::exists(store.settingsFile()) &&
                            qEnvironmentVariableIsEmpty("ZENOTRA_NO_SETUP_ASSISTANT");
    const QString separator =
        store.ReadSetting(store.settingsFile(), Keys::TarihAyiraci.sectionName(),
                          Keys::TarihAyiraci.keyName(), Keys::TarihAyiraci.defaultText());
    qCDebug(lcApp) << "date separator" << separator;

    QString path = line.arguments.value(0);
    // The running copy may work in another folder than this start.
    if (!path.isEmpty())
        path = QFileInfo(path).absoluteFilePath();
    std::unique_ptr<InstanceChannel> channel =
        AppContext::makeInstanceChannel(TFKimlikTara3::windowClass(), programFolder);
    if (channel) {
        switch (SingleInstance(*channel).start(path)) {
        case SingleInstance::Outcome::HandedOff:
            return ExitCode::Ok;
        case SingleInstance::Outcome::GaveUp:
            QTextStream(stderr) << SingleInstance::gaveUpText() << Qt::endl;
            return ExitCode::Failed;
        case SingleInstance::Outcome::First:
            break;
        }
    }

    WindowSession session(programFolder);
    // Shown from the event loop, so that a read of the given image starts with
    // the window already on the screen; hand-offs are taken from then on.
    QTimer::singleShot(0, &session.window(), [&session, &channel, path, firstStart] {
        session.show(QSize(), path);
        if (channel)
            session.listen(*channel);
        session.app().startWebBrowser();
        if (firstStart)
            QTimer::singleShot(0, &session.window(),
                               [&session] { session.window().offerSetupAssistant(); });
    });
    const int code = QApplication::exec();
    if (channel)
        channel->close();
    return code;
}

} // namespace zenotra
