#pragma once

#include "records/TransferRecord.h"

namespace zenotra {

class DocumentWorkspace;
class RecordBinding;
class RecordTable;

// The transfer's view of the record store: the record the field panel shows
// (its EDIT_KIMLIKID), whichever row the record list has selected. The database is used in the
// window's thread (where its connection lives); a transfer on a worker waits there.
class StoredTransferRecord : public TransferRecord {
public:
    StoredTransferRecord(RecordTable& table, RecordBinding& binding, DocumentWorkspace& workspace);

    void saveUnsavedPanel() override;
    QList<ColumnText> storedColumns() override;
    QVariantMap storedValues() override;
    void countTransfer() override;

    // Whether the panel holds a text its record does not (or belongs to no
    // stored record); window thread only.
    bool panelDiffers() const;

private:
    RecordTable& m_table;
    RecordBinding& m_binding;
    DocumentWorkspace& m_workspace;
};

} // namespace zenotra
