#pragma once

#include "transfer/Desktop.h"

#include <QPoint>

#include <optional>

namespace zenotra {

// The drag of the target symbol over other programs: the window under the
// pointer is framed while the symbol moves, the frame goes when it is
// dropped, and the drop says what lies under it.
class ControlPicker {
public:
    explicit ControlPicker(Desktop& desktop) : m_desktop(desktop) {}

    void start();
    void move(QPoint screenPoint);
    // What lies under the drop; nothing when no drag was started.
    std::optional<PickedControl> release(QPoint screenPoint);
    // Ends a drag without a drop (the frame stays until the next move).
    void reset();
    bool active() const { return m_active; }

private:
    Desktop& m_desktop;
    WindowId m_highlighted = 0;
    bool m_active = false;
};

} // namespace zenotra
