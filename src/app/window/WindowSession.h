#pragma once

#include "AppContext.h"
#include "window/TFKimlikTara3.h"
#include "window/WindowInteraction.h"

#include <QString>

// One running program with its window: the window's Interaction, the
// composition root and the main window, built in the order they need one
// another, and created (`initialize`: the start-up sequence) but not yet shown.
// The application, the screenshots, the window benchmark and the window tests
// all start the program this way.
class WindowSession {
public:
    explicit WindowSession(const QString& programFolder);

    AppContext& app() { return m_app; }
    TFKimlikTara3& window() { return m_window; }
    WindowInteraction& interaction() { return m_interaction; }

    // Shows the window at `size` (its settings' size when invalid) and runs the
    // first display, which reads `path` when one is given.
    void show(QSize size = QSize(), const QString& path = QString());

private:
    WindowInteraction m_interaction;
    AppContext m_app;
    TFKimlikTara3 m_window;
};
