/*
 * Shows one image in a graphics scene that holds a pixmap item and a translucent rectangle item
 * drawn above it. The view keeps the image fitted to the viewport until a wheel zoom, and turns
 * left-button drags into a selection in image pixel coordinates. Each press is offered first to
 * the drag starter callback. Once it accepts, moves and releases are reported as screen points and
 * the selection is left alone. setImage resets the scene rectangle, clears the selection and
 * refits, so a previous selection ends with a null selectionChanged.
 */
#include "window/ImageView.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <cmath>

namespace zenotra {

ImageView::ImageView(QWidget* parent)
    : QGraphicsView(parent), m_pixmap(new QGraphicsPixmapItem), m_band(new QGraphicsRectItem) {
    auto* scene = new QGraphicsScene(this);
    scene->addItem(m_pixmap);
    scene->addItem(m_band);
    m_pixmap->setTransformationMode(Qt::SmoothTransformation);
    // Width 0 on a cosmetic pen keeps the dashed outline one screen pixel wide at every zoom.
    QPen pen(QColor(0, 120, 215), 0, Qt::DashLine);
    pen.setCosmetic(true);
    m_band->setPen(pen);
    m_band->setBrush(QColor(0, 120, 215, 40));
    // Z value 1 draws the band above the pixmap, which stays at the default 0.
    m_band->setZValue(1);
    m_band->hide();
    setScene(scene);
    setBackgroundBrush(palette().window());
    setAlignment(Qt::AlignCenter);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setMinimumSize(120, 90);
}

void ImageView::setImage(const QImage& image) {
    m_image = image;
    m_pixmap->setPixmap(QPixmap::fromImage(image));
    // The scene rectangle starts at the origin with the image's size, so scene coordinates are
    // image pixels; imageRect depends on this.
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
    clearSelection();
    fitToView();
}

bool ImageView::hasImage() const {
    return !m_image.isNull();
}

void ImageView::setEmptyText(const QString& text) {
    if (m_emptyText == text)
        return;
    m_emptyText = text;
    viewport()->update();
}

void ImageView::drawForeground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawForeground(painter, rect);
    if (!m_image.isNull() || m_emptyText.isEmpty())
        return;
    painter->save();
    // Drawing in viewport pixels rather than scene units keeps the text's size and place
    // independent of the zoom.
    painter->resetTransform();
    painter->setPen(palette().color(QPalette::WindowText));
    painter->drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                      m_emptyText);
    painter->restore();
}

void ImageView::fitToView() {
    m_fitted = true;
    // fitInView then starts from the identity transform; with no image the view stays at scale 1
    // but still counts as fitted.
    resetTransform();
    if (!m_image.isNull())
        fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
}

double ImageView::zoom() const {
    // Scaling here is always uniform, so the horizontal factor stands for the zoom.
    return transform().m11();
}

void ImageView::clearSelection() {
    // Returns early when nothing is selected or shown, so setImage on an unselected view emits no
    // signal.
    if (m_selection.isNull() && !m_band->isVisible())
        return;
    m_selection = QRect();
    m_band->hide();
    emit selectionChanged(m_selection);
}

void ImageView::wheelEvent(QWheelEvent* event) {
    if (m_image.isNull())
        return;
    // One wheel notch is 120 units: one notch forward gives a factor of 1.25, one back gives 0.8,
    // and a touchpad's half notch gives the square root of 1.25.
    const double steps = event->angleDelta().y() / 120.0;
    const double factor = std::pow(1.25, steps);
    const double next = zoom() * factor;
    // A step that would leave the range is dropped whole rather than clamped: at zoom 14, one
    // notch would give 17.5, so nothing happens.
    if (next < 0.02 || next > 16)
        return;
    m_fitted = false;
    scale(factor, factor);
    event->accept();
}

QRect ImageView::imageRect(QPointF from, QPointF to) const {
    // Floor and ceil take every pixel the drag touched, and the -1 matches QRect's inclusive right
    // and bottom edges: from (10.4, 5.7) to (3.2, 20.1) gives pixels 3..10 by 5..20, QRect(3, 5,
    // 8, 16), which is then clipped to the image.
    const QRectF raw = QRectF(from, to).normalized();
    const QRect whole(QPoint(0, 0), m_image.size());
    return QRect(QPoint(int(std::floor(raw.left())), int(std::floor(raw.top()))),
                 QPoint(int(std::ceil(raw.right())) - 1, int(std::ceil(raw.bottom())) - 1))
        .intersected(whole);
}

void ImageView::showSelection(const QRect& rect) {
    m_band->setRect(QRectF(rect));
    m_band->setVisible(!rect.isEmpty());
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    // The starter is only asked when no drag or selection is under way; an accepted press skips
    // both the selection and the base handler.
    if (!m_dragging && !m_selecting && m_dragStarter && m_dragStarter(event->button())) {
        m_dragging = true;
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || m_image.isNull())
        return QGraphicsView::mousePressEvent(event);
    m_selecting = true;
    m_anchor = mapToScene(event->position().toPoint());
    // A new press hides the old band, but m_selection keeps its old value until the release.
    showSelection(QRect());
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        emit dragMoved(event->globalPosition().toPoint());
        return;
    }
    if (!m_selecting)
        return QGraphicsView::mouseMoveEvent(event);
    // Only the band follows the mouse; m_selection and the signal wait for the release.
    showSelection(imageRect(m_anchor, mapToScene(event->position().toPoint())));
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    // Any button's release ends the drag, not only the one that started it.
    if (m_dragging) {
        m_dragging = false;
        emit dragReleased(event->globalPosition().toPoint());
        return;
    }
    if (!m_selecting || event->button() != Qt::LeftButton)
        return QGraphicsView::mouseReleaseEvent(event);
    m_selecting = false;
    const QRect rect = imageRect(m_anchor, mapToScene(event->position().toPoint()));
    // A click without a drag drops the selection.
    m_selection = rect.width() > 1 && rect.height() > 1 ? rect : QRect();
    showSelection(m_selection);
    emit selectionChanged(m_selection);
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // Resizes refit only in fitted mode; after a wheel zoom the scale is kept.
    if (m_fitted)
        fitToView();
}

} // namespace zenotra
