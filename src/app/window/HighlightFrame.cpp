/*
 * Draws a border in the highlight colour round a target widget. It does this by placing itself, a
 * child of the window, over the target's rectangle widened by the pen width on every side.
 */
#include "window/HighlightFrame.h"

#include <QPainter>
#include <QPen>

namespace zenotra {

namespace {

constexpr int kWidth = 3;

} // namespace

HighlightFrame::HighlightFrame(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("HighlightFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void HighlightFrame::frame(QWidget* target) {
    m_target = target;
    if (!target || !target->isVisible()) {
        hide();
        return;
    }
    // The target's top-left corner is mapped into this frame's parent, so the target must lie
    // inside that parent. The rectangle then grows by kWidth on each side; for example, a 100x20
    // box becomes 106x26.
    const QRect inWindow(target->mapTo(parentWidget(), QPoint(0, 0)), target->size());
    setGeometry(inWindow.adjusted(-kWidth, -kWidth, kWidth, kWidth));
    raise();
    show();
    update();
}

void HighlightFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(palette().color(QPalette::Highlight), kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Insetting by half the pen width keeps the 3-pixel stroke wholly inside the widget, so the
    // stroke covers exactly the margin added round the target.
    const qreal half = kWidth / 2.0;
    p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

} // namespace zenotra
