/*
 * Paints one face of a card into an ARGB image at a given resolution, with callers working in
 * millimetres from the top-left corner. The constructor sizes the image, starts the painter and
 * clips it to a rounded outline. Each drawing call converts millimetres to pixels through px().
 * Text is laid out glyph by glyph from QRawFont advances, and its capital height is centred on the
 * given y. finish() must come last: it ends the painter and stamps the resolution on the image.
 */
#include "CardCanvas.h"

#include "SeededRandom.h"

#include <QGlyphRun>
#include <QPainterPath>

#include <cmath>

namespace zenotra {

namespace {
// Zone characters sit on a fixed 2.54 mm cell pitch with 2.4 mm tall capitals, so a 44-character
// line spans 111.76 mm.
constexpr double kZonePitchMm = 2.54;
constexpr double kZoneCapHeightMm = 2.4;

// A point is 1/72 inch, so 7 pt at 300 dpi is 29.17 px.
double pixelSizeForPoints(double points, int dpi) {
    return points * dpi / 72.0;
}

// Places each glyph at the running sum of the previous advances on y = 0, and writes the total
// advance in pixels to *width.
QGlyphRun layout(const QRawFont& font, const QString& text, double* width) {
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    double x = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    *width = x;
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}
} // namespace

// 85.6 mm at 300 dpi gives lround(1011.02) = 1011 px. The painter stays active until finish().
CardCanvas::CardCanvas(double widthMm, double heightMm, int dpi, double cornerRadiusMm)
    : m_widthMm(widthMm), m_heightMm(heightMm), m_dpi(dpi),
      m_image(int(std::lround(widthMm * dpi / 25.4)), int(std::lround(heightMm * dpi / 25.4)),
              QImage::Format_ARGB32_Premultiplied) {
    m_image.fill(Qt::transparent);
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, m_image.width(), m_image.height()), px(cornerRadiusMm),
                           px(cornerRadiusMm));
    // Clipping to the rounded outline keeps everything drawn later inside the corners, which stay
    // transparent from the fill above.
    m_painter.setClipPath(outline);
}

QRectF CardCanvas::toPx(const QRectF& mm) const {
    return QRectF(px(mm.x()), px(mm.y()), px(mm.width()), px(mm.height()));
}

void CardCanvas::fillSecurityGround(const QColor& ground, const QColor& lines,
                                    SeededRandom& random) {
    m_painter.fillRect(m_image.rect(), ground);
    QPen pen(lines);
    // The pen never drops below 1 px: 0.08 mm is only 0.94 px at 300 dpi.
    pen.setWidthF(std::max(1.0, px(0.08)));
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    // These three draws come in a fixed order from the shared stream, so reordering them changes
    // every card made from a given seed.
    const double amplitude = 1.2 + random.unit();
    const double period = 6 + random.unit() * 4;
    const double phase = random.unit() * 6.28;
    // Lines start every 1.6 mm from 2 mm above the top to 2 mm below the bottom, so the waves'
    // swing still covers both edges.
    for (double y0 = -2; y0 < m_heightMm + 2; y0 += 1.6) {
        QPainterPath wave;
        for (double x = 0; x <= m_widthMm + 0.5; x += 0.5) {
            // One full wave per period in mm, and each line's phase shifts by 0.35 per mm of y0,
            // so neighbouring lines are not parallel copies.
            const double y = y0 + amplitude * std::sin(x / period * 6.283 + phase + y0 * 0.35);
            // x starts at exactly 0, so the first sample starts the path and the rest extend it.
            if (x == 0)
                wave.moveTo(px(x), px(y));
            else
                wave.lineTo(px(x), px(y));
        }
        m_painter.drawPath(wave);
    }
}

void CardCanvas::fillRect(const QRectF& mm, const QColor& colour) {
    m_painter.fillRect(toPx(mm), colour);
}

void CardCanvas::drawLine(double x1, double y1, double x2, double y2, const QColor& colour,
                          double widthMm) {
    QPen pen(colour);
    // Same 1 px floor as the security lines.
    pen.setWidthF(std::max(1.0, px(widthMm)));
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
}

double CardCanvas::textWidthMm(DocgenFonts::Face face, double points, const QString& text) const {
    double width = 0;
    layout(DocgenFonts::font(face, pixelSizeForPoints(points, m_dpi)), text, &width);
    // Converts the pixel advance back to millimetres at the canvas resolution.
    return width * 25.4 / m_dpi;
}

const QColor CardCanvas::kLabelInk(60, 70, 100);
const QColor CardCanvas::kValueInk(15, 15, 25);

void CardCanvas::drawLabelled(const QString& label, const QString& value, double xMm, double yMm,
                              QStringList& shownWords, double valuePoints) {
    drawText(DocgenFonts::Face::Print, 4.2, label, xMm, yMm - 2.9, Align::Left, kLabelInk);
    drawText(DocgenFonts::Face::PrintBold, valuePoints, value, xMm, yMm, Align::Left, kValueInk);
    // Only the value's words are recorded, split on spaces with empty parts dropped, so an empty
    // value adds nothing.
    shownWords += value.split(u' ', Qt::SkipEmptyParts);
}

QRectF CardCanvas::drawText(DocgenFonts::Face face, double points, const QString& text, double xMm,
                            double yMm, Align align, const QColor& colour) {
    const QRawFont font = DocgenFonts::font(face, pixelSizeForPoints(points, m_dpi));
    double width = 0;
    QGlyphRun run = layout(font, text, &width);
    double left = px(xMm);
    if (align == Align::Centre)
        left -= width / 2;
    else if (align == Align::Right)
        left -= width;
    const double cap = font.capHeight();
    // The baseline sits half a capital height below yMm. At 300 dpi with yMm 10 and a 20 px
    // capital height, the baseline is 128.11 px and the returned box runs from 9.15 mm to 10.85
    // mm.
    const double baseline = px(yMm) + cap / 2;
    m_painter.setPen(colour);
    m_painter.drawGlyphRun(QPointF(left, baseline), run);
    const double k = 25.4 / m_dpi;
    return QRectF(left * k, (baseline - cap) * k, width * k, cap * k);
}

QRectF CardCanvas::drawFitted(DocgenFonts::Face face, double points, const QString& text,
                              double xMm, double yMm, double maxWidthMm, const QColor& colour) {
    // The size shrinks in 0.25 pt steps and stops once it is 4 pt or less, so at that floor the
    // text may still be wider than maxWidthMm.
    while (points > 4 && textWidthMm(face, points, text) > maxWidthMm)
        points -= 0.25;
    return drawText(face, points, text, xMm, yMm, Align::Centre, colour);
}

QRectF CardCanvas::drawZoneLine(const QString& line, double leftMm, double yMm) {
    // Size the face by its capitals, then centre every character in its own cell so
    // the pitch is exact whatever the face's advance.
    QRawFont font = DocgenFonts::font(DocgenFonts::Zone, 100);
    // Scales the face so its capitals measure px(2.4 mm), 28.35 px at 300 dpi. If the capital
    // height at 100 px were 70, the size used would be 40.5 px.
    font = DocgenFonts::font(DocgenFonts::Zone, 100 * px(kZoneCapHeightMm) / font.capHeight());
    m_painter.setPen(QColor(10, 10, 10));
    const double baseline = px(yMm) + font.capHeight() / 2;
    for (int i = 0; i < line.size(); ++i) {
        double width = 0;
        QGlyphRun run = layout(font, line.mid(i, 1), &width);
        // Cell i is centred at leftMm + (i + 0.5) × 2.54 mm, and each glyph is centred in its cell
        // by its own advance.
        const double cellCentre = px(leftMm + (i + 0.5) * kZonePitchMm);
        m_painter.drawGlyphRun(QPointF(cellCentre - width / 2, baseline), run);
    }
    return QRectF(leftMm, yMm - kZoneCapHeightMm / 2, line.size() * kZonePitchMm, kZoneCapHeightMm);
}

QRectF CardCanvas::toUnits(const QRectF& mm) {
    // 150 units per inch, so 25.4 mm becomes 150.
    const double k = 150.0 / 25.4;
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

void CardCanvas::drawPortrait(const QRectF& mm, const QColor& ground) {
    const QRectF r = toPx(mm);
    m_painter.fillRect(r, ground);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor(150, 150, 155));
    const double w = r.width();
    const double h = r.height();
    m_painter.drawEllipse(QRectF(r.x() + w * 0.3, r.y() + h * 0.16, w * 0.4, h * 0.42));
    QPainterPath shoulders;
    shoulders.moveTo(r.x() + w * 0.08, r.bottom());
    shoulders.cubicTo(r.x() + w * 0.1, r.y() + h * 0.62, r.x() + w * 0.9, r.y() + h * 0.62,
                      r.x() + w * 0.92, r.bottom());
    shoulders.closeSubpath();
    m_painter.drawPath(shoulders);
    // The brush is reset so later paths drawn with this painter are not filled grey.
    m_painter.setBrush(Qt::NoBrush);
}

QImage CardCanvas::finish() {
    m_painter.end();
    // At 300 dpi this stores 11811 dots per metre.
    m_image.setDotsPerMeterX(int(std::lround(m_dpi / 0.0254)));
    m_image.setDotsPerMeterY(int(std::lround(m_dpi / 0.0254)));
    return m_image;
}

} // namespace zenotra
