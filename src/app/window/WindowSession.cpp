#include "window/WindowSession.h"

WindowSession::WindowSession(const QString& programFolder)
    : m_app(programFolder, m_interaction), m_window(m_app, m_interaction) {
    m_interaction.setWorkspace(&m_app.workspace());
    m_window.initialize();
}

void WindowSession::show(QSize size, const QString& path) {
    if (size.isValid())
        m_window.resize(size);
    m_window.show();
    m_window.FormShow(path);
}
