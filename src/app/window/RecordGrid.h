#pragma once

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;

namespace zenotra {

class RecordGridHeader;
class RecordListModel;
class SettingsStore;

// The record list of the main window: the search row, the grid DBGx over the
// paged record list (read-only, whole rows, columns sharing the width, a
// filter button on every heading, columns shown or hidden from the heading's
// menu), the footer with the row count under KIMLIKID, and the row menu. It
// only shows the list; filtering and counting run in the list model.
class RecordGrid : public QWidget {
    Q_OBJECT
public:
    using Guard = std::function<void(const std::function<void()>&)>;

    // `guard` runs a command and shows its error; `showOnKeys` is the
    // setting that shows the record when a key is released in the grid.
    RecordGrid(RecordListModel& list, const SettingsStore& store, Guard guard, bool showOnKeys,
               QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    QLineEdit* searchRow() const { return m_search; }
    QLabel* footer() const { return m_footer; }

    // The heading filter popup of `column` (a KIMLIK column name); returns it
    // shown (tests reach it the same way the heading's button does).
    QWidget* openFilter(const QString& column);
    // A command of the window offered in the row menu too, after the grid's own.
    void addRowAction(QAction* action);
    void setColumnShown(const QString& column, bool shown);
    bool isColumnShown(const QString& column) const;

    static QString searchHint() { return QStringLiteral("Arama yapmak için buraya yazınız"); }
    static QString searchBusyText() { return QStringLiteral("Aranıyor…"); }
    QLabel* searchBusy() const { return m_searching; }
    // The footer while a search's rows show and their count is still coming.
    static QString countingText() { return QStringLiteral("…"); }
    // Pause after the last released key before the record shows.
    static constexpr int kKeySettleMs = 150;

signals:
    void showRecordRequested();
    void deleteRequested();
    void refreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySearch();
    void applyColumns();
    void storeColumns();
    void placeFooter();
    void updateCounts();
    void showHeaderMenu(const QPoint& at);
    void showRowMenu(const QPoint& at);
    void applyChoice(int section, QListWidget* values, bool clear);
    // Below the heading's filter button, kept within the screen.
    void placePopup(QWidget* popup, int section) const;
    // Every shown column as wide as its heading or its widest cell on screen,
    // the grid's width shared out in those proportions.
    void fitColumns();

    RecordListModel& m_list;
    const SettingsStore& m_store;
    Guard m_guard;
    bool m_showOnKeys;
    QLineEdit* m_search = nullptr;
    QTableView* m_table = nullptr;
    RecordGridHeader* m_header = nullptr;
    QWidget* m_footerRow = nullptr;
    QLabel* m_footer = nullptr;
    QLabel* m_searching = nullptr;
    QPointer<QPushButton> m_filterOk; // "Tamam" of the open filter pop-up
    QTimer m_searchTimer;
    QTimer m_fitTimer;
    QTimer m_keyTimer;
};

} // namespace zenotra
