/*
 * Binds the form mapping dialog to a MappingEditor, which holds all state. The widgets send user
 * choices to the editor, and every changed signal rebuilds the widgets from it through refresh.
 * The m_refreshing flag marks those rebuilds so the widgets' own change signals do not echo back
 * into the editor. The target symbol is dragged with the mouse, and its press, move and release
 * become the editor's dragStart, dragMove and dragRelease with screen positions.
 */
#include "window/TFFormAyar.h"

#include "transfer/MappingEditor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zenotra {

TFFormAyar::TFFormAyar(MappingEditor& editor, const QString& cursorFile, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_dragCursor(Qt::CrossCursor) {
    setObjectName(QStringLiteral("TFFormAyar"));
    setWindowTitle(QStringLiteral("Form Ayarla"));
    // The custom drag cursor is used only when the file exists and loads as an image; otherwise
    // the cross cursor from the initialiser stays.
    const QPixmap cursor(cursorFile);
    if (QFileInfo::exists(cursorFile) && !cursor.isNull())
        m_dragCursor = QCursor(cursor);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* formBox = new QGroupBox(QStringLiteral("Form No"), this);
    formBox->setObjectName(QStringLiteral("RGFormNo"));
    auto* formLayout = new QHBoxLayout(formBox);
    m_formNo = new QButtonGroup(this);
    for (int form : {1, 2}) {
        auto* radio = new QRadioButton(QString::number(form), formBox);
        // The button id is the form number itself, 1 or 2, so refresh can look up a button by the
        // editor's form.
        m_formNo->addButton(radio, form);
        formLayout->addWidget(radio);
    }
    top->addWidget(formBox);

    auto* labels = new QVBoxLayout;
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("LFormAdi"));
    m_class = new QLabel(this);
    m_class->setObjectName(QStringLiteral("LFormClass"));
    labels->addWidget(m_caption);
    labels->addWidget(m_class);
    top->addLayout(labels, 1);

    m_target = new QLabel(this);
    m_target->setObjectName(QStringLiteral("ImgTarget"));
    m_target->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    m_target->setToolTip(QStringLiteral("Hedefi eşleştirilecek alanın üzerine sürükleyiniz"));
    m_target->setCursor(Qt::OpenHandCursor);
    m_target->installEventFilter(this);
    top->addWidget(m_target);
    layout->addLayout(top);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("VLE"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Aktarılacak  Bilgi"), QStringLiteral("Aktarılacak  Yer")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    // The table only shows the editor's rows; it is never edited in place.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid, 1);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("LMesaj"));
    layout->addWidget(m_message);

    m_web = new QCheckBox(QStringLiteral("Aktarılacak Form Web Sayfasıdır"), this);
    m_web->setObjectName(QStringLiteral("cbWeb"));
    layout->addWidget(m_web);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("Kaydet"), this);
    auto* clear = new QPushButton(QStringLiteral("Temizle"), this);
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    save->setObjectName(QStringLiteral("BBKaydet"));
    clear->setObjectName(QStringLiteral("BBTemizle"));
    close->setObjectName(QStringLiteral("BBKapat"));
    for (QPushButton* b : {save, clear, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    resize(560, 640);

    connect(&m_editor, &MappingEditor::changed, this, &TFFormAyar::refresh);
    connect(m_formNo, &QButtonGroup::idClicked, this, [this](int form) {
        if (!m_refreshing)
            m_editor.selectForm(form);
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_refreshing)
            m_editor.selectRow(row);
    });
    // clicked fires only for user clicks, not for setChecked in refresh, so this needs no
    // m_refreshing check.
    connect(m_web, &QCheckBox::clicked, this, [this](bool on) { m_editor.setWebMode(on); });
    connect(save, &QPushButton::clicked, &m_editor, &MappingEditor::save);
    connect(clear, &QPushButton::clicked, &m_editor, &MappingEditor::clear);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The editor gets this dialog's native window id before start; winId creates the native window
    // if there is none yet.
    m_editor.setOwnWindow(WindowId(winId()));
    m_editor.start();
    // Fills the widgets from the editor's state once, whether or not start emitted changed.
    refresh();
}

void TFFormAyar::refresh() {
    m_refreshing = true;
    // A form number without a matching button leaves the radio buttons as they were.
    if (QAbstractButton* b = m_formNo->button(m_editor.form()))
        b->setChecked(true);
    m_caption->setText(m_editor.captionLabel());
    m_class->setText(m_editor.classLabel());
    m_message->setText(m_editor.message());
    m_web->setChecked(m_editor.webMode());
    const auto& rows = m_editor.table().rows();
    m_grid->setRowCount(int(rows.size()));
    // The rows are rebuilt in full on each refresh; setItem hands each new item to the table,
    // which deletes the one it replaces.
    for (int i = 0; i < rows.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(rows.at(i).name));
        m_grid->setItem(i, 1, new QTableWidgetItem(rows.at(i).cell));
    }
    // With no selected row the current cell is cleared, so the grid shows no row as current.
    if (m_editor.selectedRow() >= 0)
        m_grid->setCurrentCell(m_editor.selectedRow(), 0);
    else
        m_grid->setCurrentCell(-1, -1);
    m_refreshing = false;
}

bool TFFormAyar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_target)
        return QDialog::eventFilter(watched, event);
    // The target symbol keeps the mouse from press to release (Qt grabs it for
    // the widget pressed), so moves over other programs' windows arrive here.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // This override cursor is the one restored on release; it shows over the whole
            // application while dragging.
            QApplication::setOverrideCursor(m_dragCursor);
            m_editor.dragStart();
            // Press, and move and release while dragging, are consumed, so the label itself never
            // sees them.
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_editor.dragging()) {
            // Global positions are passed because the point may lie over any window on screen.
            m_editor.dragMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_editor.dragging()) {
            QApplication::restoreOverrideCursor();
            m_editor.dragRelease(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zenotra
