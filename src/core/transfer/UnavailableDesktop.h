/*
 * Declares a desktop on which every query finds nothing and every action reports failure.
 * controlsUnavailableReason gives the same text as the general reason.
 */
#pragma once

#include "transfer/Desktop.h"

namespace zenotra {

// The desktop of a build that cannot drive other programs' windows: it says so
// and offers nothing.
class UnavailableDesktop : public Desktop {
public:
    QString unavailableReason() override;
    QString controlsUnavailableReason() override { return unavailableReason(); }
    QList<DesktopWindow> topLevelWindows() override { return {}; }
    bool windowExists(WindowId) override { return false; }
    bool activate(WindowId) override { return false; }
    // Zero stands for no window here, the same value a Target's window defaults to.
    WindowId activeWindow() override { return 0; }
    bool hasControls(WindowId) override { return false; }
    std::optional<DesktopControl> control(WindowId, const ControlPath&) override {
        return std::nullopt;
    }
    bool setText(WindowId, const ControlPath&, const QString&) override { return false; }
    bool focus(WindowId, const ControlPath&) override { return false; }
    bool pressKeys(const QList<KeyStroke>&) override { return false; }
    // No screen point maps to a control, so picking always gives an empty result.
    std::optional<PickedControl> pick(QPoint) override { return std::nullopt; }
    void highlight(WindowId) override {}
};

} // namespace zenotra
