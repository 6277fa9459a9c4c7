#include "window/ScreenFit.h"

#include "window/TFKimlikTara3.h"

#include "settings/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zenotra {

void ScreenFit::fit(QWidget* window, bool framed) {
    const QRect inner = window->geometry();
    // The screen it stands on (a window's own screen follows its moves late).
    QScreen* screen = QGuiApplication::screenAt(inner.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect outer = window->frameGeometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (frame.isNull() && window->windowHandle())
        frame = window->windowHandle()->frameMargins();
    // Not framed yet (the window manager frames a window once it is mapped): a
    // usual title bar is assumed.
    if (frame.isNull() && !framed)
        frame = assumedFrame();
    const QRect fitted = WindowPlacement::fitted(inner, true, screen->availableGeometry(), frame);
    if (fitted != inner)
        window->setGeometry(fitted);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Dialog || type == Qt::Window) &&
            !qobject_cast<TFKimlikTara3*>(widget))
            // After the dialog's own show handling, which centres it on its parent.
            QMetaObject::invokeMethod(
                widget, [widget] { fit(widget, false); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zenotra
