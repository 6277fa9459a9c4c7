#pragma once

#include <QList>
#include <QString>

namespace zenotra {

// What a transfer of the record shown sends, field by field, as the transfer
// driver's dry run worked it out: the same steps as the real transfer, with
// nothing typed, set, written or counted.
struct TransferPlan {
    struct Item {
        QString field;  // the box (EDIT_…), the placeholder or the profile column
        QString target; // where it goes: a control path, a page element, the keys
        QString value;  // the text exactly as it would be sent
    };

    QString mode;   // the configured way, in words ("Tuş dizini", "Web formu", …)
    QString target; // the window, page or database it goes to
    QList<Item> items;
    // Why the real transfer would not complete now (no window open, nothing
    // configured, no form names); empty when nothing in the way was found.
    QString problem;

    // The listing as the console and the dialog show it: the mode, the target,
    // then one line per item ("field → target: value").
    QString text() const;
};

} // namespace zenotra
