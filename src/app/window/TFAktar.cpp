/*
 * Builds the guest list dialog: a filter row, a grid showing the GuestList's model, and a command
 * row, with every action handed to the GuestList. Listele copies the filter widgets into the
 * list's filter and asks it to list. Enter in the room, name or surname box asks it to locate that
 * text in the matching column. The grid's current row and the list's current row are kept in step
 * in both directions, and the list's busy state disables the commands while one runs. The list is
 * opened with today's date on the first show only.
 */
#include "window/TFAktar.h"

#include "hotel/GuestList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace zenotra {

namespace {

// Adds a caption and then a fixed-width line edit to `row`, both owned by `parent`, and returns
// the edit.
QLineEdit* addFilterBox(QHBoxLayout* row, const QString& name, const QString& caption, int width,
                        QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(width);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    return box;
}

} // namespace

TFAktar::TFAktar(GuestList& list, std::function<void(bool)> print, QWidget* parent)
    : QDialog(parent), m_list(list), m_print(std::move(print)) {
    setObjectName(QStringLiteral("TFAktar"));
    setWindowTitle(QStringLiteral("Profile Aktar"));
    resize(900, 520);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Misafir Listesi"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    layout->addWidget(title);

    auto* filters = new QHBoxLayout;
    m_room = addFilterBox(filters, QStringLiteral("EdtOdaNo"), QStringLiteral("Oda No"), 70, this);
    m_name = addFilterBox(filters, QStringLiteral("EdtAdi"), QStringLiteral("Adı"), 130, this);
    m_surname =
        addFilterBox(filters, QStringLiteral("EdtSoyadi"), QStringLiteral("Soyadı"), 130, this);
    auto* arrivalLabel = new QLabel(QStringLiteral("Geliş"), this);
    m_arrival = new QDateEdit(this);
    m_arrival->setObjectName(QStringLiteral("DtGelis"));
    m_arrival->setCalendarPopup(true);
    m_arrival->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    arrivalLabel->setBuddy(m_arrival);
    filters->addWidget(arrivalLabel);
    filters->addWidget(m_arrival);
    auto* statusLabel = new QLabel(QStringLiteral("Durumu"), this);
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("CmbDurum"));
    m_status->setEditable(true);
    // Editable, so a status other than the two listed can be typed; the text, not an index, goes
    // to the filter.
    m_status->addItems({QStringLiteral("R"), QStringLiteral("I")});
    m_status->setFixedWidth(60);
    statusLabel->setBuddy(m_status);
    filters->addWidget(statusLabel);
    filters->addWidget(m_status);
    QPushButton* listButton =
        addButton(QStringLiteral("BtnListele"), QStringLiteral("&Listele"), {});
    filters->addWidget(listButton);
    filters->addStretch(1);
    layout->addLayout(filters);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(&m_list.model());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells can be edited from the keyboard only, on the edit key or by typing; double clicks do
    // not start editing.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // One starting width per model column, in column order; the last column then stretches to the
    // grid's edge.
    const int widths[] = {70, 45, 170, 170, 110, 60, 110, 60, 60};
    for (int c = 0; c < GuestListModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    layout->addWidget(m_grid, 1);

    auto* commands = new QHBoxLayout;
    commands->addWidget(addButton(QStringLiteral("BtnAktar"), QStringLiteral("Aktar"),
                                  QStringLiteral("Taranan Bilgilieri Misafir Kartına Aktar")));
    commands->addWidget(addButton(QStringLiteral("BtnYazdir"), QStringLiteral("Yazdır"),
                                  QStringLiteral("Dizayn Etmek İçin Önce Ctrl Basınız")));
    commands->addWidget(addButton(QStringLiteral("BtnCheckIn"), QStringLiteral("CheckIn Yap"),
                                  QStringLiteral("Rezervasyon Kaydını CheckIn Yap")));
    commands->addStretch(1);
    QPushButton* closeButton = addButton(QStringLiteral("BtnKapat"), QStringLiteral("Kapat"), {});
    commands->addWidget(closeButton);
    layout->addLayout(commands);

    connect(listButton, &QPushButton::clicked, this, [this] {
        readFilter();
        m_list.list();
    });
    // Indices follow addButton's order: 0 Listele, 1 Aktar, 2 Yazdır, 3 CheckIn, 4 Kapat; they are
    // read before Kapat is removed below.
    connect(m_commands.at(1), &QPushButton::clicked, this, [this] { m_list.transfer(); });
    connect(m_commands.at(2), &QPushButton::clicked, this, [this] {
        // Ctrl held while clicking opens the card's design, as the main window's F4.
        if (m_print)
            m_print(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(m_commands.at(3), &QPushButton::clicked, this, [this] { m_list.checkIn(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The list stays usable while a command runs only for reading; closing
    // waits for it.
    m_commands.removeOne(closeButton);

    // Each box is bound to its own column, so Enter in the room box searches room numbers only;
    // the boxes' text is not copied into the filter here.
    const std::pair<QLineEdit*, GuestListModel::Column> locators[] = {
        {m_room, GuestListModel::ODANO},
        {m_name, GuestListModel::AD},
        {m_surname, GuestListModel::SOYAD}};
    for (const auto& locator : locators) {
        QLineEdit* box = locator.first;
        const GuestListModel::Column column = locator.second;
        connect(box, &QLineEdit::returnPressed, this,
                [this, box, column] { m_list.locate(column, box->text()); });
    }

    auto* remove = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), m_grid);
    // Widget context limits Ctrl+Delete to when the grid has focus, so it does not delete while
    // typing in a filter box.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] {
        const int row = m_list.currentRow();
        if (row < 0)
            return;
        // Removal goes straight to the model after a yes; a negative current row means nothing is
        // selected, and nothing is asked.
        if (QMessageBox::question(this, windowTitle(), QStringLiteral("Kayıt silinsin mi ?")) ==
            QMessageBox::Yes)
            m_list.model().removeRows(row, 1);
    });

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_list.setCurrentRow(current.row()); });
    // The grid reports user moves to the list, and the list's moves come back through selectRow,
    // whose equal-row check ends the round trip.
    connect(&m_list, &GuestList::currentRowChanged, this, &TFAktar::selectRow);
    connect(&m_list, &GuestList::busyChanged, this, &TFAktar::showBusy);
    // A failed connection closes the dialog as rejected.
    connect(&m_list, &GuestList::connectionFailed, this, &QDialog::reject);
}

QPushButton* TFAktar::addButton(const QString& name, const QString& text, const QString& hint) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Enter in a filter box locates; it never presses a button.
    button->setAutoDefault(false);
    m_commands << button;
    return button;
}

void TFAktar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing again after a hide leaves the filter and the list as they were.
    if (m_shown)
        return;
    m_shown = true;
    const QDate today = QDate::currentDate();
    m_arrival->setDate(today);
    m_status->setCurrentText(QStringLiteral("R"));
    // The date and status defaults only set the widgets; the list is opened for today directly,
    // not through readFilter.
    m_list.open(today);
}

void TFAktar::readFilter() {
    GuestListFilter& f = m_list.filter();
    f.room = m_room->text();
    f.name = m_name->text();
    f.surname = m_surname->text();
    f.arrival = m_arrival->date();
    f.status = m_status->currentText();
}

void TFAktar::showBusy(bool busy) {
    // Kapat was taken out of m_commands, so only the other four buttons change state.
    for (QPushButton* b : std::as_const(m_commands))
        b->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TFAktar::selectRow(int row) {
    // A negative row leaves the grid as it is.
    if (row < 0 || m_grid->currentIndex().row() == row)
        return;
    m_grid->setCurrentIndex(m_list.model().index(row, 0));
}

} // namespace zenotra
