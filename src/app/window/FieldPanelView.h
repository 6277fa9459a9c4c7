#pragma once

#include "workspace/FieldPanel.h"

#include <QHash>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace zenotra {

// The boxes of one page of the field panel as labelled line edits, bound both
// ways to the model: the model's texts, colours, labels and visibility show
// here; what the clerk types goes into the model (whose change handlers run the
// validators). The edits are named after their boxes.
class FieldPanelView : public QWidget {
    Q_OBJECT
public:
    // `skip`: boxes of the page placed elsewhere (the path boxes under the views).
    FieldPanelView(FieldPanel& panel, FieldPage page, const QStringList& skip = {},
                   QWidget* parent = nullptr);

    QLineEdit* edit(const QString& box) const { return m_edits.value(box); }
    QLabel* label(const QString& box) const { return m_labels.value(box); }
    // While a read runs the clerk's typing waits.
    void setEditable(bool editable);

    // A line edit bound to `box` of `panel`, for boxes shown outside a panel view.
    static QLineEdit* bindEdit(FieldPanel& panel, const QString& box, QWidget* parent);

private:
    void addRow(const FieldBox& box, int row, bool beside);

    FieldPanel& m_panel;
    QGridLayout* m_grid;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QLabel*> m_labels;
};

} // namespace zenotra
