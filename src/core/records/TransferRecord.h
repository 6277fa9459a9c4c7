#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <utility>

namespace zenotra {

// What the transfer needs of the record store: the stored identity record the
// field panel belongs to, saving the panel into it, and its transfer counter.
// Calls may come from the transfer's thread; an implementation does its
// database work in the thread that owns the connection.
class TransferRecord {
public:
    // A column's name and its text.
    using ColumnText = std::pair<QString, QString>;

    virtual ~TransferRecord() = default;

    // Saves the field panel into its record when the panel holds text the
    // stored record lacks (the clerk's corrections, or a panel never saved).
    virtual void saveUnsavedPanel() = 0;
    // The columns of the record the panel shows, in table order with their
    // texts; empty when it shows none.
    virtual QList<ColumnText> storedColumns() = 0;
    // That record's stored values by column name (dates as QDateTime, empty
    // columns null); empty when the panel shows none.
    virtual QVariantMap storedValues() { return {}; }
    // Adds one to that record's AKTARILDI (empty counts as 0) and saves it.
    virtual void countTransfer() = 0;
};

} // namespace zenotra
