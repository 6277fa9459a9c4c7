#pragma once

#include "DocgenFonts.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QStringList>

namespace zenotra {

class SeededRandom;

// A document face drawn at a resolution, addressed in millimetres from its
// top-left corner. Text is placed by the centre of its capital height, which is
// where a recogniser's word box of capitals is centred.
class CardCanvas {
public:
    CardCanvas(double widthMm, double heightMm, int dpi, double cornerRadiusMm);

    enum class Align { Left, Centre, Right };

    double px(double mm) const { return mm * m_dpi / 25.4; }
    double widthMm() const { return m_widthMm; }
    double heightMm() const { return m_heightMm; }
    QPainter& painter() { return m_painter; }

    // Pastel ground with fine wavy security lines, all well lighter than print.
    void fillSecurityGround(const QColor& ground, const QColor& lines, SeededRandom& random);
    void fillRect(const QRectF& mm, const QColor& colour);
    void drawLine(double x1, double y1, double x2, double y2, const QColor& colour, double widthMm);

    double textWidthMm(DocgenFonts::Face face, double points, const QString& text) const;
    // Draws the text with its capital height centred on yMm; the anchor x is the left
    // edge, the centre or the right edge. Returns the box of the capitals, in mm.
    QRectF drawText(DocgenFonts::Face face, double points, const QString& text, double xMm,
                    double yMm, Align align, const QColor& colour = QColor(20, 20, 30));
    // A field as the ICAO cards print it: a small label 2.9 mm above its value,
    // both left-aligned at xMm, the value's capitals centred on yMm. The value's
    // words are added to `shownWords`.
    void drawLabelled(const QString& label, const QString& value, double xMm, double yMm,
                      QStringList& shownWords, double valuePoints = 7);
    static const QColor kLabelInk;
    static const QColor kValueInk;
    // As drawText, centred, with the size reduced until the text fits maxWidthMm.
    QRectF drawFitted(DocgenFonts::Face face, double points, const QString& text, double xMm,
                      double yMm, double maxWidthMm, const QColor& colour = QColor(20, 20, 30));
    // One zone line in OCR-B on the fixed 2.54 mm pitch, first cell at leftMm; returns
    // the box of its cells (pitch times length, capital height), in mm.
    QRectF drawZoneLine(const QString& line, double leftMm, double yMm);
    // Millimetres to 1/150 inch.
    static QRectF toUnits(const QRectF& mm);
    // A neutral portrait placeholder: plain ground with a grey head-and-shoulders shape.
    void drawPortrait(const QRectF& mm, const QColor& ground);

    // Ends painting and hands over the image (transparent outside the rounded corners).
    QImage finish();

private:
    QRectF toPx(const QRectF& mm) const;

    double m_widthMm;
    double m_heightMm;
    int m_dpi;
    QImage m_image;
    QPainter m_painter;
};

} // namespace zenotra
