#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zenotra {

// The values a column heading's filter lets through: stored values as the
// engine binds them, and whether empty cells (NULL or empty text, "(Boş)")
// pass too. A choice with neither lets no row through.
struct ColumnChoice {
    QVariantList values;
    bool empty = false;

    bool operator==(const ColumnChoice&) const = default;
};

// The record list's own filter, on top of the data set's toggles: the search
// row's text (found in any of `searchColumns`, case ignored) and one choice
// per filtered column. All parts must hold.
struct RecordListFilter {
    QString searchText;
    QStringList searchColumns;
    QMap<QString, ColumnChoice> choices;

    bool isEmpty() const { return searchText.isEmpty() && choices.isEmpty(); }
    bool operator==(const RecordListFilter&) const = default;
};

} // namespace zenotra
