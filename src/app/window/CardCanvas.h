#pragma once

#include <QWidget>

namespace zenotra {

class CardDesigner;

// The designer's page: paints the layout through the card renderer with the
// selection on top, and passes mouse and keys to the designer in millimetres.
class CardCanvas : public QWidget {
    Q_OBJECT
public:
    CardCanvas(CardDesigner& designer, QWidget* parent = nullptr);

    // Screen pixels to the millimetre.
    double scale() const { return m_scale; }
    void setScale(double pixelsPerMm);
    QPointF toMm(const QPointF& pixels) const { return pixels / m_scale; }
    QPointF toPixels(const QPointF& mm) const { return mm * m_scale; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CardDesigner& m_designer;
    double m_scale = 3.5;
};

} // namespace zenotra
