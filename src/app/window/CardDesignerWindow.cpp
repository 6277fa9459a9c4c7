/*
 * Builds the card designer dialog from three parts: a tool bar whose actions call the
 * CardDesigner, a scroll area holding the canvas, and a side panel of controls for the selected
 * item. Edits in the panel go to the designer through applyBox, applyFont and small lambdas. The
 * designer's selectionChanged and layoutChanged signals call showSelection, which writes the item
 * back into the panel. Writing a value into a control fires that control's change signal, so
 * showSelection sets m_showing while it runs and every handler returns early while it is set.
 * Without this guard, showing a selection would be sent back to the designer as an edit. Closing
 * asks whether to save while the designer reports changes.
 */
#include "window/CardDesignerWindow.h"

#include "window/CardCanvas.h"

#include "printing/CardDesigner.h"
#include "records/RecordSchema.h"
#include "workspace/EException.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace zenotra {

namespace {

// Makes a millimetre spin box that steps by the designer's kStep. Keyboard tracking is off, so
// valueChanged fires only when typing is finished or the arrows are used, not for each digit:
// typing 12.5 sends one change, not 1, then 12, then 12.5. Negative values down to -500 are
// accepted, so a position left of or above the page origin can be entered.
QDoubleSpinBox* lengthBox(QWidget* parent, const QString& name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(-500, 500);
    box->setDecimals(1);
    box->setSingleStep(CardDesigner::kStep);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

CardDesignerWindow::CardDesignerWindow(CardDesigner& designer, QWidget* parent)
    : QDialog(parent), m_designer(designer) {
    setObjectName(QStringLiteral("CardDesigner"));
    setWindowTitle(QStringLiteral("Kayıt Kartı Dizaynı"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("CardDesignerTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each add-item action captures its kind by value, so every action adds the kind it was made
    // with, however many actions share this lambda.
    auto add = [this, tools](const QString& name, const QString& caption, CardItem::Kind kind) {
        QAction* a = tools->addAction(caption, this, [this, kind] { m_designer.addItem(kind); });
        a->setObjectName(name);
    };
    add(QStringLiteral("AddText"), QStringLiteral("Metin Ekle"), CardItem::Kind::Text);
    add(QStringLiteral("AddField"), QStringLiteral("Alan Ekle"), CardItem::Kind::Field);
    add(QStringLiteral("AddPicture"), QStringLiteral("Resim Ekle"), CardItem::Kind::Picture);
    add(QStringLiteral("AddLine"), QStringLiteral("Çizgi Ekle"), CardItem::Kind::Line);
    add(QStringLiteral("AddRectangle"), QStringLiteral("Çerçeve Ekle"), CardItem::Kind::Rectangle);
    tools->addSeparator();
    QAction* remove =
        tools->addAction(QStringLiteral("Sil"), this, [this] { m_designer.removeSelection(); });
    remove->setObjectName(QStringLiteral("RemoveItem"));
    // The undo action comes from the designer's undo stack, so its enabled state and text follow
    // the stack. WindowShortcut makes the undo key work anywhere in this window, including the
    // canvas and the side panel.
    QAction* undo = m_designer.undoStack().createUndoAction(this, QStringLiteral("Geri Al"));
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WindowShortcut);
    tools->addAction(undo);
    // A failed save is only reported. The dialog stays open, and the designer's modified state is
    // whatever the failed save left.
    QAction* save = tools->addAction(QStringLiteral("Kaydet"), this, [this] {
        try {
            m_designer.save();
        } catch (const EException& e) {
            QMessageBox::critical(this, windowTitle(), e.message());
        }
    });
    save->setObjectName(QStringLiteral("Save"));
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WindowShortcut);
    // Kapat goes through reject, which ends in done() below, so it still asks about unsaved
    // changes.
    tools->addAction(QStringLiteral("Kapat"), this, &QDialog::reject);
    layout->addWidget(tools);

    auto* row = new QHBoxLayout;
    auto* scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new CardCanvas(designer, scroll);
    scroll->setWidget(m_canvas);
    scroll->setAlignment(Qt::AlignHCenter);
    row->addWidget(scroll, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("CardItemPanel"));
    panel->setFixedWidth(280);
    auto* form = new QFormLayout(panel);
    m_x = lengthBox(panel, QStringLiteral("ItemX"));
    m_y = lengthBox(panel, QStringLiteral("ItemY"));
    m_width = lengthBox(panel, QStringLiteral("ItemWidth"));
    m_height = lengthBox(panel, QStringLiteral("ItemHeight"));
    form->addRow(QStringLiteral("Sol"), m_x);
    form->addRow(QStringLiteral("Üst"), m_y);
    form->addRow(QStringLiteral("Genişlik"), m_width);
    form->addRow(QStringLiteral("Yükseklik"), m_height);
    m_text = new QLineEdit(panel);
    m_text->setObjectName(QStringLiteral("ItemText"));
    m_text->setToolTip(
        QStringLiteral("[ALAN] kaydın değerini, [Tarih], [Saat] ve [Sayfa] baskı bilgisini yazar"));
    form->addRow(QStringLiteral("Metin"), m_text);
    m_field = new QComboBox(panel);
    m_field->setObjectName(QStringLiteral("ItemField"));
    // The field list holds the record schema's column names in schema order. showSelection later
    // selects an item's field by matching this text.
    for (const RecordColumn& c : RecordSchema::columns())
        m_field->addItem(c.columnName());
    form->addRow(QStringLiteral("Alan"), m_field);
    m_font = new QFontComboBox(panel);
    m_font->setObjectName(QStringLiteral("ItemFont"));
    form->addRow(QStringLiteral("Yazı Tipi"), m_font);
    m_size = new QDoubleSpinBox(panel);
    m_size->setObjectName(QStringLiteral("ItemFontSize"));
    m_size->setRange(4, 72);
    m_size->setDecimals(1);
    m_size->setSuffix(QStringLiteral(" pt"));
    m_size->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Boy"), m_size);
    m_bold = new QCheckBox(QStringLiteral("Kalın"), panel);
    m_bold->setObjectName(QStringLiteral("ItemBold"));
    m_italic = new QCheckBox(QStringLiteral("İtalik"), panel);
    m_italic->setObjectName(QStringLiteral("ItemItalic"));
    auto* styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    form->addRow(QString(), styles);
    m_align = new QComboBox(panel);
    m_align->setObjectName(QStringLiteral("ItemAlignment"));
    // Each alignment entry stores its Qt flag as item data. showSelection looks the flag up with
    // findData, and the change handler reads it back with currentData.
    m_align->addItem(QStringLiteral("Sola"), int(Qt::AlignLeft));
    m_align->addItem(QStringLiteral("Ortaya"), int(Qt::AlignHCenter));
    m_align->addItem(QStringLiteral("Sağa"), int(Qt::AlignRight));
    form->addRow(QStringLiteral("Hizalama"), m_align);
    row->addWidget(panel);
    layout->addLayout(row, 1);

    // All four boxes feed one handler, which sends the whole rectangle. Changing only the width
    // still resends x, y and height from their boxes.
    for (QDoubleSpinBox* box : {m_x, m_y, m_width, m_height})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { applyBox(); });
    // Text is sent on editingFinished (Enter or focus leaving), not on each key, so one typed word
    // makes one change.
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        if (!m_showing)
            m_designer.setSelectionText(m_text->text());
    });
    connect(m_field, &QComboBox::currentTextChanged, this, [this](const QString& column) {
        if (!m_showing)
            m_designer.setSelectionField(column);
    });
    // Only the font list passes true. The size, bold and italic controls keep the item's stored
    // family rather than the family the list happens to show.
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this] { applyFont(true); });
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this] { applyFont(false); });
    connect(m_bold, &QCheckBox::toggled, this, [this] { applyFont(false); });
    connect(m_italic, &QCheckBox::toggled, this, [this] { applyFont(false); });
    connect(m_align, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            m_designer.setSelectionAlignment(Qt::Alignment(m_align->currentData().toInt()));
    });
    // Any layout change, not only a new selection, rewrites the panel from the selected item, so
    // the controls match the item whatever changed it.
    connect(&designer, &CardDesigner::selectionChanged, this, &CardDesignerWindow::showSelection);
    connect(&designer, &CardDesigner::layoutChanged, this, &CardDesignerWindow::showSelection);
    // Fills the panel before the window is first shown. The canvas then takes focus, so key
    // presses go to it first.
    showSelection();
    resize(1000, 800);
    m_canvas->setFocus();
}

// Enables only the controls that apply to the selected item's kind and copies the item's values
// in. With no selection, every control is disabled and only the text is cleared; the other
// controls keep the last item's values but are greyed out.
void CardDesignerWindow::showSelection() {
    const CardItem* item = m_designer.selectedItem();
    m_showing = true;
    // Font, size, style and alignment apply only to Text and Field items. A Picture item gets the
    // field list but no text controls, and Line and Rectangle items get only the four box values.
    const bool printsText =
        item && (item->kind == CardItem::Kind::Text || item->kind == CardItem::Kind::Field);
    for (QWidget* w : std::initializer_list<QWidget*>{m_x, m_y, m_width, m_height})
        w->setEnabled(item);
    m_text->setEnabled(item && item->kind == CardItem::Kind::Text);
    m_field->setEnabled(
        item && (item->kind == CardItem::Kind::Field || item->kind == CardItem::Kind::Picture));
    for (QWidget* w : std::initializer_list<QWidget*>{m_font, m_size, m_bold, m_italic, m_align})
        w->setEnabled(printsText);
    if (item) {
        m_x->setValue(item->box.x());
        m_y->setValue(item->box.y());
        m_width->setValue(item->box.width());
        m_height->setValue(item->box.height());
        m_text->setText(item->text);
        m_field->setCurrentText(item->field);
        m_font->setCurrentFont(QFont(item->fontFamily));
        m_size->setValue(item->fontSize);
        m_bold->setChecked(item->bold);
        m_italic->setChecked(item->italic);
        // Only the horizontal bits of the stored alignment are matched, so an item with
        // AlignRight|AlignVCenter still selects Sağa. An alignment with no matching entry makes
        // findData return -1, which leaves the list with no current entry.
        m_align->setCurrentIndex(
            m_align->findData(int(item->alignment & Qt::AlignHorizontal_Mask)));
    } else {
        m_text->clear();
    }
    // Cleared only after every setter has run, because each setter can fire a handler
    // synchronously.
    m_showing = false;
}

// Sends the four boxes as one rectangle in millimetres. For example, 10, 20, 50 and 8 give a box
// from (10,20) to (60,28).
void CardDesignerWindow::applyBox() {
    if (m_showing)
        return;
    m_designer.setSelectionBox(
        QRectF(m_x->value(), m_y->value(), m_width->value(), m_height->value()));
}

// Nothing is sent while the panel is being filled or when no item is selected. familyChosen is
// true only when the font list itself changed.
void CardDesignerWindow::applyFont(bool familyChosen) {
    const CardItem* item = m_designer.selectedItem();
    if (m_showing || !item)
        return;
    // The list shows a substitute for a family the system lacks (Arial); the
    // item keeps the family it names until the clerk picks another.
    const QString family = familyChosen ? m_font->currentFont().family() : item->fontFamily;
    m_designer.setSelectionFont(family, m_size->value(), m_bold->isChecked(),
                                m_italic->isChecked());
}

// Kapat, Escape and the window's close button all end here through reject. Cancel keeps the dialog
// open, and so does a failed save, so an error never loses the design without asking. No closes
// the dialog and leaves the designer's changes unsaved.
void CardDesignerWindow::done(int result) {
    if (m_designer.isModified()) {
        const auto answer = QMessageBox::question(
            this, windowTitle(), QStringLiteral("Dizayn değişti. Kaydedilsin mi?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes) {
            try {
                m_designer.save();
            } catch (const EException& e) {
                QMessageBox::critical(this, windowTitle(), e.message());
                return;
            }
        }
    }
    QDialog::done(result);
}

} // namespace zenotra
