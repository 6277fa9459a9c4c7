/*
 * Gives the transfer code access to the record shown in the workspace. It can save the panel when
 * the panel differs from that record, read the record's columns as display text or as values, and
 * count a transfer. Each public method hands its work to callInOwnerThread with the workspace and
 * returns the lambda's result.
 */
#include "transfer/StoredTransferRecord.h"

#include "records/RecordBinding.h"
#include "records/RecordSchema.h"
#include "records/RecordTable.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/OwnerThread.h"

namespace zenotra {

StoredTransferRecord::StoredTransferRecord(RecordTable& table, RecordBinding& binding,
                                           DocumentWorkspace& workspace)
    : m_table(table), m_binding(binding), m_workspace(workspace) {}

// True when no record is shown (an id below 0) or the record cannot be read. Otherwise true when
// any non-empty box's text differs from its column's stored value as boxText renders it. Boxes
// without a column, empty boxes and the id column are skipped.
bool StoredTransferRecord::panelDiffers() const {
    const FieldPanel& panel = m_workspace.panel();
    if (m_binding.shownId() < 0)
        return true;
    RecordListModel::Row row;
    try {
        row = m_binding.shownRecord();
    } catch (const std::exception&) {
        return true; // gone from the database: saved anew
    }
    for (const FieldBox& box : panel.boxes()) {
        const QString column = RecordSchema::columnForBox(box.name);
        const int i = RecordSchema::indexOf(column);
        // A save leaves the column of an empty box as it is.
        if (i < 0 || box.text.isEmpty() || column == RecordSchema::idColumn())
            continue;
        if (m_binding.boxText(column, row.at(i)) != box.text)
            return true;
    }
    return false;
}

// SaveRecord runs only when something differs, so an unchanged record is not saved again.
void StoredTransferRecord::saveUnsavedPanel() {
    callInOwnerThread(&m_workspace, [this] {
        if (panelDiffers())
            m_binding.SaveRecord();
    });
}

QList<TransferRecord::ColumnText> StoredTransferRecord::storedColumns() {
    return callInOwnerThread(&m_workspace, [this] {
        QList<ColumnText> columns;
        const RecordListModel::Row row = m_binding.shownRecord();
        const QList<RecordColumn>& schema = RecordSchema::columns();
        // Stops at the shorter of the schema and the row, so a short row gives fewer columns
        // instead of reading past its end.
        for (qsizetype i = 0; i < schema.size() && i < row.size(); ++i) {
            const QString name = schema.at(i).columnName();
            columns.append({name, m_binding.boxText(name, row.at(i))});
        }
        return columns;
    });
}

QVariantMap StoredTransferRecord::storedValues() {
    return callInOwnerThread(&m_workspace, [this] {
        QVariantMap values;
        // Columns other than images keep their stored value rather than the boxes' display text.
        const RecordListModel::Row row = m_binding.shownRecord();
        const QList<RecordColumn>& schema = RecordSchema::columns();
        for (qsizetype i = 0; i < schema.size() && i < row.size(); ++i) {
            const QString name = schema.at(i).columnName();
            // The hotel program opens the image by its full path.
            values.insert(name, RecordBinding::isImageColumn(name)
                                    ? QVariant(m_binding.boxText(name, row.at(i)))
                                    : row.at(i));
        }
        return values;
    });
}

// Nothing is counted when no record is shown.
void StoredTransferRecord::countTransfer() {
    callInOwnerThread(&m_workspace, [this] {
        const qint64 id = m_binding.shownId();
        if (id < 0)
            return;
        m_table.countTransfer(id);
    });
}

} // namespace zenotra
