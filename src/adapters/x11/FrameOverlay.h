#pragma once

#include <QRect>

#include <xcb/xcb.h>

namespace zenotra {

class X11Display;

// A frame drawn round a rectangle of the screen by a window of our own: the
// X server cannot invert another program's pixels. The window is
// override-redirect (no window manager takes it as a client) and its input
// shape is empty, so the pointer goes through it to what lies below.
class FrameOverlay {
public:
    explicit FrameOverlay(X11Display& display);
    ~FrameOverlay();
    FrameOverlay(const FrameOverlay&) = delete;
    FrameOverlay& operator=(const FrameOverlay&) = delete;

    void show(const QRect& area);
    void hide();
    xcb_window_t window() const { return m_window; }

private:
    X11Display& m_display;
    xcb_window_t m_window = 0;
};

} // namespace zenotra
