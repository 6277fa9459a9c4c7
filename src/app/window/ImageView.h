#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QRect>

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
    // Scales the whole image into the visible area; it stays fitted when the view
    // is resized, until the clerk zooms.
    void fitToView();
    bool isFitted() const { return m_fitted; }
    double zoom() const;

    // Normalised, inside the image; null when nothing is selected.
    QRect selection() const { return m_selection; }
    void clearSelection();

signals:
    void selectionChanged(const QRect& selection);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect imageRect(QPointF from, QPointF to) const;
    void showSelection(const QRect& rect);

    QGraphicsPixmapItem* m_pixmap;
    QGraphicsRectItem* m_band;
    QImage m_image;
    bool m_fitted = true;
    bool m_selecting = false;
    QPointF m_anchor;
    QRect m_selection;
};

} // namespace zenotra
