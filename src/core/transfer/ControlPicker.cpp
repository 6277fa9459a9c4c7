/*
 * Tracks a drag over the desktop, remembering the framed window so Desktop::highlight is called
 * only when the window under the pointer changes. start() must come first; before it move() and
 * release() do nothing.
 */
#include "transfer/ControlPicker.h"

namespace zenotra {

void ControlPicker::start() {
    m_active = true;
    m_highlighted = 0;
}

void ControlPicker::move(QPoint screenPoint) {
    if (!m_active)
        return;
    const std::optional<PickedControl> picked = m_desktop.pick(screenPoint);
    // A point over no window maps to 0, which removes the frame at the next change.
    const WindowId window = picked ? picked->window.id : 0;
    if (window == m_highlighted)
        return;
    m_desktop.highlight(window);
    m_highlighted = window;
}

std::optional<PickedControl> ControlPicker::release(QPoint screenPoint) {
    if (!m_active)
        return std::nullopt;
    m_active = false;
    std::optional<PickedControl> picked = m_desktop.pick(screenPoint);
    // The frame is removed only when one was drawn; reset() instead leaves it on screen.
    if (m_highlighted)
        m_desktop.highlight(0);
    m_highlighted = 0;
    return picked;
}

void ControlPicker::reset() {
    m_active = false;
    m_highlighted = 0;
}

} // namespace zenotra
