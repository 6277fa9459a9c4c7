#pragma once

#include "workspace/Interaction.h"

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace zenotra {

class DocumentWorkspace;

// The window's answers: message boxes captioned with the application title, the
// type chooser, the password dialog and the file dialog (which remembers the
// last folder for the running program).
class WindowInteraction : public Interaction {
public:
    // Dialogs open over `window` once it exists; the type chooser shows the
    // working image of `workspace`.
    void setWindow(QWidget* window) { m_window = window; }
    void setWorkspace(const DocumentWorkspace* workspace) { m_workspace = workspace; }

    bool ShowQuestion(const QString& text) override;
    void showMessage(const QString& text) override;
    void showCaptionedMessage(const QString& caption, const QString& text) override;
    void showError(const QString& text) override;
    QString chooseOpenFile(const QString& caption, const QString& filter) override;
    std::optional<QString> chooseItem(const QString& caption, const QStringList& items) override;
    std::optional<QString> nameItem(const QString& caption, const QStringList& items) override;
    std::optional<QString> askPassword() override;
    // Shows the settings editor the window installed (nothing before it did).
    void openSettingsEditor() override;
    void setSettingsEditor(std::function<void()> show) { m_settingsEditor = std::move(show); }

private:
    std::function<void()> m_settingsEditor;
    const DocumentWorkspace* m_workspace = nullptr;
    QPointer<QWidget> m_window;
    QString m_lastFolder;
};

} // namespace zenotra
