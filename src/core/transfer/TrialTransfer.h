#pragma once

#include "transfer/TransferPlan.h"

#include <QString>

namespace zenotra {

class RecordBinding;
class TransferDriver;

// "Deneme Aktarımı": a stored record sent the configured way, after its dry
// run shows what would be sent. The record is shown in the field panel first,
// as the transfer always sends the record shown. Window thread (the record
// store's); the real transfer itself may run elsewhere (see TransferDriver).
class TrialTransfer {
public:
    TrialTransfer(RecordBinding& binding, TransferDriver& driver);

    // Shows stored record `id` in the field panel; false, the panel as it
    // was, when no record has that number (unknownRecordText() says so).
    // Raises EException when the database cannot be read.
    bool showRecord(qint64 id);
    // Shows the record the record list has selected; raises EException with
    // noSelectionText() when the list is empty.
    void showSelected();

    // The dry run of the record shown: nothing is typed, set, written or counted.
    TransferPlan plan();
    // The real transfer of the record shown, as "Aktar" sends it; true when it
    // completed and was counted (else TransferDriver::lastProblem says why).
    bool send();

    static QString unknownRecordText(qint64 id);
    static QString noSelectionText();
    static QString caption() { return QStringLiteral("Deneme Aktarımı"); }

private:
    RecordBinding& m_binding;
    TransferDriver& m_driver;
};

} // namespace zenotra
