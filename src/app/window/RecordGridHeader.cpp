/*
 * Paints each column heading of a horizontal header with a small drop-down button inset at its
 * right edge, and reports left presses on that button as filterButtonClicked instead of a section
 * click. buttonIn is the one place the button's square is computed, so painting, hit-testing and
 * the width a heading asks for all agree. The set given to setFiltered only changes how a button
 * is drawn.
 */
#include "window/RecordGridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace zenotra {

namespace {

constexpr int kButton = 14;

} // namespace

RecordGridHeader::RecordGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

void RecordGridHeader::setFiltered(const QSet<int>& sections) {
    m_filtered = sections;
    viewport()->update();
}

// Example: a section spanning x 100 to 199 at height 24 gives a 14-pixel square at x 183, y 5,
// leaving 3 pixels to the right edge.
QRect RecordGridHeader::buttonIn(const QRect& sectionRect) const {
    return QRect(sectionRect.right() - kButton - 2, sectionRect.center().y() - kButton / 2 + 1,
                 kButton, kButton);
}

QRect RecordGridHeader::buttonRect(int section) const {
    const int x = sectionViewportPosition(section);
    return buttonIn(QRect(x, 0, sectionSize(section), height()));
}

QSize RecordGridHeader::sectionSizeFromContents(int section) const {
    QSize size = QHeaderView::sectionSizeFromContents(section);
    // The 18 extra pixels match the strip that paintSection clips off and repaints, so a fitted
    // column keeps its text clear of the button.
    size.rwidth() += kButton + 4;
    return size;
}

void RecordGridHeader::paintSection(QPainter* painter, const QRect& rect, int section) const {
    painter->save();
    // The heading text keeps clear of the button.
    painter->setClipRect(rect.adjusted(0, 0, -(kButton + 3), 0));
    QHeaderView::paintSection(painter, rect, section);
    painter->restore();
    if (!rect.isValid())
        return;
    painter->save();
    QStyleOptionHeader background;
    initStyleOption(&background);
    // Repaints the header background over the strip the clip left out, so the button sits on a
    // plain section face.
    background.rect = QRect(rect.right() - kButton - 3, rect.top(), kButton + 4, rect.height());
    background.section = section;
    style()->drawControl(QStyle::CE_HeaderSection, &background, painter, this);
    const QRect button = buttonIn(rect);
    const bool filtered = m_filtered.contains(section);
    if (filtered) {
        painter->setPen(palette().color(QPalette::Highlight));
        painter->setBrush(palette().color(QPalette::Highlight).lighter(170));
        painter->drawRect(button.adjusted(0, 0, -1, -1));
    }
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = button.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    painter->restore();
}

void RecordGridHeader::mousePressEvent(QMouseEvent* event) {
    const int section = logicalIndexAt(event->position().toPoint());
    // Any other press, including a left press on the heading text, goes to QHeaderView for the
    // usual section handling.
    if (event->button() == Qt::LeftButton && section >= 0 &&
        buttonRect(section).contains(event->position().toPoint())) {
        emit filterButtonClicked(section);
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

} // namespace zenotra
