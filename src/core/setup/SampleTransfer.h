#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace zenotra {

class BrowserSession;
class Clipboard;
class Desktop;
class Interaction;
class PageScripting;
class SettingsStore;

// The set-up assistant's test transfer: a made-up guest sent the way the
// window's "Aktar" sends a record (a TransferDriver with the settings as they
// are now), without touching the record database: nothing is stored and no
// counter goes up. Blocks for the whole transfer; call it off the window's
// thread. Problems also reach `interaction` as the driver reports them.
struct SampleTransfer {
    const SettingsStore& store;
    Desktop& desktop;
    Interaction& interaction;
    Clipboard* clipboard = nullptr;
    PageScripting* pages = nullptr;
    const BrowserSession* browser = nullptr;

    struct Outcome {
        bool sent = false;
        QString text; // the status line of a sent guest, else why not
    };
    Outcome run() const;

    // The made-up guest: box name and text.
    static QList<std::pair<QString, QString>> sampleGuest();
};

} // namespace zenotra
