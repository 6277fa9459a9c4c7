#include "FrameOverlay.h"

#include "X11Display.h"

#include <xcb/shape.h>

namespace zenotra {

FrameOverlay::FrameOverlay(X11Display& display) : m_display(display) {}

FrameOverlay::~FrameOverlay() {
    if (m_window && m_display.isOpen()) {
        xcb_destroy_window(m_display.connection(), m_window);
        xcb_flush(m_display.connection());
    }
}

void FrameOverlay::show(const QRect& area) {
    xcb_connection_t* c = m_display.connection();
    if (!m_window) {
        m_window = xcb_generate_id(c);
        const uint32_t values[] = {0x00e0301e /* orange, unlike any form */, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_display.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_display.screen()->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        // An empty input shape: every click reaches the window below.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             m_window, 0, 0, 0, nullptr);
    }
    const int w = area.width();
    const int h = area.height();
    const int t = (w < 6 || h < 6) ? 1 : 3;
    const xcb_rectangle_t bands[] = {
        {0, 0, uint16_t(w), uint16_t(t)},
        {0, int16_t(t), uint16_t(t), uint16_t(std::max(0, h - 2 * t))},
        {0, int16_t(h - t), uint16_t(w), uint16_t(t)},
        {int16_t(w - t), int16_t(t), uint16_t(t), uint16_t(std::max(0, h - 2 * t))},
    };
    const uint32_t geometry[] = {uint32_t(area.x()), uint32_t(area.y()), uint32_t(std::max(1, w)),
                                 uint32_t(std::max(1, h)), XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, m_window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         geometry);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         m_window, 0, 0, 4, bands);
    xcb_map_window(c, m_window);
    xcb_clear_area(c, 0, m_window, 0, 0, 0, 0);
    m_display.roundTrip();
}

void FrameOverlay::hide() {
    if (!m_window)
        return;
    xcb_unmap_window(m_display.connection(), m_window);
    m_display.roundTrip();
}

} // namespace zenotra
