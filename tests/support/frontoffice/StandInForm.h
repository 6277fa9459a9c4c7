#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;

namespace zenotra {

// A guest form in the manner of a hotel's front-office program: line edits,
// a nationality list, a date box and group boxes inside group boxes. Its
// widgets are created in a fixed order so that their accessible positions
// are known to the tests:
//
//   frame
//   1 panel "Konuk"            2 panel "Belge"          3 push button "Kaydet"
//     1 label, 2 text Adı         1 label, 2 text Belge No
//     3 label, 4 text Soyadı      3 label, 4 combo box Uyruğu
//     5 panel "Doğum"             5 label, 6 text Oda No
//       1 label, 2 date Tarihi
//       3 label, 4 text Yeri
class StandInForm : public QWidget {
    Q_OBJECT
public:
    StandInForm();

    // "name=value" lines, one per field, in a fixed order.
    QStringList values() const;
    // Puts a check box in front of the first group's fields, so paths
    // recorded before lead to other kinds of controls.
    void shiftLayout();

private:
    QLineEdit* addLine(QWidget* parent, const QString& label, const QString& name);

    QGroupBox* m_guest = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_surname = nullptr;
    QDateEdit* m_birthDate = nullptr;
    QLineEdit* m_birthPlace = nullptr;
    QLineEdit* m_documentNo = nullptr;
    QComboBox* m_nationality = nullptr;
    QLineEdit* m_room = nullptr;
};

} // namespace zenotra
