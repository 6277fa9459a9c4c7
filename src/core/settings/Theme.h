#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace zenotra {

// One named look of the window: the palette of every widget and the colours of
// the ribbon (drawn with a style sheet of its own). Text colours are chosen so
// that each sits on its backgrounds with a contrast ratio of at least 4.5.
struct Theme {
    QString name;
    // Widgets.
    QColor window;
    QColor windowText;
    QColor base; // fields and the record list
    QColor alternateBase;
    QColor text;
    QColor placeholderText; // hints in empty boxes (the search row)
    QColor button;
    QColor buttonText;
    QColor highlight; // the selected row
    QColor highlightedText;
    // The ribbon: a gradient from top to bottom under its commands, its tab
    // row, and the checked look of its toggles.
    QColor ribbonTop;
    QColor ribbonBottom;
    QColor ribbonText;
    QColor ribbonCaption; // the group captions
    QColor ribbonTabRow;
    QColor ribbonTabText;
    QColor ribbonChecked;
    QColor ribbonCheckedText;
    QColor ribbonBorder;

    QPalette palette() const;
};

} // namespace zenotra
