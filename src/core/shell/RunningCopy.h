#pragma once

#include "shell/HandOffPayload.h"

#include <QString>

#include <functional>

namespace zenotra {

class FieldPanel;
struct Settings;

// The running copy's answers to a hand-off from a further start and to the
// global hotkey. A read runs elsewhere (on the reading thread); this object
// starts it and carries on when it ends. While any read runs a hand-off or a
// hotkey press starts nothing: the read start refuses it with its busy text,
// and a hand-off is answered Busy at once so that its start tries again.
class RunningCopy {
public:
    struct Window {
        std::function<bool(const QString& path)> startRead; // false when refused
        std::function<void()> restore;      // un-minimises the window when minimised
        std::function<void()> bringToFront; // raises and activates it
        std::function<void()> minimise;
        std::function<void()> transfer; // the transfer driver on the field panel
    };

    RunningCopy(FieldPanel& panel, const Settings& settings, Window window);

    // Reads `path` (empty: as the scan command) and answers once the read ended.
    void handOffReceived(const QString& path, std::function<void(HandOffPayload::Answer)> answer);
    // Reads as the scan command; a document of a type listed in [Common]
    // "Otomatik aktarilacak kimlikturleri" is then transferred and the window
    // minimised.
    void hotkeyPressed();
    // Every read's end, whoever started it.
    void readFinished(bool ok);

private:
    enum class Waiting { Nothing, HandOff, Hotkey };

    FieldPanel& m_panel;
    const Settings& m_settings;
    Window m_window;
    Waiting m_waiting = Waiting::Nothing;
    std::function<void(HandOffPayload::Answer)> m_answer;
};

} // namespace zenotra
