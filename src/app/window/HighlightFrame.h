#pragma once

#include <QPointer>
#include <QWidget>

namespace zenotra {

// A frame drawn round another widget of the same window (the field box a page
// area is dragged over). It lies on top of everything, lets the mouse through
// and follows nothing by itself: show it with frame().
class HighlightFrame : public QWidget {
    Q_OBJECT
public:
    explicit HighlightFrame(QWidget* window);

    // Frames `target` (a widget of this frame's window); null hides the frame.
    void frame(QWidget* target);
    QWidget* target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_target;
};

} // namespace zenotra
