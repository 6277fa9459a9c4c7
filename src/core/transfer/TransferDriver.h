#pragma once

#include "transfer/Desktop.h"
#include "transfer/MappingTable.h"
#include "transfer/TransferPlan.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zenotra {

class BrowserSession;
class Clipboard;
class DocumentWorkspace;
class Interaction;
class PageScripting;
class SettingsStore;
class TransferRecord;
class TransferValues;
struct Settings;

// Moves the fields of the document on screen into the front-office program:
// finds its window, sends the values by key template or into the mapped
// controls, and counts the transfer in the record. It may run on a worker
// thread (the window hands it to the reading thread so the pauses never freeze
// the window); the workspace, the record store and the clerk are reached in
// their own thread through thread-safe calls. One transfer at a time.
class TransferDriver : public QObject {
    Q_OBJECT
public:
    TransferDriver(DocumentWorkspace& workspace, const SettingsStore& store,
                   const Settings& settings, Desktop& desktop, TransferRecord& record,
                   Interaction& interaction, QObject* parent = nullptr);

    // The transfer. True when it completed (the status line names the target and
    // the record's counter went up); false when it found nothing to send to,
    // was refused or ended with an error shown to the clerk.
    bool transfer();
    // Why the last transfer did not complete, as the clerk was told; empty
    // when it completed or handed over to the guest list window.
    QString lastProblem() const;
    // The dry run: what transfer() would send now, worked out by the same
    // steps, field by field, with nothing typed, set, written or counted and
    // no window raised. A window that is not open, or a desktop that cannot be
    // reached, does not stop it: the plan says so and lists the fields all the
    // same. The controls themselves are not visited (their layout check and
    // the accessibility bus are the real transfer's).
    TransferPlan plan();

    // The active mapping table (a copy; the transfer may be changing it).
    MappingTable mapping() const;
    // Loads the active mapping table from `path` when that file exists (start-up,
    // after the mapping editor); an unreadable file is logged and the table kept.
    void reloadMapping(const QString& path);

    // How the pause after a value in key-string delivery is spent; by default
    // the thread sleeps, or waits with its events going when it is the
    // application's main thread.
    void setPause(std::function<void(int ms)> pause) { m_pause = std::move(pause); }

    // Opens the hotel database's guest list and returns when it closed (the
    // window's part: it shows the list in its own thread). Without one, a
    // transfer to the hotel database does nothing.
    void setGuestListOpener(std::function<void()> open) { m_openGuestList = std::move(open); }

    // The web-form transfer puts its script on the clipboard while it runs
    // and what was there back afterwards; without one it leaves it alone.
    void setClipboard(Clipboard* clipboard) { m_clipboard = clipboard; }
    // The way into a browser's pages by its debugging port, used instead of
    // the address bar when a port is set; without one the address bar is used.
    void setPageScripting(PageScripting* pages) { m_pages = pages; }
    // The browser the window started (or found) for that port; without one
    // the configured port is used unless another user's program holds it.
    void setBrowserSession(const BrowserSession* browser) { m_browser = browser; }

    static QString noTargetText();
    // A front-office window is set but none is open: what to do, and the
    // windows looked for (`lookedFor`, e.g. "\"Misafir Kartı\" (FrontOffice)").
    static QString notRunningText(const QString& lookedFor);
    // A transfer to the hotel database where no guest list window can open.
    static QString guestListOnlyText();
    // A web-form transfer with no control paired with the row "ADI", or whose
    // paired address bar could not be reached.
    static QString noAddressBarText();
    static QString unreachedAddressBarText();
    // F3 with an empty field panel: no record is shown, nothing is sent.
    static QString nothingToSendText();

signals:
    // The active mapping table was loaded anew.
    void mappingChanged();

private:
    struct Target {
        WindowId window = 0;
        QString label;
        QString caption;
    };
    struct Flags {
        bool comboSiraNo = false;
        bool siraNoTab = false;
        bool siraNoEnter = false;
        bool fold = false;
    };

    bool run();
    // The configured windows in words, for the clerk: caption and class.
    QString lookedFor() const;
    // Whether the transfer chosen by the settings reaches into the target's
    // controls (mapped controls, the address bar); a key template, and a web
    // form through the browser's debugging port, only need the window.
    bool needsControls() const;
    // The status line text of a transfer that stops here.
    void stopWith(const QString& status);
    Target findTarget(const QString& caption, const QString& className) const;
    void loadMappingOrRaise(const QString& path);
    void keyTemplateTransfer(const Target& target, const Flags& flags);
    bool mappedTransfer(const Target& target, const Flags& flags);
    void webFormTransfer(const Target& target);
    // The boxes' texts as the clerk sees them, by box name; the
    // special-category ones are left out unless they are kept.
    QHash<QString, QString> panelTexts() const;
    void openGuestList();
    bool panelShowsNothing() const;
    // The dry run's record of one value that would be sent.
    void planItem(const QString& field, const QString& target, const QString& value);
    void planGuestProfile();

    void deliver(const Target& target, const ControlPath& path, const QString& text);
    void deliverListPosition(const Target& target, const ControlPath& path, const QString& box,
                             const QString& text, const Flags& flags);
    // Before anything goes to the target: it must still exist and, when keys are
    // about to be typed, have the keyboard focus. Raises EException otherwise.
    void ensureTarget(const Target& target, bool typing);
    void press(const QList<KeyStroke>& keys);
    void pause(int ms);

    DocumentWorkspace& m_workspace;
    const SettingsStore& m_store;
    const Settings& m_settings;
    Desktop& m_desktop;
    TransferRecord& m_record;
    Interaction& m_interaction;
    std::function<void(int)> m_pause;
    std::function<void()> m_openGuestList;
    mutable QMutex m_problemLock;
    QString m_lastProblem;
    Clipboard* m_clipboard = nullptr;
    PageScripting* m_pages = nullptr;
    const BrowserSession* m_browser = nullptr;
    mutable QMutex m_mappingLock;
    MappingTable m_mapping;
    // Set while a dry run works: every step that would act records instead.
    TransferPlan* m_plan = nullptr;
    // The birthplace the real transfer would write into the panel first.
    std::optional<QString> m_plannedBirthplace;
};

} // namespace zenotra
