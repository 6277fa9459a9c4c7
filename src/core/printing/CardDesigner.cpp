/*
 * Holds a card layout being edited, the current selection and an undo stack. Each edit copies the
 * whole layout, applies the change, then pushes a Change that holds both copies. Undo and redo go
 * back through restore(), which swaps in a layout and selection and emits the signals. Mouse drags
 * change the layout live and emit layoutChanged on each step. Only release() pushes an undo step,
 * covering the whole drag, using the layout copied at press().
 */
#include "printing/CardDesigner.h"

#include "printing/CardLayoutFile.h"

#include <QUndoCommand>

#include <cmath>

namespace zenotra {

// One undoable step: the whole layout and the selection before and after.
class CardDesigner::Change : public QUndoCommand {
public:
    // The command must be built after the change is applied, because m_after and m_selAfter are
    // read from the designer's current state.
    Change(CardDesigner& designer, const QString& text, CardLayout before, CardItemRef selBefore)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)),
          m_after(designer.m_layout), m_selBefore(selBefore), m_selAfter(designer.m_selection) {}
    // Both directions swap in a whole layout, so one command covers any edit, however many items
    // it touched.
    void undo() override { m_designer.restore(m_before, m_selBefore); }
    void redo() override { m_designer.restore(m_after, m_selAfter); }

private:
    CardDesigner& m_designer;
    CardLayout m_before;
    CardLayout m_after;
    CardItemRef m_selBefore;
    CardItemRef m_selAfter;
};

namespace {

// Lines have no area of their own to hit, so they are widened by this much on each side.
constexpr double kLineReach = 1.0;   // mm either side of a line
constexpr double kHandleReach = 1.5; // mm around the resize handle

// normalized() turns a line drawn up or to the left into a rectangle with positive size before it
// is tested.
QRectF reachOf(const CardItem& item, const QRectF& pageRect) {
    if (item.kind == CardItem::Kind::Line)
        return pageRect.normalized().adjusted(-kLineReach, -kLineReach, kLineReach, kLineReach);
    return pageRect.normalized();
}

} // namespace

// For example, 10.26 mm becomes 20.52 steps, which rounds to 21 and gives 10.5 mm.
double CardDesigner::snap(double mm) {
    return std::round(mm / kStep) * kStep;
}

CardDesigner::CardDesigner(CardLayout layout, QString filePath, QObject* parent)
    : QObject(parent), m_layout(std::move(layout)), m_filePath(std::move(filePath)) {}

CardDesigner::~CardDesigner() = default;

// Negative indices are excluded by isValid(). The pointer leads into m_layout itself, so writing
// through it changes the layout directly.
CardItem* CardDesigner::item(CardItemRef ref) {
    if (!ref.isValid() || ref.band >= m_layout.bands.size() ||
        ref.item >= m_layout.bands.at(ref.band).items.size())
        return nullptr;
    return &m_layout.bands[ref.band].items[ref.item];
}

const CardItem* CardDesigner::selectedItem() const {
    // The const_cast only reuses the lookup; callers get a const pointer.
    return const_cast<CardDesigner*>(this)->item(m_selection);
}

void CardDesigner::select(CardItemRef ref) {
    // A ref that names no item becomes the empty selection, and the signal fires only when the
    // selection really changes.
    if (!item(ref))
        ref = CardItemRef();
    if (ref == m_selection)
        return;
    m_selection = ref;
    emit selectionChanged();
}

CardItemRef CardDesigner::itemAt(QPointF pageMm) const {
    // Later items are painted over earlier ones, so they are found first.
    for (int b = int(m_layout.bands.size()) - 1; b >= 0; --b) {
        const QList<CardItem>& items = m_layout.bands.at(b).items;
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            // Boxes are tested in page millimetres through pageRect, so each band's offset on the
            // page counts.
            if (reachOf(items.at(i), m_layout.pageRect(b, i)).contains(pageMm))
                return CardItemRef{b, i};
        }
    }
    return CardItemRef();
}

bool CardDesigner::onResizeHandle(QPointF pageMm) const {
    if (!selectedItem())
        return false;
    // The corner is taken in page millimetres, matching the press point.
    const QPointF corner = m_layout.pageRect(m_selection.band, m_selection.item).bottomRight();
    return std::abs(corner.x() - pageMm.x()) <= kHandleReach &&
           std::abs(corner.y() - pageMm.y()) <= kHandleReach;
}

void CardDesigner::press(QPointF pageMm) {
    // The handle is tested against the old selection before any reselect. Pressing the handle
    // therefore keeps the selection even when another item lies under the point.
    const bool resize = onResizeHandle(pageMm);
    if (!resize)
        select(itemAt(pageMm));
    if (const CardItem* selected = selectedItem())
        m_grab = Grab{m_selection, pageMm, selected->box, resize, m_layout};
    else
        m_grab.reset();
}

void CardDesigner::drag(QPointF pageMm) {
    if (!m_grab)
        return;
    CardItem* grabbed = item(m_grab->ref);
    if (!grabbed)
        return;
    // The offset from the press point is applied to the box as it was at the press. Snapping
    // therefore works on absolute positions, and rounding never builds up over many moves.
    const QPointF d = pageMm - m_grab->start;
    QRectF box = m_grab->box;
    if (m_grab->resize) {
        const double right = snap(box.right() + d.x());
        const double bottom = snap(box.bottom() + d.y());
        // A line may run any way; a box keeps at least one grid step.
        if (grabbed->kind == CardItem::Kind::Line) {
            box.setRight(right);
            box.setBottom(bottom);
        } else {
            // For example, with the left edge at 10 and the right edge dragged to 9, the right
            // edge becomes max(9, 10.5) = 10.5.
            box.setRight(std::max(right, box.left() + kStep));
            box.setBottom(std::max(bottom, box.top() + kStep));
        }
    } else {
        box.moveTopLeft(QPointF(snap(box.x() + d.x()), snap(box.y() + d.y())));
    }
    // No signal fires when snapping leaves the box where it already was.
    if (box == grabbed->box)
        return;
    grabbed->box = box;
    emit layoutChanged();
}

void CardDesigner::release() {
    if (!m_grab)
        return;
    // The grab is copied and cleared before the push. A click or a drag that ends where it began
    // pushes no undo step.
    const Grab grab = *m_grab;
    m_grab.reset();
    if (grab.before == m_layout)
        return;
    push(grab.resize ? QStringLiteral("Boyutlandır") : QStringLiteral("Taşı"), grab.before,
         grab.ref);
}

// The result is snapped, so an arrow press also brings an off-grid item onto the grid: x 10.3 +
// 0.5 = 10.8 becomes 11.
void CardDesigner::moveSelectionBy(double dx, double dy) {
    edit(QStringLiteral("Taşı"), [dx, dy](CardItem& i) {
        i.box.moveTopLeft(QPointF(snap(i.box.x() + dx), snap(i.box.y() + dy)));
    });
}

void CardDesigner::setSelectionBox(const QRectF& box) {
    edit(QStringLiteral("Boyutlandır"), [box](CardItem& i) {
        // Each edge is snapped on its own, so the size can change as well as the position.
        i.box = QRectF(QPointF(snap(box.left()), snap(box.top())),
                       QPointF(snap(box.right()), snap(box.bottom())));
    });
}

void CardDesigner::setSelectionText(const QString& text) {
    edit(QStringLiteral("Metin"), [&text](CardItem& i) { i.text = text; });
}

void CardDesigner::setSelectionField(const QString& column) {
    edit(QStringLiteral("Alan"), [&column](CardItem& i) { i.field = column; });
}

void CardDesigner::setSelectionFont(const QString& family, double size, bool bold, bool italic) {
    edit(QStringLiteral("Yazı Tipi"), [&](CardItem& i) {
        i.fontFamily = family;
        // A size of zero or less keeps the item's current size.
        i.fontSize = size > 0 ? size : i.fontSize;
        i.bold = bold;
        i.italic = italic;
    });
}

void CardDesigner::setSelectionAlignment(Qt::Alignment alignment) {
    // Only the horizontal alignment bits are kept.
    edit(QStringLiteral("Hizalama"),
         [alignment](CardItem& i) { i.alignment = alignment & Qt::AlignHorizontal_Mask; });
}

void CardDesigner::addItem(CardItem::Kind kind) {
    const CardLayout before = m_layout;
    const CardItemRef selectionBefore = m_selection;
    // The first item of an empty layout gets a title band as tall as the space between the top and
    // bottom margins.
    if (m_layout.bands.isEmpty())
        m_layout.bands << CardBand{CardBand::Kind::Title,
                                   m_layout.pageSize.height() - m_layout.margins.top() -
                                       m_layout.margins.bottom(),
                                   {}};
    // With nothing selected, the new item goes into band 0.
    const int band = m_selection.isValid() ? m_selection.band : 0;
    CardItem added;
    added.kind = kind;
    // Text and field items take the layout's default font.
    if (kind == CardItem::Kind::Text || kind == CardItem::Kind::Field) {
        added.fontFamily = m_layout.fontFamily;
        added.fontSize = m_layout.fontSize;
    }
    switch (kind) {
    case CardItem::Kind::Text:
        added.box = QRectF(10, 10, 40, 5);
        added.text = QStringLiteral("Yeni metin");
        break;
    case CardItem::Kind::Field:
        added.box = QRectF(10, 10, 40, 5);
        added.field = QStringLiteral("ADI");
        break;
    case CardItem::Kind::Picture:
        added.box = QRectF(10, 10, 40, 30);
        added.field = QStringLiteral("ONYUZ");
        added.frame = CardItem::Frame::Box;
        break;
    case CardItem::Kind::Line:
        added.box = QRectF(10, 10, 40, 0);
        break;
    case CardItem::Kind::Rectangle:
        added.box = QRectF(10, 10, 40, 20);
        break;
    }
    m_layout.bands[band].items << added;
    // The selection is set directly rather than through select(). The push's first redo then
    // restores this same state, and selectionChanged follows it.
    m_selection = CardItemRef{band, int(m_layout.bands.at(band).items.size()) - 1};
    push(QStringLiteral("Ekle"), before, selectionBefore);
    emit selectionChanged();
}

void CardDesigner::removeSelection() {
    if (!selectedItem())
        return;
    const CardLayout before = m_layout;
    const CardItemRef selectionBefore = m_selection;
    // The item is removed and the selection cleared. The undo step brings both back.
    m_layout.bands[m_selection.band].items.removeAt(m_selection.item);
    m_selection = CardItemRef();
    push(QStringLiteral("Sil"), before, selectionBefore);
    emit selectionChanged();
}

void CardDesigner::save() {
    // The stack is marked clean only after the file call returns, so a raised error leaves the
    // designer modified.
    CardLayoutFile::save(m_layout, m_filePath);
    m_undo.setClean();
}

void CardDesigner::edit(const QString& text, const std::function<void(CardItem&)>& change) {
    if (!selectedItem())
        return;
    // Copied before the item is reached for writing: the copy shares the lists
    // until then.
    const CardLayout before = m_layout;
    change(*item(m_selection));
    // A change that alters nothing pushes no undo step.
    if (before == m_layout)
        return;
    push(text, before, m_selection);
}

void CardDesigner::push(const QString& text, const CardLayout& before,
                        CardItemRef selectionBefore) {
    // The command's first redo restores what is already in place.
    m_undo.push(new Change(*this, text, before, selectionBefore));
    emit layoutChanged();
}

void CardDesigner::restore(const CardLayout& layout, CardItemRef selection) {
    // The selections are compared before m_selection is overwritten.
    const bool selectionMoved = selection != m_selection;
    m_layout = layout;
    m_selection = selection;
    emit layoutChanged();
    if (selectionMoved)
        emit selectionChanged();
}

} // namespace zenotra
