#pragma once

#include "workspace/FieldBoxNames.h"

#include <QList>
#include <QString>

namespace zenotra {

// What a column of the identity-record table holds.
enum class ColumnKind { AutoIncrement, Text, Integer, DateTime, Boolean };

// One column of KIMLIK, in the table's order.
struct RecordColumn {
    const char* name;
    ColumnKind kind;
    int size;          // characters, text columns only
    const char* label; // display label and list heading; empty: the name shows
    // Characters a name or address column holds on the engines whose tables
    // we create with room for real names (SQLite, new PostgreSQL tables); 0:
    // `size` there too.
    int roomySize = 0;
    // What the schema upgrade gives every row a table already holds, and what
    // a row an older program inserts receives; nullptr: none (NULL).
    const char* defaultValue = nullptr;

    QString columnName() const { return QString::fromLatin1(name); }
    QString displayLabel() const;
};

namespace RecordSchema {

inline QString tableName() {
    return QStringLiteral("KIMLIK");
}
inline QString idColumn() {
    return QStringLiteral("KIMLIKID");
}
inline QString idBox() {
    return Box::EDIT_KIMLIKID;
}
// The record's change stamp: every save that changes a record sets it above
// every stamp the table holds, and a save only writes over the stamp it
// showed, so no desk overwrites another's change unseen; the highest stamp
// tells a desk that polls whether anything changed.
inline QString versionColumn() {
    return QStringLiteral("SURUM");
}

// Every column of KIMLIK in the table's order.
const QList<RecordColumn>& columns();
// The column called `name` (case-insensitive), nullptr when there is none.
const RecordColumn* find(const QString& name);
// Position of `name` in columns(), -1 when there is none.
int indexOf(const QString& name);

// Special-category data of the card's back (religion, blood group): shown to
// the clerk, kept only when [Gizlilik] "Ozel Nitelikli Verileri Kaydet" is on.
bool isSpecialCategory(const QString& column);

// The column a field box fills: the name after its first "_", else after the
// next "_"; the telephone box fills TEL. Empty when the box maps to no column.
QString columnForBox(const QString& boxName);

} // namespace RecordSchema

} // namespace zenotra
