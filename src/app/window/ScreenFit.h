#pragma once

#include <QMargins>
#include <QObject>

class QWidget;

namespace zenotra {

// Keeps every dialog the program opens within the free area of its screen,
// frame included: one larger than the screen is shrunk to it, one reaching past
// an edge is moved back. Installed on the application by WindowSession; the
// main window places itself (TFKimlikTara3::showPlaced).
class ScreenFit : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // `window` within the screen it stands on. `framed`: the window manager
    // has had its time to frame the window, and a frame it did not add is none;
    // otherwise a window without a frame is taken to get a usual one.
    static void fit(QWidget* window, bool framed);
    // The frame a window manager usually adds, for a window not framed yet.
    static QMargins assumedFrame() { return {4, 32, 4, 4}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zenotra
