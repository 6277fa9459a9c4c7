/*
 * Paints a CardLayout onto any QPainter by turning each item's millimetre rectangle into device
 * units with one dots-per-millimetre factor. paint walks the bands and their items in order, gets
 * each item's place from CardLayout::pageRect and dispatches on its kind to ItemPainter.
 * ItemPainter holds the painter and that factor and draws fills, frames, single-line text that
 * first shrinks and then elides, and pictures. expand fills the bracketed names of text items from
 * CardPage and CardValues. Painter state is saved before the page and restored after it.
 */
#include "printing/CardRenderer.h"

#include "printing/CardValues.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace zenotra {

namespace {

// Text keeps this much room from the sides of its box.
constexpr double kTextInset = 0.5; // mm
// A text too wide for its box is set smaller down to this share of its size,
// then cut with an ellipsis.
constexpr double kSmallestShrink = 0.6;
// Pictures are scaled for the device, but never finer than this, which keeps
// files and print jobs small.
constexpr double kPictureDotsPerMm = 300 / 25.4;

const QColor kInk(Qt::black);
const QColor kDesignGuide(0x90, 0x90, 0x90);

// Lives for one paint call and only refers to the caller's painter.
class ItemPainter {
public:
    ItemPainter(QPainter& p, double dpm) : m_p(p), m_dpm(dpm) {}

    // Each coordinate is scaled alike: at 10 dots per mm an item at x = 5 mm starts at device x =
    // 50.
    QRectF device(const QRectF& mm) const {
        return QRectF(mm.x() * m_dpm, mm.y() * m_dpm, mm.width() * m_dpm, mm.height() * m_dpm);
    }

    QPen pen(double widthMm, const QColor& colour = kInk) const {
        QPen pen(colour);
        // At 96 dpi (3.78 dots per mm) a 0.1 mm line would be 0.38 units wide, so it is raised to
        // 1 and stays visible; the flat cap keeps line ends on the rectangle's edges.
        pen.setWidthF(std::max(widthMm * m_dpm, 1.0));
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }

    QFont font(const CardItem& item, double scale = 1) const {
        QFont f(item.fontFamily);
        f.setBold(item.bold);
        f.setItalic(item.italic);
        // Points are taken at the device's resolution; the page may be drawn at
        // another scale (the designer's zoom, an image's dots).
        const double deviceDpm = m_p.device() ? m_p.device()->logicalDpiY() / 25.4 : m_dpm;
        // The size is corrected by the ratio of drawing scale to device scale: a designer zoomed
        // to 7.56 dots per mm on a 3.78 dots-per-mm screen turns a 10 pt item into a 20 pt font,
        // which covers the same millimetres as on paper.
        f.setPointSizeF(item.fontSize * scale * m_dpm / deviceDpm);
        // Metrics must not snap to whole device pixels at screen resolution, or
        // the preview and the paper would set lines apart.
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }

    void background(const CardItem& item, const QRectF& r) {
        if (item.fill.isValid())
            m_p.fillRect(r, item.fill);
    }

    void frame(const CardItem& item, const QRectF& r) {
        switch (item.frame) {
        case CardItem::Frame::None:
            return;
        case CardItem::Frame::Bottom:
            m_p.setPen(pen(item.lineWidth));
            m_p.drawLine(r.bottomLeft(), r.bottomRight());
            return;
        case CardItem::Frame::Box:
            m_p.setPen(pen(item.lineWidth));
            m_p.setBrush(Qt::NoBrush);
            m_p.drawRect(r);
            return;
        }
    }

    void text(const CardItem& item, const QRectF& r, const QString& text) {
        // Only the sides are inset; vertical placement comes from centring in drawText.
        const QRectF inner = r.adjusted(kTextInset * m_dpm, 0, -kTextInset * m_dpm, 0);
        QFont f = font(item);
        QFontMetricsF metrics(f, m_p.device());
        const double wide = metrics.horizontalAdvance(text);
        QString shown = text;
        // A box of zero or negative inner width skips shrinking and gets the text at full size.
        if (wide > inner.width() && inner.width() > 0) {
            // Glyph widths do not shrink quite in step with the size.
            const double scale = std::max(kSmallestShrink, 0.97 * inner.width() / wide);
            // With a 40-unit box and a 50-unit text the scale is 0.97 × 0.8 = 0.776; with a
            // 100-unit text 0.388 is raised to the 0.6 floor.
            f = font(item, scale);
            metrics = QFontMetricsF(f, m_p.device());
            // The shrunk text is measured again and cut only if it still overflows.
            if (metrics.horizontalAdvance(text) > inner.width())
                shown = metrics.elidedText(text, Qt::ElideRight, inner.width());
        }
        m_p.setFont(f);
        m_p.setPen(kInk);
        // The item's horizontal alignment is kept, the vertical one is always centred, and the
        // text never wraps.
        m_p.drawText(inner, int(item.alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    }

    void picture(const QImage& image, const QRectF& r) {
        if (image.isNull() || r.isEmpty())
            return;
        // The picture keeps its aspect ratio, is centred across the box and sits at its top: a
        // 400×300 image in a 40×40 box fills 40×30.
        const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        const QRectF target(r.x() + (r.width() - fitted.width()) / 2, r.y(), fitted.width(),
                            fitted.height());
        // Scaled once to the dots the page needs, not the scan's own.
        const double dots = std::min(m_dpm, kPictureDotsPerMm) / m_dpm;
        const QSize wanted = (fitted * dots).toSize().expandedTo(QSize(1, 1));
        // Only shrinks; a scan smaller than needed is drawn as it is and drawImage stretches it
        // smoothly.
        const QImage scaled =
            wanted.width() < image.width()
                ? image.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : image;
        m_p.setRenderHint(QPainter::SmoothPixmapTransform);
        m_p.drawImage(target, scaled);
    }

    // Shows a crossed grey box captioned with the bracketed column name, at 10 pt and centred
    // whatever the item's own settings.
    void designPicture(const CardItem& item, const QRectF& r) {
        m_p.setPen(pen(0.2, kDesignGuide));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(r);
        m_p.drawLine(r.topLeft(), r.bottomRight());
        m_p.drawLine(r.bottomLeft(), r.topRight());
        CardItem caption = item;
        caption.fontSize = 10;
        caption.alignment = Qt::AlignHCenter;
        text(caption, r, QStringLiteral("[%1]").arg(item.field));
    }

private:
    QPainter& m_p;
    double m_dpm;
};

} // namespace

double CardRenderer::dotsPerMm(const QPaintDevice& device) {
    // Horizontal resolution only; fonts are sized from the device's vertical one.
    return device.logicalDpiX() / 25.4;
}

QString CardRenderer::expand(const QString& text, const CardValues& values, const CardPage& page) {
    // Matches one bracket pair with no bracket inside, so "[[A]]" expands only its inner "[A]" and
    // keeps the outer brackets.
    static const QRegularExpression name(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    QString out;
    qsizetype from = 0;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        const QString n = m.captured(1);
        // The page names come before columns, so a column called Tarih, Saat or Sayfa is never
        // printed through a text item.
        if (n == QLatin1String("Tarih"))
            out += page.date;
        else if (n == QLatin1String("Saat"))
            out += page.time;
        else if (n == QLatin1String("Sayfa"))
            out += QString::number(page.number);
        else if (values.has(n))
            out += values.text(n);
        else
            out += m.captured(0);
        from = m.capturedEnd();
    }
    // Adds the text after the last match, or the whole text when nothing matched.
    return out + text.mid(from);
}

void CardRenderer::paint(QPainter& painter, const CardValues& values, const CardPage& page,
                         double dotsPerMm, bool design) const {
    // Keeps the caller's pen, brush, font and hints unchanged once the page is done.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ItemPainter ip(painter, dotsPerMm);
    for (int b = 0; b < m_layout.bands.size(); ++b) {
        const QList<CardItem>& items = m_layout.bands.at(b).items;
        for (int i = 0; i < items.size(); ++i) {
            const CardItem& item = items.at(i);
            const QRectF r = ip.device(m_layout.pageRect(b, i));
            switch (item.kind) {
            case CardItem::Kind::Text:
                ip.background(item, r);
                // Design mode shows the text as typed, brackets included.
                ip.text(item, r, design ? item.text : expand(item.text, values, page));
                ip.frame(item, r);
                break;
            case CardItem::Kind::Field:
                ip.background(item, r);
                ip.text(item, r,
                        design ? QStringLiteral("[%1]").arg(item.field) : values.text(item.field));
                ip.frame(item, r);
                break;
            case CardItem::Kind::Picture:
                if (design)
                    ip.designPicture(item, r);
                else
                    ip.picture(values.picture(item.field), r);
                // The frame is drawn last so it lies over the fill, text and picture.
                ip.frame(item, r);
                break;
            case CardItem::Kind::Line:
                painter.setPen(ip.pen(item.lineWidth));
                // Runs from the rectangle's top-left to its bottom-right corner, so a rectangle of
                // zero height gives a horizontal line.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case CardItem::Kind::Rectangle:
                // Rectangles draw their own outline at lineWidth and take no frame setting.
                ip.background(item, r);
                painter.setPen(ip.pen(item.lineWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
                break;
            }
        }
    }
    painter.restore();
}

} // namespace zenotra
