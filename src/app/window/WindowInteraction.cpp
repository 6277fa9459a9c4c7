/*
 * Answers the Interaction callbacks with Qt dialogs parented to the window. These are message
 * boxes captioned with the application title, a file dialog that remembers its folder, TFKimlikSec
 * for choosing or naming an item, TFSifreSor for the password, and a settings-editor callback
 * installed by the window. m_window is a QPointer, so once the window is destroyed the dialogs
 * open without a parent.
 */
#include "window/WindowInteraction.h"

#include "ApplicationVersion.h"

#include "window/TFKimlikSec.h"
#include "window/TFSifreSor.h"

#include "workspace/DocumentWorkspace.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace zenotra {

// No is the default button, and both No and Cancel return false; only Yes gives true.
bool WindowInteraction::ShowQuestion(const QString& text) {
    return QMessageBox::question(m_window, applicationTitle(), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void WindowInteraction::showMessage(const QString& text) {
    QMessageBox::information(m_window, applicationTitle(), text);
}

void WindowInteraction::showCaptionedMessage(const QString& caption, const QString& text) {
    QMessageBox::information(m_window, caption, text);
}

void WindowInteraction::showError(const QString& text) {
    QMessageBox::critical(m_window, applicationTitle(), text);
}

// Cancelling returns an empty string and leaves m_lastFolder as it was. The first call passes an
// empty folder, so the file dialog picks its own starting directory.
QString WindowInteraction::chooseOpenFile(const QString& caption, const QString& filter) {
    QString chosen = QFileDialog::getOpenFileName(m_window, caption, m_lastFolder, filter);
    if (!chosen.isEmpty())
        m_lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

// The caption is ignored. The working image is shown only once setWorkspace has been called;
// before that the dialog gets a null QImage.
std::optional<QString> WindowInteraction::chooseItem(const QString&, const QStringList& items) {
    TFKimlikSec dialog(items, m_workspace ? m_workspace->image(ImageHolder::Temp) : QImage(),
                       m_window);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<QString> WindowInteraction::nameItem(const QString&, const QStringList& items) {
    // Naming shows no image and passes the extra true flag to TFKimlikSec.
    TFKimlikSec dialog(items, QImage(), m_window, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

// Cancel gives nullopt. Accepting an empty field gives an empty string instead, so callers can
// tell the two apart.
std::optional<QString> WindowInteraction::askPassword() {
    TFSifreSor dialog(m_window);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.typed();
}

// Does nothing until setSettingsEditor has installed a callback.
void WindowInteraction::openSettingsEditor() {
    if (m_settingsEditor)
        m_settingsEditor();
}

} // namespace zenotra
