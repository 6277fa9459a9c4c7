/*
 * Draws a card layout at a chosen pixels-per-millimetre scale and forwards mouse and arrow-key
 * edits to CardDesigner, which owns the layout and the selection. Pointer positions are converted
 * to millimetres before they reach the designer. The designer's layoutChanged and selectionChanged
 * signals trigger repaints, so the only state the canvas keeps is the scale.
 */
#include "window/CardCanvas.h"

#include "printing/CardDesigner.h"
#include "printing/CardRenderer.h"
#include "printing/CardValues.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zenotra {

namespace {

// Side of the square resize handle, in pixels, so it keeps its size at any scale.
constexpr double kHandle = 6; // px

} // namespace

CardCanvas::CardCanvas(CardDesigner& designer, QWidget* parent)
    : QWidget(parent), m_designer(designer) {
    setObjectName(QStringLiteral("CardCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    connect(&designer, &CardDesigner::layoutChanged, this, qOverload<>(&QWidget::update));
    connect(&designer, &CardDesigner::selectionChanged, this, qOverload<>(&QWidget::update));
    setFixedSize(sizeHint());
}

void CardCanvas::setScale(double pixelsPerMm) {
    m_scale = pixelsPerMm;
    // The fixed size is reset with each new scale; otherwise the page would be clipped or padded.
    setFixedSize(sizeHint());
    update();
}

QSize CardCanvas::sizeHint() const {
    // Page millimetres times pixels per millimetre, rounded by toSize: 85.6 mm at 4 px/mm gives
    // 342 px.
    return (m_designer.layout().pageSize * m_scale).toSize();
}

void CardCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const CardLayout& layout = m_designer.layout();
    // The printable area and the bands, as guides.
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DashLine));
    const QRectF area(layout.margins.left(), layout.margins.top(), layout.printableWidth(),
                      layout.pageSize.height() - layout.margins.top() - layout.margins.bottom());
    p.drawRect(QRectF(toPixels(area.topLeft()), toPixels(area.bottomRight())));
    for (int b = 0; b < layout.bands.size(); ++b) {
        const double top = layout.bandTop(b) * m_scale;
        p.drawLine(QPointF(area.left() * m_scale, top), QPointF(area.right() * m_scale, top));
    }
    // Painted after the guides, so the items cover the dashed lines.
    CardRenderer(layout).paint(p, CardValues(), CardPage(), m_scale, true);
    const CardItemRef sel = m_designer.selection();
    if (!sel.isValid())
        return;
    // normalized() keeps the outline correct for an item rectangle with negative width or height.
    const QRectF r = layout.pageRect(sel.band, sel.item).normalized();
    const QRectF box(toPixels(r.topLeft()), toPixels(r.bottomRight()));
    p.setPen(QPen(QColor(0x1E, 0x6F, 0xD9), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(-1, -1, 1, 1));
    const QPointF corner = toPixels(layout.pageRect(sel.band, sel.item).bottomRight());
    p.fillRect(QRectF(corner - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle)),
               QColor(0x1E, 0x6F, 0xD9));
}

void CardCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_designer.press(toMm(event->position()));
}

void CardCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF mm = toMm(event->position());
    // Without the left button held, moving only switches the cursor to show when the pointer is
    // over the resize handle.
    if (event->buttons() & Qt::LeftButton)
        m_designer.drag(mm);
    else
        setCursor(m_designer.onResizeHandle(mm) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
}

void CardCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_designer.release();
}

void CardCanvas::keyPressEvent(QKeyEvent* event) {
    const double step = CardDesigner::kStep;
    switch (event->key()) {
    case Qt::Key_Left:
        m_designer.moveSelectionBy(-step, 0);
        break;
    case Qt::Key_Right:
        m_designer.moveSelectionBy(step, 0);
        break;
    case Qt::Key_Up:
        m_designer.moveSelectionBy(0, -step);
        break;
    case Qt::Key_Down:
        m_designer.moveSelectionBy(0, step);
        break;
    case Qt::Key_Delete:
        m_designer.removeSelection();
        break;
    default:
        // Other keys go to the base class, which leaves them unhandled here.
        QWidget::keyPressEvent(event);
    }
}

} // namespace zenotra
