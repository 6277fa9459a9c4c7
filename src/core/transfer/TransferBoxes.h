#pragma once

#include "workspace/FieldBoxNames.h"

#include <QString>

namespace zenotra {

// What the transfer knows of the field panel's names beyond the boxes it
// names directly.
namespace TransferBoxes {

// The prefix that turns a column or mapping row name into its box name.
inline QString prefix() {
    return QStringLiteral("EDIT_");
}
// The list-valued boxes have replacement tables and list positions.
inline bool isListBox(const QString& box) {
    for (QLatin1String listBox :
         {Box::EDIT_BELGETIPI, Box::EDIT_PASS_UYRUK, Box::EDIT_PASS_CINSIYET})
        if (box.compare(listBox, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace TransferBoxes

} // namespace zenotra
