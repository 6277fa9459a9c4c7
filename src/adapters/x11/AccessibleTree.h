#pragma once

#include "transfer/Desktop.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>

// NOLINTNEXTLINE(bugprone-reserved-identifier): the accessibility library names its type so
struct _AtspiAccessible;
// NOLINTNEXTLINE(bugprone-reserved-identifier): GLib names its type so
struct _GMainContext;

namespace zenotra {

// What identifies a top-level window's accessible frame: the program's
// process, the caption and where the window's client area lies.
struct AccessibleWindow {
    quint32 pid = 0; // 0: any program
    QString caption;
    QRect client;
};

// The controls of other programs' windows through the accessibility bus
// (AT-SPI). A control path counts 1-based child positions from the window's
// accessible frame; a step's kind is the accessible role name ("text",
// "combo box", "panel", ...).
//
// Nothing is cached on our side of the bus but each window's frame: every
// question goes to the program, so a changed layout is seen at once.
//
// Lives on AccessibleThread and is used there only: the library's bus
// connections are kept on that thread's main context, which it iterates.
class AccessibleTree {
public:
    explicit AccessibleTree(_GMainContext* context);
    ~AccessibleTree();
    AccessibleTree(const AccessibleTree&) = delete;
    AccessibleTree& operator=(const AccessibleTree&) = delete;

    // Whether an accessibility bus answers; the X root window's AT_SPI_BUS
    // property is passed in by the caller that reads it.
    static bool busReachable(const QByteArray& rootBusAddress);

    bool hasControls(WindowId id, const AccessibleWindow& window);
    std::optional<DesktopControl> control(WindowId id, const AccessibleWindow& window,
                                          const ControlPath& path);
    bool setText(WindowId id, const AccessibleWindow& window, const ControlPath& path,
                 const QString& text);

    enum class Focus { Taken, Refused, Missing };
    struct FocusResult {
        Focus result;
        QRect frame; // Refused: where a click would give the control the focus
        QString kind;
    };
    // Asks the control to take the focus.
    FocusResult focus(WindowId id, const AccessibleWindow& window, const ControlPath& path);
    // Whether the control has the focus, and whether it has a list open
    // (a combo box after a click).
    struct FocusState {
        bool focused = false;
        bool expanded = false;
    };
    FocusState focusState(WindowId id, const AccessibleWindow& window, const ControlPath& path);
    // The deepest control under the point and the path to it; nullopt when
    // the window has no accessible frame.
    std::optional<std::pair<ControlPath, DesktopControl>>
    pick(WindowId id, const AccessibleWindow& window, QPoint point);
    void forget(WindowId id);

    // Moves the connections the library opened to programs of their own
    // (it opens them on GLib's default context, the window's) onto this
    // tree's context, so that no other thread handles their messages.
    void keepConnectionsHere();

private:
    void initialise();
    _AtspiAccessible* frameOf(WindowId id, const AccessibleWindow& window);
    _AtspiAccessible* findFrame(const AccessibleWindow& window);

    _GMainContext* m_context;
    bool m_initialised = false;
    QHash<WindowId, _AtspiAccessible*> m_frames;
};

} // namespace zenotra
