#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zenotra {

class GuestList;
class Interaction;

// "Profile Aktar": the hotel database's guest list with its filter row and
// commands. It only binds widgets to the GuestList; `print` prints the
// registration card ("Yazdır", with Ctrl held: its design).
class TFAktar : public QDialog {
    Q_OBJECT
public:
    TFAktar(GuestList& list, std::function<void(bool design)> print, QWidget* parent = nullptr);

    QTableView* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* addButton(const QString& name, const QString& text, const QString& hint);
    void readFilter();
    void showBusy(bool busy);
    void selectRow(int row);

    GuestList& m_list;
    std::function<void(bool)> m_print;
    bool m_shown = false;
    QLineEdit* m_room = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_surname = nullptr;
    QDateEdit* m_arrival = nullptr;
    QComboBox* m_status = nullptr;
    QTableView* m_grid = nullptr;
    QList<QPushButton*> m_commands;
};

} // namespace zenotra
