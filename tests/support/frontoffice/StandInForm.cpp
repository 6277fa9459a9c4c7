/*
 * Builds the guest form by creating every label and field in a set order, because that order fixes
 * the accessible positions the tests expect. gridOf and addRow lay each group box out as a
 * two-column grid whose rows follow creation, and addLine creates a captioned line edit with an
 * object name that main's focus command prints. values() reads the fields back in a fixed order,
 * and shiftLayout later inserts a check box ahead of the first group's children.
 */
#include "StandInForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zenotra {

namespace {

// Labels and fields go into a two-column grid in the order they are created.
QGridLayout* gridOf(QWidget* box) {
    // Reuses the grid a box already has, or creates one, which the QGridLayout constructor
    // installs as the box's layout.
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    return grid ? grid : new QGridLayout(box);
}

void addRow(QWidget* box, QLabel* label, QWidget* field) {
    QGridLayout* grid = gridOf(box);
    // New rows go below the last used one, so rows follow the order of the addRow calls.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    // Makes the label the field's buddy, so the label's text is tied to that field.
    label->setBuddy(field);
}

} // namespace

StandInForm::StandInForm() {
    setWindowTitle(QStringLiteral("Ön Büro - Konuk Kaydı"));
    auto* layout = new QVBoxLayout(this);

    m_guest = new QGroupBox(QStringLiteral("Konuk"), this);
    m_name = addLine(m_guest, QStringLiteral("Adı"), QStringLiteral("adi"));
    m_surname = addLine(m_guest, QStringLiteral("Soyadı"), QStringLiteral("soyadi"));
    auto* birth = new QGroupBox(QStringLiteral("Doğum"), m_guest);
    // Qt would name a group inside a group after the outer one.
    birth->setAccessibleName(birth->title());
    // The birth group spans both columns of the guest grid below the name and surname rows, and is
    // created after their two label and field pairs, making it the group's fifth child.
    gridOf(m_guest)->addWidget(birth, gridOf(m_guest)->rowCount(), 0, 1, 2);
    auto* dateLabel = new QLabel(QStringLiteral("Tarihi"), birth);
    m_birthDate = new QDateEdit(QDate(2000, 1, 1), birth);
    m_birthDate->setObjectName(QStringLiteral("dogumtarihi"));
    // values() reports this display form, so an untouched date reads 01.01.2000.
    m_birthDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    addRow(birth, dateLabel, m_birthDate);
    m_birthPlace = addLine(birth, QStringLiteral("Yeri"), QStringLiteral("dogumyeri"));
    layout->addWidget(m_guest);

    auto* document = new QGroupBox(QStringLiteral("Belge"), this);
    m_documentNo = addLine(document, QStringLiteral("Belge No"), QStringLiteral("belgeno"));
    auto* nationalityLabel = new QLabel(QStringLiteral("Uyruğu"), document);
    m_nationality = new QComboBox(document);
    m_nationality->setObjectName(QStringLiteral("uyruk"));
    // The empty first item is selected at start, so an untouched form reports "uyruk=" with
    // nothing after it.
    m_nationality->addItems({QString(), QStringLiteral("TÜRKİYE"), QStringLiteral("ALMANYA"),
                             QStringLiteral("FRANSA"), QStringLiteral("İNGİLTERE"),
                             QStringLiteral("RUSYA")});
    addRow(document, nationalityLabel, m_nationality);
    m_room = addLine(document, QStringLiteral("Oda No"), QStringLiteral("odano"));
    layout->addWidget(document);

    auto* save = new QPushButton(QStringLiteral("Kaydet"), this);
    layout->addWidget(save);
}

QLineEdit* StandInForm::addLine(QWidget* parent, const QString& label, const QString& name) {
    // The caption is created before the edit, so it comes first among the parent's children.
    auto* caption = new QLabel(label, parent);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    addRow(parent, caption, edit);
    return edit;
}

// The date and the nationality come back as their shown text.
QStringList StandInForm::values() const {
    return {
        QStringLiteral("adi=") + m_name->text(),
        QStringLiteral("soyadi=") + m_surname->text(),
        QStringLiteral("dogumtarihi=") + m_birthDate->text(),
        QStringLiteral("dogumyeri=") + m_birthPlace->text(),
        QStringLiteral("belgeno=") + m_documentNo->text(),
        QStringLiteral("uyruk=") + m_nationality->currentText(),
        QStringLiteral("odano=") + m_room->text(),
    };
}

void StandInForm::shiftLayout() {
    auto* check = new QCheckBox(QStringLiteral("Yabancı"), m_guest);
    // Grid row and child order differ here: the box sits in a new last row, but lower() moves it
    // to the front of the group's children.
    gridOf(m_guest)->addWidget(check, gridOf(m_guest)->rowCount(), 0, 1, 2);
    // A widget's accessible position follows the order of its parent's
    // children; lowering the new box puts it first and shifts its siblings.
    check->lower();
    // A widget created under a parent that is already shown stays hidden until shown itself.
    check->show();
}

} // namespace zenotra
