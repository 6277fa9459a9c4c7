#pragma once

#include "workspace/Interaction.h"

class QObject;

namespace zenotra {

// Puts every question and message of a read that runs on a worker to the clerk
// from the thread of `owner` (the window's), where the dialogs live; the worker
// waits for the answer.
class InteractionOnThread : public Interaction {
public:
    InteractionOnThread(Interaction& target, const QObject* owner);

    bool ShowQuestion(const QString& text) override;
    void showMessage(const QString& text) override;
    void showCaptionedMessage(const QString& caption, const QString& text) override;
    void showError(const QString& text) override;
    QString chooseOpenFile(const QString& caption, const QString& filter) override;
    std::optional<QString> chooseItem(const QString& caption, const QStringList& items) override;
    std::optional<QString> nameItem(const QString& caption, const QStringList& items) override;
    std::optional<QString> askPassword() override;
    void openSettingsEditor() override;

private:
    Interaction& m_target;
    const QObject* m_owner;
};

} // namespace zenotra
