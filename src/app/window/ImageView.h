#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QRect>

#include <functional>

class QGraphicsPixmapItem;
class QGraphicsRectItem;

namespace zenotra {

// A document image: fitted to the visible area, zoomed with the wheel, and a
// rectangle selected with the left mouse button, in image pixels.
class ImageView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    bool hasImage() const;
    // Drawn in the middle of the view while it holds no image.
    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }
    // Scales the whole image into the visible area; it stays fitted when the view
    // is resized, until the clerk zooms.
    void fitToView();
    bool isFitted() const { return m_fitted; }
    double zoom() const;

    // Normalised, inside the image; null when nothing is selected.
    QRect selection() const { return m_selection; }
    void clearSelection();

    // Asked at each button press before anything else: true when the press
    // starts a drag of the selection, whose moves and release then arrive as
    // dragMoved and dragReleased (the view keeps the mouse until the release,
    // over other windows too).
    void setDragStarter(std::function<bool(Qt::MouseButton)> starter) {
        m_dragStarter = std::move(starter);
    }
    bool isDragging() const { return m_dragging; }

signals:
    void selectionChanged(const QRect& selection);
    void dragMoved(QPoint screenPoint);
    void dragReleased(QPoint screenPoint);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    QRect imageRect(QPointF from, QPointF to) const;
    void showSelection(const QRect& rect);

    QGraphicsPixmapItem* m_pixmap;
    QGraphicsRectItem* m_band;
    QImage m_image;
    bool m_fitted = true;
    bool m_selecting = false;
    bool m_dragging = false;
    std::function<bool(Qt::MouseButton)> m_dragStarter;
    QPointF m_anchor;
    QRect m_selection;
    QString m_emptyText;
};

} // namespace zenotra
