#pragma once

#include "workspace/Interaction.h"

#include <QTextStream>

// The command line's answers: every question No (Yes with --yes), messages and
// errors on stderr, no file choice, the chooser answered from --type.
class ConsoleInteraction : public Interaction {
public:
    explicit ConsoleInteraction(bool answerYes = false, QString chosenItem = QString());

    bool ShowQuestion(const QString& text) override;
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    QString chooseOpenFile(const QString& caption, const QString& filter) override;
    std::optional<QString> chooseItem(const QString& caption, const QStringList& items) override;

private:
    bool m_answerYes;
    QString m_chosenItem;
    QTextStream m_err;
};
