/*
 * Forwards every Interaction call to the wrapped target through callInOwnerThread. A dialog opened
 * for a read on a worker therefore runs in the thread of m_owner while the worker blocks for the
 * answer, and a call made from that thread goes straight through. Each lambda captures the
 * arguments by reference, which holds because the caller waits until the target returns. Results
 * and exceptions reach the caller as the target produced them.
 */
#include "workspace/InteractionOnThread.h"

#include "workspace/OwnerThread.h"

namespace zenotra {

// Holds a reference to the target and a pointer to the owner, not copies, so both must outlive
// this object.
InteractionOnThread::InteractionOnThread(Interaction& target, const QObject* owner)
    : m_target(target), m_owner(owner) {}

bool InteractionOnThread::ShowQuestion(const QString& text) {
    return callInOwnerThread(m_owner, [&] { return m_target.ShowQuestion(text); });
}

void InteractionOnThread::showMessage(const QString& text) {
    callInOwnerThread(m_owner, [&] { m_target.showMessage(text); });
}

void InteractionOnThread::showCaptionedMessage(const QString& caption, const QString& text) {
    callInOwnerThread(m_owner, [&] { m_target.showCaptionedMessage(caption, text); });
}

void InteractionOnThread::showError(const QString& text) {
    callInOwnerThread(m_owner, [&] { m_target.showError(text); });
}

QString InteractionOnThread::chooseOpenFile(const QString& caption, const QString& filter) {
    return callInOwnerThread(m_owner, [&] { return m_target.chooseOpenFile(caption, filter); });
}

std::optional<QString> InteractionOnThread::chooseItem(const QString& caption,
                                                       const QStringList& items) {
    return callInOwnerThread(m_owner, [&] { return m_target.chooseItem(caption, items); });
}

std::optional<QString> InteractionOnThread::nameItem(const QString& caption,
                                                     const QStringList& items) {
    return callInOwnerThread(m_owner, [&] { return m_target.nameItem(caption, items); });
}

void InteractionOnThread::openSettingsEditor() {
    callInOwnerThread(m_owner, [&] { m_target.openSettingsEditor(); });
}

std::optional<QString> InteractionOnThread::askPassword() {
    return callInOwnerThread(m_owner, [&] { return m_target.askPassword(); });
}

} // namespace zenotra
