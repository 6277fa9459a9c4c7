/*
 * Turns field panel boxes into line edits laid out on a grid. bindEdit makes one edit for one box
 * and wires it both ways: typing goes to the panel through setText, and the panel's textChanged
 * and colourChanged signals write back into the edit. The constructor places the boxes of one page
 * in panel order, putting listed boxes on the right half of the previous row. It keeps the edits
 * and labels by box name, so the panel's visibilityChanged and labelChanged signals can find them.
 */
#include "window/FieldPanelView.h"

#include "workspace/FieldBoxNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zenotra {

namespace {

// Boxes that share the row of the box before them, as on the paper form: the
// record number beside the type, the expiry beside the passport number, the
// departure beside the arrival.
const QStringList kBesidePrevious = {Box::EDIT_KIMLIKID, Box::EDIT_PASS_EXPIRE,
                                     Box::EDIT_COUTTARIHI};
// Boxes the clerk does not type into.
const QStringList kReadOnly = {Box::EDIT_KIMLIKID, Box::EDIT_ONYUZ, Box::EDIT_ARKAYUZ};

// Changes only this edit's palette. Text is forced to black so that its colour does not follow the
// theme over the base colour the panel gives.
void showColour(QLineEdit* edit, const QColor& colour) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
}

// Labels that are only a dot mark a box that needs no caption of its own.
QString shownLabel(const QString& label) {
    return label == QStringLiteral(".") ? QString() : label;
}

} // namespace

// Expects the box to exist in the panel. The edit takes the box's name, which every lambda below
// uses to tell whether a signal concerns this edit. Read-only boxes are shown grey and never send
// text back, but they still receive text from the panel.
QLineEdit* FieldPanelView::bindEdit(FieldPanel& panel, const QString& name, QWidget* parent) {
    const FieldBox* box = panel.box(name);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(box->name);
    edit->setText(box->text);
    edit->setVisible(box->visible);
    if (box->name == Box::EDIT_BELGETIPI)
        edit->setAlignment(Qt::AlignCenter);
    if (kReadOnly.contains(box->name)) {
        edit->setReadOnly(true);
        showColour(edit, QColor(0xE4, 0xE4, 0xE4));
    } else {
        showColour(edit, box->colour);
        QObject::connect(&panel, &FieldPanel::colourChanged, edit,
                         [&panel, edit](const QString& n) {
                             if (n == edit->objectName())
                                 showColour(edit, panel.box(n)->colour);
                         });
        // textEdited fires only for typing, not for setText, so text written in from the panel is
        // not sent back as an edit.
        QObject::connect(edit, &QLineEdit::textEdited, &panel, [&panel, edit](const QString& text) {
            panel.setText(edit->objectName(), text);
        });
    }
    QObject::connect(&panel, &FieldPanel::textChanged, edit, [&panel, edit](const QString& n) {
        if (n != edit->objectName())
            return;
        const QString text = panel.text(n);
        // Comparing first avoids resetting the cursor while typing: the clerk's own change comes
        // back through textChanged with the same text and is left alone. Text that the panel
        // changed by itself is shown from its start.
        if (edit->text() != text) {
            edit->setText(text);
            edit->setCursorPosition(0);
        }
    });
    return edit;
}

FieldPanelView::FieldPanelView(FieldPanel& panel, FieldPage page, const QStringList& skip,
                               QWidget* parent)
    : QWidget(parent), m_panel(panel), m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(6, 4, 6, 4);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(3);
    m_grid->setColumnStretch(1, 3);
    m_grid->setColumnStretch(3, 2);
    // row starts at -1, so the first box that opens a row lands on row 0. A beside box that comes
    // first, while row is still -1, opens its own row instead.
    int row = -1;
    for (const FieldBox& box : panel.boxes()) {
        if (box.page != page || skip.contains(box.name))
            continue;
        const bool beside = kBesidePrevious.contains(box.name) && row >= 0;
        if (!beside)
            ++row;
        addRow(box, row, beside);
    }
    // The stretch row below the last box keeps the rows packed at the top. With no boxes on the
    // page, row stays -1 and the stretch goes on row 0.
    m_grid->setRowStretch(row + 1, 1);

    connect(&panel, &FieldPanel::visibilityChanged, this, [this](const QString& n) {
        if (QLineEdit* e = m_edits.value(n)) {
            const bool visible = m_panel.box(n)->visible;
            e->setVisible(visible);
            if (QLabel* l = m_labels.value(n))
                l->setVisible(visible);
        }
    });
    connect(&panel, &FieldPanel::labelChanged, this, [this](const QString& n) {
        if (QLabel* l = m_labels.value(n))
            l->setText(shownLabel(m_panel.box(n)->label));
    });
}

// A normal row puts the label in column 0 and the edit across columns 1 to 3. A beside box takes
// columns 2 and 3 of the current row.
void FieldPanelView::addRow(const FieldBox& box, int row, bool beside) {
    QLineEdit* edit = bindEdit(m_panel, box.name, this);
    m_edits.insert(box.name, edit);
    auto* label = new QLabel(shownLabel(box.label), this);
    label->setObjectName(QStringLiteral("Label_") + box.name);
    label->setBuddy(edit);
    label->setVisible(box.visible);
    m_labels.insert(box.name, label);
    if (beside) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(label, row, 2);
        m_grid->addWidget(edit, row, 3);
    } else {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(edit, row, 1, 1, 3);
    }
    // Finds the row's first edit by its three-column span starting at column 1 and re-adds it at
    // column 1 alone. If no item in the row matches, nothing moves.
    if (beside) {
        // The row's first box gives up the columns this one takes.
        for (int i = 0; i < m_grid->count(); ++i) {
            int r, c, rs, cs;
            m_grid->getItemPosition(i, &r, &c, &rs, &cs);
            if (r == row && c == 1 && cs == 3) {
                QLayoutItem* item = m_grid->takeAt(i);
                m_grid->addItem(item, row, 1);
                break;
            }
        }
    }
}

// Boxes in kReadOnly stay read-only whatever is passed; every other edit follows the flag.
void FieldPanelView::setEditable(bool editable) {
    for (QLineEdit* edit : std::as_const(m_edits)) {
        if (!kReadOnly.contains(edit->objectName()))
            edit->setReadOnly(!editable);
    }
}

} // namespace zenotra
