#include "ConsoleInteraction.h"

#include <cstdio>

ConsoleInteraction::ConsoleInteraction(bool answerYes, QString chosenItem)
    : m_answerYes(answerYes), m_chosenItem(std::move(chosenItem)), m_err(stderr) {}

bool ConsoleInteraction::ShowQuestion(const QString& text) {
    m_err << text << (m_answerYes ? " [Evet]" : " [Hayır]") << Qt::endl;
    return m_answerYes;
}

void ConsoleInteraction::showMessage(const QString& text) {
    m_err << text << Qt::endl;
}

void ConsoleInteraction::showError(const QString& text) {
    m_err << "Hata: " << text << Qt::endl;
}

QString ConsoleInteraction::chooseOpenFile(const QString&, const QString&) {
    return QString();
}

QString ConsoleInteraction::chooseItem(const QString&, const QStringList& items) {
    for (const QString& item : items) {
        if (item.compare(m_chosenItem, Qt::CaseInsensitive) == 0)
            return item;
    }
    return QString();
}
