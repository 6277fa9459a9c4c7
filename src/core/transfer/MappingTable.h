#pragma once

#include "transfer/Desktop.h"

#include <QList>
#include <QString>

namespace zenotra {

class FieldPanel;

// One row of the mapping table: a field panel box (by its name without the part
// up to its first "_") and the control of the front-office window paired with
// it, as the cell text "kind path" ("text 3;1;2"), empty when unpaired. `steps`
// holds what each level of the path was when it was paired, empty when unknown
// (a hand-written file), so that a changed layout can be noticed.
struct MappingRow {
    QString name;
    QString cell;
    QList<ControlStep> steps;
    bool operator==(const MappingRow&) const = default;
};

// The pairing of field panel boxes with controls of a front-office window, and
// its file in Config/: Windows-1254 text with CR LF line ends, one "name=cell"
// line per row in table order, then a section of ours with the steps of each
// paired row.
class MappingTable {
public:
    // "PostInfo2.cfg" for form 1, "KimlikAktar2.cfg" for form 2.
    static QString fileName(int form);
    // `EDIT_ADI` gives "ADI", `Edit_ODANO` "ODANO"; a name without "_" stays whole.
    static QString rowName(const QString& boxName);
    // The cell of a control of `kind` at `path`. Blanks inside the kind become
    // "_" so that the path is always what follows the first blank.
    static QString cellText(const QString& kind, const ControlPath& path);
    // The path part of a cell: everything after its first blank, the whole cell
    // when it has none.
    static QString pathOfCell(const QString& cell);
    // The boxes of the panel that get a row: every labelled box of the field
    // pages, in the panel's order.
    static QStringList mappedBoxes(const FieldPanel& panel);

    const QList<MappingRow>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void clear() { m_rows.clear(); }
    // Case-insensitive; -1 when there is no row of that name.
    qsizetype indexOf(const QString& name) const;
    const MappingRow* row(const QString& name) const;
    void append(const MappingRow& row) { m_rows.append(row); }
    void setCell(qsizetype index, const QString& cell, const QList<ControlStep>& steps);
    // Appends an unpaired row for every box of mappedBoxes() that has none yet.
    void addMissingRows(const FieldPanel& panel);

    // A missing file gives an empty table and true; an unreadable one false with
    // `error` set (the table is then left as it was).
    bool load(const QString& path, QString* error = nullptr);
    // Writes the whole file at once; false with `error` set when it could not.
    bool save(const QString& path, QString* error = nullptr) const;

    QByteArray toBytes() const;
    static MappingTable fromBytes(const QByteArray& bytes);

    bool operator==(const MappingTable&) const = default;

private:
    QList<MappingRow> m_rows;
};

} // namespace zenotra
