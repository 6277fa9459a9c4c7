/*
 * Answers the Interaction calls on the console. Each question gets the fixed answer, echoed to
 * stderr. Messages and errors are either printed or collected, a file choice is always empty, and
 * the chooser matches the given item against the offered list.
 */
#include "ConsoleInteraction.h"

#include <cstdio>

namespace zenotra {

ConsoleInteraction::ConsoleInteraction(bool answerYes, QString chosenItem)
    : m_answerYes(answerYes), m_chosenItem(std::move(chosenItem)), m_err(stderr) {}

bool ConsoleInteraction::ShowQuestion(const QString& text) {
    m_err << text << (m_answerYes ? " [Evet]" : " [Hayır]") << Qt::endl;
    return m_answerYes;
}

void ConsoleInteraction::show(const QString& text) {
    // While collecting, a text already held is dropped, so the list keeps each text once, in the
    // order it first came.
    if (!m_collecting) {
        m_err << text << Qt::endl;
        return;
    }
    if (!m_collected.contains(text))
        m_collected << text;
}

void ConsoleInteraction::showMessage(const QString& text) {
    show(text);
}

void ConsoleInteraction::showError(const QString& text) {
    // The "Hata: " prefix is added only when printing, so collected errors and messages look
    // alike.
    show(m_collecting ? text : QStringLiteral("Hata: ") + text);
}

QString ConsoleInteraction::chooseOpenFile(const QString&, const QString&) {
    // No file can be chosen on the console, so callers receive an empty path.
    return QString();
}

std::optional<QString> ConsoleInteraction::chooseItem(const QString&, const QStringList& items) {
    // Without a chosen item there is no choice and nothing is printed. A match ignores case and
    // returns the list's own spelling, so "pasaport" picks "Pasaport".
    if (m_chosenItem.isEmpty())
        return std::nullopt;
    for (const QString& item : items) {
        if (item.compare(m_chosenItem, Qt::CaseInsensitive) == 0)
            return item;
    }
    // Only offered entries can be picked, as in the chooser window.
    m_err << "Listede olmayan seçim: " << m_chosenItem << Qt::endl;
    return std::nullopt;
}

} // namespace zenotra
