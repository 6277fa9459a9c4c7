#pragma once

#include "AppContext.h"
#include "window/ScreenFit.h"
#include "window/TFKimlikTara3.h"
#include "window/WindowInteraction.h"

#include <QString>

#include <memory>

namespace zenotra {

class GlobalHotkey;
class InstanceChannel;
class RunningCopy;

// One running program with its window: the window's Interaction, the
// composition root and the main window, built in the order they need one
// another, and created (`initialize`: the start-up sequence, then the global
// hotkey) but not yet shown.
// The application, the screenshots, the window benchmark and the window tests
// all start the program this way.
class WindowSession {
public:
    explicit WindowSession(const QString& programFolder);
    ~WindowSession();

    AppContext& app() { return m_app; }
    TFKimlikTara3& window() { return m_window; }
    WindowInteraction& interaction() { return m_interaction; }
    // Qt's own buttons and dialogs speak Turkish (QtTranslations).
    bool qtInTurkish() const { return m_qtInTurkish; }

    // Shows the window at `size` (where the clerk left it, fitted to the screen,
    // when invalid) and runs the
    // first display, which reads `path` when one is given.
    void show(QSize size = QSize(), const QString& path = QString());
    // From now on further starts hand their paths to this window through
    // `channel`, which the session closes when the clerk closes the program.
    void listen(InstanceChannel& channel);

private:
    void registerHotkey();

    // Qt's own texts in Turkish before the first widget is made.
    bool m_qtInTurkish;
    ScreenFit m_screenFit;
    WindowInteraction m_interaction;
    AppContext m_app;
    TFKimlikTara3 m_window;
    std::unique_ptr<RunningCopy> m_runningCopy;
    std::unique_ptr<GlobalHotkey> m_hotkey;
    QString m_hotkeyFailure; // for the status line once the window shows
    InstanceChannel* m_channel = nullptr;
};

} // namespace zenotra
