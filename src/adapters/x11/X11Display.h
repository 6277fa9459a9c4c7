#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

namespace zenotra {

// One top-level client window as the X server and the window manager
// describe it.
struct ClientWindow {
    xcb_window_t id = 0;
    QString caption;      // _NET_WM_NAME, else WM_NAME
    QString className;    // WM_CLASS, second part
    QString instanceName; // WM_CLASS, first part
    QRect client;         // the client area on screen
    QRect frame;          // the client area with the window manager's decoration
    quint32 pid = 0;      // _NET_WM_PID, 0 when not set
};

// The connection to the X server and what the desktop backend asks of it:
// top-level windows, their properties, activation and round trips.
class X11Display {
public:
    X11Display();
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    bool isOpen() const { return m_connection != nullptr; }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    const xcb_screen_t* screen() const { return m_screen; }

    xcb_atom_t atom(const char* name);
    // The raw value of a property; empty when unset or when the window is gone.
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type = XCB_ATOM_ANY);
    QList<quint32> cardinals(xcb_window_t window, const char* property);

    // A window manager that follows the desktop conventions is running.
    bool windowManagerRuns();
    // Mapped top-level client windows, bottom of the stack first.
    QList<xcb_window_t> clientWindows();
    bool isViewable(xcb_window_t window);
    // Describes the window; id 0 when it is gone.
    ClientWindow describe(xcb_window_t window);

    bool activate(xcb_window_t window);
    xcb_window_t activeWindow();

    // Waits until the server has handled every request sent so far.
    void roundTrip();
    // Waits until the client owning the window has handled every event sent
    // to it so far (_NET_WM_PING); false when it did not answer in time.
    bool pingClient(xcb_window_t window, int timeoutMs = 2000);

private:
    QRect geometryOnScreen(xcb_window_t window);
    xcb_window_t topLevelOf(xcb_window_t window);

    xcb_connection_t* m_connection = nullptr;
    const xcb_screen_t* m_screen = nullptr;
    xcb_window_t m_root = 0;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    quint32 m_pingSerial = 0;
};

} // namespace zenotra
