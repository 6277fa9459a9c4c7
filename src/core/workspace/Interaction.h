#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zenotra {

// Everything the system shows to the clerk and asks of the clerk goes through
// here: the GUI answers with dialogs, the command line on the terminal, tests
// with a script.
class Interaction {
public:
    virtual ~Interaction() = default;

    // A question with Yes, No and Cancel; only Yes counts as consent.
    virtual bool ShowQuestion(const QString& text) = 0;
    // A plain notice.
    virtual void showMessage(const QString& text) = 0;
    // A plain notice in a box with its own caption instead of the application
    // title (the key notation's problems are captioned "SendKeys").
    virtual void showCaptionedMessage(const QString& caption, const QString& text) {
        Q_UNUSED(caption);
        showMessage(text);
    }
    // The general error handler's error box.
    virtual void showError(const QString& text) = 0;
    // Choice of a file to open; an empty result means cancelled.
    virtual QString chooseOpenFile(const QString& caption, const QString& filter) = 0;
    // Choice among named entries (the document-type chooser, for one): the chosen
    // entry, an empty text when confirmed with nothing chosen, nullopt when cancelled.
    virtual std::optional<QString> chooseItem(const QString& caption, const QStringList& items) = 0;
    // The same choice without the page, where the clerk may also type a new
    // name (naming a document type to define): the chosen or typed text,
    // nullopt when cancelled.
    virtual std::optional<QString> nameItem(const QString& caption, const QStringList& items) {
        return chooseItem(caption, items);
    }
    // The authority password ("Şifre Sor"): the typed text, nullopt when
    // cancelled. Front ends that cannot ask cancel.
    virtual std::optional<QString> askPassword() { return std::nullopt; }
    // The settings editor ("Genel Ayarlar"); returns when it closes. The caller
    // reloads the settings afterwards. Front ends without an editor do nothing.
    virtual void openSettingsEditor() {}
};

} // namespace zenotra
