#pragma once

#include "workspace/Interaction.h"

#include <QStringList>
#include <QTextStream>

namespace zenotra {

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

    // Collecting: messages and errors are kept (each distinct text once) instead
    // of being printed, for a command that reports them itself.
    void setCollecting(bool on) { m_collecting = on; }
    const QStringList& collected() const { return m_collected; }

private:
    bool m_answerYes;
    QString m_chosenItem;
    void show(const QString& text);

    QTextStream m_err;
    bool m_collecting = false;
    QStringList m_collected;
};

} // namespace zenotra
