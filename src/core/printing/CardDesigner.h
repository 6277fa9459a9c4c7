#pragma once

#include "printing/CardLayout.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>

namespace zenotra {

// Names one item of a layout: its band and its place in the band.
struct CardItemRef {
    int band = -1;
    int item = -1;
    bool isValid() const { return band >= 0 && item >= 0; }
    bool operator==(const CardItemRef&) const = default;
};

// The layout designer without its window: selection, moving and resizing with
// the mouse (snapped to half millimetres) and the arrow keys, editing an item's
// text, font, field and alignment, adding and removing items, undo, and saving
// to the layout file. The window only paints and passes input on, in page
// millimetres.
class CardDesigner : public QObject {
    Q_OBJECT
public:
    static constexpr double kStep = 0.5; // mm: the grid and one arrow key press
    static double snap(double mm);

    CardDesigner(CardLayout layout, QString filePath, QObject* parent = nullptr);
    ~CardDesigner() override;

    const CardLayout& layout() const { return m_layout; }
    const QString& filePath() const { return m_filePath; }

    CardItemRef selection() const { return m_selection; }
    // Null when nothing is selected.
    const CardItem* selectedItem() const;
    void select(CardItemRef ref);
    // The topmost item under the page point; lines are taken with a millimetre
    // to either side.
    CardItemRef itemAt(QPointF pageMm) const;
    // True on the selection's resize handle, its bottom-right corner.
    bool onResizeHandle(QPointF pageMm) const;

    // Mouse: a press selects the item under it (or nothing) and grabs it, on
    // the resize handle to resize; drags move or resize it by whole grid
    // steps; the release makes the whole drag one undo step.
    void press(QPointF pageMm);
    void drag(QPointF pageMm);
    void release();

    // Arrow keys: the selection moves by (dx, dy) and lands on the grid.
    void moveSelectionBy(double dx, double dy);
    // Position and size in band millimetres, on the grid.
    void setSelectionBox(const QRectF& box);
    void setSelectionText(const QString& text);
    void setSelectionField(const QString& column);
    void setSelectionFont(const QString& family, double size, bool bold, bool italic);
    void setSelectionAlignment(Qt::Alignment alignment);
    // A new item of `kind` in the selection's band (else the first), selected.
    void addItem(CardItem::Kind kind);
    void removeSelection();

    QUndoStack& undoStack() { return m_undo; }
    bool isModified() const { return !m_undo.isClean(); }
    // Writes the layout file. Raises EException when it cannot be written.
    void save();

signals:
    void layoutChanged();
    void selectionChanged();

private:
    class Change;
    struct Grab {
        CardItemRef ref;
        QPointF start;
        QRectF box;
        bool resize = false;
        CardLayout before;
    };

    void edit(const QString& text, const std::function<void(CardItem&)>& change);
    void push(const QString& text, const CardLayout& before, CardItemRef selectionBefore);
    void restore(const CardLayout& layout, CardItemRef selection);
    CardItem* item(CardItemRef ref);

    CardLayout m_layout;
    QString m_filePath;
    CardItemRef m_selection;
    std::optional<Grab> m_grab;
    QUndoStack m_undo;
};

} // namespace zenotra
