#pragma once

#include "workspace/Interaction.h"

#include <QStringList>

namespace zenotra {

// A scripted clerk: answers questions from a queue (No when it runs out) and
// records everything shown.
class FakeInteraction : public Interaction {
public:
    QList<bool> answers;
    QStringList questions;
    QStringList messages;
    QStringList errors;
    QString fileToOpen;
    std::optional<QString> itemToChoose; // nullopt: cancel
    QStringList offeredItems;

    bool ShowQuestion(const QString& text) override {
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void showMessage(const QString& text) override { messages << text; }
    // Recorded as "caption: text" beside the plain messages.
    QStringList captionedMessages;
    void showCaptionedMessage(const QString& caption, const QString& text) override {
        captionedMessages << caption + QStringLiteral(": ") + text;
    }
    void showError(const QString& text) override { errors << text; }
    QString chooseOpenFile(const QString&, const QString&) override { return fileToOpen; }
    std::optional<QString> chooseItem(const QString&, const QStringList& items) override {
        offeredItems = items;
        return itemToChoose;
    }
};

} // namespace zenotra
