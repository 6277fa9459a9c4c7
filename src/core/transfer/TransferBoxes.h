#pragma once

#include <QString>
#include <QStringList>

// The field panel boxes the transfer treats in a way of their own. Their names
// are written here only.
namespace TransferBoxes {

inline QString adi() {
    return QStringLiteral("EDIT_ADI");
}
inline QString soyadi() {
    return QStringLiteral("EDIT_SOYADI");
}
inline QString dogumTarihi() {
    return QStringLiteral("EDIT_DOGUMTARIHI");
}
inline QString dogumYeri() {
    return QStringLiteral("EDIT_DOGUMYERI");
}
inline QString uyruk() {
    return QStringLiteral("EDIT_PASS_UYRUK");
}
// The prefix that turns a column or mapping row name into its box name.
inline QString prefix() {
    return QStringLiteral("EDIT_");
}
// The list-valued boxes: they have replacement tables and list positions.
inline QStringList listBoxes() {
    return {QStringLiteral("EDIT_BELGETIPI"), QStringLiteral("EDIT_PASS_UYRUK"),
            QStringLiteral("EDIT_PASS_CINSIYET")};
}
inline bool isListBox(const QString& box) {
    return listBoxes().contains(box, Qt::CaseInsensitive);
}

} // namespace TransferBoxes
