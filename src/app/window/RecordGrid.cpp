/*
 * Puts a search line, a table over RecordListModel with a header that has filter buttons, and a
 * footer row that shows the row count under the id column. Search text, the column filter pop-ups
 * and column visibility become RecordListFilter changes sent to the list. The list's signals then
 * refresh the count, the header's filter marks and, through a zero-delay timer, the column widths.
 * The current row is mirrored both ways between the table's selection and the list. List calls run
 * inside the Guard callback.
 */
#include "window/RecordGrid.h"

#include "window/RecordGridHeader.h"

#include "records/RecordListColumns.h"
#include "records/RecordListModel.h"
#include "records/RecordSchema.h"
#include "workspace/EException.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace zenotra {

namespace {

// Text of the first entry in each filter pop-up; applyChoice treats row 0 as the empty choice
// whatever its text says.
const QString kEmpty = QStringLiteral("(Boş)");

QString columnAt(int section) {
    // Sections are logical model columns, used directly as positions in RecordSchema::columns().
    return RecordSchema::columns().at(section).columnName();
}

} // namespace

RecordGrid::RecordGrid(RecordListModel& list, const SettingsStore& store, Guard guard,
                       bool showOnKeys, QWidget* parent)
    : QWidget(parent), m_list(list), m_store(store), m_guard(std::move(guard)),
      m_showOnKeys(showOnKeys) {
    setObjectName(QStringLiteral("RecordGrid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("DBGxSearch"));
    m_search->setPlaceholderText(searchHint());
    m_search->setClearButtonEnabled(true);
    auto* searchLine = new QHBoxLayout;
    searchLine->setContentsMargins(0, 0, 0, 0);
    searchLine->addWidget(m_search, 1);
    // The search counts on the list's own thread; this says it is at work.
    m_searching = new QLabel(searchBusyText(), this);
    m_searching->setObjectName(QStringLiteral("DBGxSearchBusy"));
    m_searching->setContentsMargins(6, 0, 6, 0);
    // The initial visibility is taken from the list, because busyChanged only reports later
    // changes.
    m_searching->setVisible(m_list.isBusy());
    searchLine->addWidget(m_searching);
    layout->addLayout(searchLine);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("DBGx"));
    m_header = new RecordGridHeader(m_table);
    m_header->setObjectName(QStringLiteral("DBGxHeader"));
    m_table->setHorizontalHeader(m_header);
    m_table->setModel(&m_list);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->verticalHeader()->hide();
    // Columns share the width by what they show (fitColumns); the clerk may
    // still drag a border until the next fit.
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The table is watched for key releases and its viewport for resizes; eventFilter handles
    // both.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    layout->addWidget(m_table, 1);

    m_footerRow = new QWidget(this);
    m_footerRow->setObjectName(QStringLiteral("DBGxFooter"));
    // The footer row is exactly one table row high.
    m_footerRow->setFixedHeight(m_table->verticalHeader()->defaultSectionSize());
    m_footer = new QLabel(m_footerRow);
    m_footer->setObjectName(QStringLiteral("DBGxFooterCount"));
    m_footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_footerRow);

    // Columns are ordered and hidden before the first fit, so widths go only to the shown columns.
    applyColumns();
    fitColumns();

    m_searchTimer.setSingleShot(true);
    // Each keystroke restarts this 60 ms single shot, so a burst of typing sends one search.
    m_searchTimer.setInterval(60);
    connect(&m_searchTimer, &QTimer::timeout, this, &RecordGrid::applySearch);
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_searchTimer.start(); });
    m_keyTimer.setSingleShot(true);
    m_keyTimer.setInterval(kKeySettleMs);
    connect(&m_keyTimer, &QTimer::timeout, this, &RecordGrid::showRecordRequested);

    connect(m_header, &RecordGridHeader::filterButtonClicked, this,
            [this](int section) { openFilter(columnAt(section)); });
    connect(m_header, &QWidget::customContextMenuRequested, this, &RecordGrid::showHeaderMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &RecordGrid::showRowMenu);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // Stopping a pending key timer keeps a double-click from asking for the record twice.
        m_keyTimer.stop();
        m_list.setCurrentRow(index.row());
        emit showRecordRequested();
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_list.setCurrentRow(current.row());
            });
    connect(&m_list, &RecordListModel::currentRowChanged, this, [this](int row) {
        // The row check stops a loop: selecting the row in the table fires the table's
        // currentRowChanged, which would set the same row on the list again.
        if (row >= 0 && m_table->currentIndex().row() != row) {
            m_table->selectRow(row);
            m_table->scrollTo(m_list.index(row, 0));
        }
    });
    m_fitTimer.setSingleShot(true);
    connect(&m_fitTimer, &QTimer::timeout, this, &RecordGrid::fitColumns);
    // The widths follow the rows on screen and the headings' texts.
    const auto refit = [this] { m_fitTimer.start(0); };
    connect(&m_list, &QAbstractItemModel::modelReset, &m_fitTimer, refit);
    connect(&m_list, &QAbstractItemModel::layoutChanged, &m_fitTimer, refit);
    connect(&m_list, &QAbstractItemModel::rowsInserted, &m_fitTimer, refit);
    connect(&m_list, &QAbstractItemModel::headerDataChanged, &m_fitTimer, refit);
    connect(&m_list, &QAbstractItemModel::modelReset, this, &RecordGrid::updateCounts);
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, &RecordGrid::updateCounts);
    connect(&m_list, &RecordListModel::filterChanged, this, &RecordGrid::updateCounts);
    connect(&m_list, &RecordListModel::followed, this, &RecordGrid::updateCounts);
    connect(&m_list, &RecordListModel::busyChanged, m_searching, &QWidget::setVisible);
    connect(&m_list, &RecordListModel::requestFailed, this,
            [this](const QString& message) { m_guard([&message] { RaiseUserError(message); }); });
    connect(m_header, &QHeaderView::sectionResized, this, &RecordGrid::placeFooter);
    connect(m_header, &QHeaderView::geometriesChanged, this, &RecordGrid::placeFooter);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &RecordGrid::placeFooter);
    updateCounts();
}

void RecordGrid::applyColumns() {
    // The visual index is looked up afresh on each pass because earlier moves shift the others;
    // columns missing from the stored visible list are hidden.
    const QStringList& order = RecordListColumns::order();
    const QStringList shown = RecordListColumns::visible(m_store);
    for (int i = 0; i < order.size(); ++i) {
        const int logical = RecordSchema::indexOf(order.at(i));
        m_header->moveSection(m_header->visualIndex(logical), i);
        m_header->setSectionHidden(logical, !shown.contains(order.at(i)));
    }
}

bool RecordGrid::isColumnShown(const QString& column) const {
    const int logical = RecordSchema::indexOf(column);
    // Names the schema does not know count as hidden.
    return logical >= 0 && !m_header->isSectionHidden(logical);
}

void RecordGrid::setColumnShown(const QString& column, bool shown) {
    const int logical = RecordSchema::indexOf(column);
    if (logical < 0)
        return;
    m_header->setSectionHidden(logical, !shown);
    // Widths are refitted and the choice stored before the footer is placed, because the footer
    // uses the id column's new position and width.
    fitColumns();
    storeColumns();
    placeFooter();
    // The search looks in the columns the clerk sees.
    if (!m_search->text().isEmpty())
        applySearch();
}

void RecordGrid::storeColumns() {
    QStringList shown;
    for (const QString& name : RecordListColumns::order()) {
        if (isColumnShown(name))
            shown << name;
    }
    RecordListColumns::storeVisible(m_store, shown);
}

void RecordGrid::applySearch() {
    // Stopping the timer keeps a direct call, as from setColumnShown, from running a second time
    // when it fires.
    m_searchTimer.stop();
    QStringList shown;
    for (const QString& name : RecordListColumns::order()) {
        if (isColumnShown(name))
            shown << name;
    }
    RecordListFilter filter = m_list.filter();
    filter.searchText = m_search->text();
    filter.searchColumns = RecordListColumns::searchable(shown);
    // An unchanged filter sends no request, for example after a letter is typed and erased within
    // the 60 ms.
    if (filter == m_list.filter())
        return;
    m_guard([this, &filter] { m_list.requestFilter(filter); });
}

void RecordGrid::updateCounts() {
    // A long search shows its last rows before it has counted them all.
    m_footer->setText(m_list.isCounting() ? countingText() : QString::number(m_list.rowCount()));
    // Every column that has a choice in the filter marks its header section.
    QSet<int> filtered;
    for (const QString& column : m_list.filter().choices.keys())
        filtered.insert(RecordSchema::indexOf(column));
    m_header->setFiltered(filtered);
    placeFooter();
}

void RecordGrid::placeFooter() {
    const int id = RecordSchema::indexOf(RecordSchema::idColumn());
    // The footer hides along with the id column.
    if (m_header->isSectionHidden(id)) {
        m_footer->hide();
        return;
    }
    // The footer row and the grid are siblings: both are placed in this widget.
    const int x = m_table->viewport()->mapTo(this, QPoint(0, 0)).x() - m_footerRow->x() +
                  m_header->sectionViewportPosition(id);
    // The width is 4 pixels short of the section, so the text stays off the column border.
    m_footer->setGeometry(x, 0, m_header->sectionSize(id) - 4, m_footerRow->height());
    m_footer->show();
}

QWidget* RecordGrid::openFilter(const QString& column) {
    const int section = RecordSchema::indexOf(column);
    if (section < 0)
        return nullptr;
    // A Qt::Popup closes on a click outside it, and WA_DeleteOnClose then deletes it, so every
    // opening builds a fresh list.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("DBGxFilterPopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* values = new QListWidget(popup);
    values->setObjectName(QStringLiteral("DBGxFilterValues"));
    // A column with no choice in the filter gives a default-constructed ColumnChoice.
    const ColumnChoice current =
        m_list.filter().choices.value(RecordSchema::columns().at(section).columnName());
    auto add = [values](const QString& text, const QVariant& stored, bool checked) {
        auto* item = new QListWidgetItem(text, values);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        // The stored value travels in UserRole for applyChoice; the empty entry stores a null
        // QVariant.
        item->setData(Qt::UserRole, stored);
    };
    add(kEmpty, QVariant(), current.empty);
    QList<QPair<QVariant, QString>> distinct;
    // The distinct values are fetched inside the guard; the ones in the current choice start
    // ticked.
    m_guard([&] { distinct = m_list.distinctValues(columnAt(section)); });
    for (const auto& [stored, text] : std::as_const(distinct))
        add(text, stored, current.values.contains(stored));
    layout->addWidget(values);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Tamam"), popup);
    ok->setObjectName(QStringLiteral("DBGxFilterOk"));
    auto* clear = new QPushButton(QStringLiteral("Temizle"), popup);
    clear->setObjectName(QStringLiteral("DBGxFilterClear"));
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    layout->addLayout(buttons);
    // The pop-up is the connection's context, so these handlers go away with it.
    connect(ok, &QPushButton::clicked, popup, [this, section, values, popup] {
        applyChoice(section, values, false);
        popup->close();
    });
    connect(clear, &QPushButton::clicked, popup, [this, section, values, popup] {
        applyChoice(section, values, true);
        popup->close();
    });
    // Enter applies the ticks as "Tamam" does; Esc closes the pop-up unchanged.
    ok->setDefault(true);
    // Enter and Escape are caught in eventFilter for the pop-up and every widget in it.
    for (QWidget* w : std::initializer_list<QWidget*>{popup, values, ok, clear})
        w->installEventFilter(this);
    // eventFilter recognises the open pop-up through this button's window.
    m_filterOk = ok;
    placePopup(popup, section);
    popup->show();
    return popup;
}

void RecordGrid::placePopup(QWidget* popup, int section) const {
    const QRect button = m_header->buttonRect(section);
    const QPoint below = m_header->mapToGlobal(QPoint(button.left(), m_header->height()));
    // Both points sit at the filter button's left edge: one at the header's bottom, one at its
    // top.
    const QPoint above = m_header->mapToGlobal(QPoint(button.left(), 0));
    QScreen* screen = QGuiApplication::screenAt(below);
    if (!screen)
        screen = m_header->screen();
    const QRect room = screen->availableGeometry();
    // As high as its values need, up to 300 pixels.
    const auto* values = popup->findChild<QListWidget*>(QStringLiteral("DBGxFilterValues"));
    // The list's height is its row count times the first row's height, plus both frames and 4
    // pixels; e.g. 5 rows of 18 with a 1-pixel frame give 96.
    const int rows =
        values ? values->count() * values->sizeHintForRow(0) + 2 * values->frameWidth() + 4 : 0;
    // Chrome is the pop-up's height without the list: the margins and the buttons.
    const int chrome = popup->sizeHint().height() - (values ? values->sizeHint().height() : 0);
    // At least 220 wide or as wide as the column. The height is capped at 300 and kept at or above
    // the minimum hint, itself taken as at most 300.
    QSize size(qMax(220, m_header->sectionSize(section)),
               std::clamp(chrome + rows, std::min(popup->minimumSizeHint().height(), 300), 300));
    // Kept inside the screen, but never below the minimum hint, which is itself limited to the
    // screen.
    size = size.boundedTo(room.size()).expandedTo(popup->minimumSizeHint().boundedTo(room.size()));
    // Below the heading where it fits, else above it, else as high as the
    // screen allows; always within the screen's width.
    QRect place(below, size);
    if (place.bottom() > room.bottom()) {
        // Above only when the whole height fits between the header's top and the screen's top;
        // otherwise the bottom goes to the screen's bottom, and the next line pulls the top down
        // to the screen's top.
        if (above.y() - size.height() >= room.top())
            place.moveBottom(above.y() - 1);
        else
            place.moveBottom(room.bottom());
    }
    place.moveTop(qMax(place.top(), room.top()));
    // Keeps the right edge on screen: on a screen spanning x 0..1919, a 300-wide pop-up starts at
    // most at 1620.
    place.moveLeft(qBound(room.left(), place.left(), room.right() - place.width() + 1));
    popup->setGeometry(place);
}

void RecordGrid::applyChoice(int section, QListWidget* values, bool clear) {
    ColumnChoice choice;
    for (int i = 0; i < values->count(); ++i) {
        const QListWidgetItem* item = values->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // Row 0 is always the empty entry added first in openFilter.
        if (i == 0)
            choice.empty = true;
        else
            choice.values << item->data(Qt::UserRole);
    }
    RecordListFilter filter = m_list.filter();
    // Nothing ticked lists the column unfiltered, as clearing does.
    if (clear || (choice.values.isEmpty() && !choice.empty))
        filter.choices.remove(columnAt(section));
    else
        filter.choices.insert(columnAt(section), choice);
    m_guard([this, &filter] { m_list.setFilter(filter); });
}

void RecordGrid::showHeaderMenu(const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("DBGxColumnMenu"));
    for (const QString& name : RecordListColumns::order()) {
        // Each toggle applies and stores the column at once, so the menu needs no confirmation.
        QAction* a = menu.addAction(m_list.columnLabel(RecordSchema::indexOf(name)));
        a->setCheckable(true);
        a->setChecked(isColumnShown(name));
        connect(a, &QAction::toggled, this, [this, name](bool on) { setColumnShown(name, on); });
    }
    menu.exec(m_header->mapToGlobal(at));
}

void RecordGrid::addRowAction(QAction* action) {
    m_table->addAction(action);
}

void RecordGrid::showRowMenu(const QPoint& at) {
    const QModelIndex index = m_table->indexAt(at);
    // A right-click on a row makes it current, so the actions work on that row; a click below the
    // rows keeps the current row.
    if (index.isValid())
        m_list.setCurrentRow(index.row());
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu1"));
    connect(menu.addAction(QStringLiteral("Kaydı Göster")), &QAction::triggered, this,
            &RecordGrid::showRecordRequested);
    connect(menu.addAction(QStringLiteral("Kaydı Sil / Geri Al")), &QAction::triggered, this,
            &RecordGrid::deleteRequested);
    connect(menu.addAction(QStringLiteral("Listeyi Yenile")), &QAction::triggered, this,
            &RecordGrid::refreshRequested);
    // Actions given through addRowAction follow the three fixed entries.
    menu.addActions(m_table->actions());
    menu.exec(m_table->viewport()->mapToGlobal(at));
}

void RecordGrid::fitColumns() {
    m_fitTimer.stop();
    const int room = m_table->viewport()->width();
    QList<int> sections;
    QList<int> heading;
    QList<int> wanted;
    // Walking visual positions puts the sections in screen order, so the rightmost shown column is
    // the one that takes the remainder.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        sections << logical;
        heading << m_header->headingWidth(logical);
        // The heading with its filter button, or the widest cell on screen.
        // (QTableView hides the public virtual of its base.)
        const QAbstractItemView* view = m_table;
        // sizeHintForColumn measures only the rows on screen; 2 pixels are added to that measure.
        wanted << std::max(heading.last(), view->sizeHintForColumn(logical) + 2);
    }
    const auto sum = [](const QList<int>& widths) {
        return std::accumulate(widths.cbegin(), widths.cend(), qint64(0));
    };
    const qint64 headings = sum(heading);
    const qint64 total = sum(wanted);
    // On no shown column, a zero-width viewport or nothing to measure, the widths stay as they
    // are.
    if (sections.isEmpty() || room <= 0 || total <= 0)
        return;
    // Spare room widens every column in proportion to what it shows. Too little
    // room narrows the cells beyond their headings first, so that every heading
    // stays whole while the headings alone fit.
    QList<int> widths;
    // Example with a 500-pixel room, headings 100 and 100, wanted 400 and 200: the second case
    // gives 100 + 300·300/400 = 325 and 100 + 100·300/400 = 175. With a 150-pixel room the third
    // case gives 75 and 75.
    for (int i = 0; i < sections.size(); ++i) {
        if (total <= room)
            widths << int(qint64(wanted.at(i)) * room / total);
        else if (headings < room && total > headings)
            widths << heading.at(i) + int((wanted.at(i) - heading.at(i)) * (room - headings) /
                                          (total - headings));
        else
            widths << int(qint64(heading.at(i)) * room / std::max<qint64>(headings, 1));
    }
    // What rounding left over goes to the last column, so the grid is filled.
    widths.last() += room - int(sum(widths));
    for (int i = 0; i < sections.size(); ++i)
        m_header->resizeSection(sections.at(i),
                                std::max(widths.at(i), m_header->minimumSectionSize()));
}

bool RecordGrid::eventFilter(QObject* watched, QEvent* event) {
    // Viewport resizes refit through the same zero-delay timer as the model signals.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        m_fitTimer.start(0);
    // Reacts only to key presses on the open pop-up's window or on a widget inside it.
    if (event->type() == QEvent::KeyPress && m_filterOk &&
        (watched == m_filterOk->window() ||
         m_filterOk->window()->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The button the clerk tabbed to, else "Tamam".
            if (auto* button = qobject_cast<QPushButton*>(watched))
                button->click();
            else
                m_filterOk->click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_filterOk->window()->close();
            return true;
        }
    }
    // Key releases count only on the table itself, and only when the grid was built with
    // showOnKeys.
    if (watched == m_table && event->type() == QEvent::KeyRelease && m_showOnKeys) {
        // A held key repeats its releases; the record shows once the keys rest,
        // so moving through the list does not load images for every row passed.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            m_keyTimer.start();
    }
    // Every event is passed on except the Enter and Escape presses handled above.
    return QWidget::eventFilter(watched, event);
}

} // namespace zenotra
