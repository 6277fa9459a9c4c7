/*
 * Passes showing on to the record binding, and planning and sending on to the transfer driver.
 * Both act on whatever record the field panel shows at the time.
 */
#include "transfer/TrialTransfer.h"

#include "records/RecordBinding.h"
#include "transfer/TransferDriver.h"
#include "workspace/EException.h"

namespace zenotra {

TrialTransfer::TrialTransfer(RecordBinding& binding, TransferDriver& driver)
    : m_binding(binding), m_driver(driver) {}

QString TrialTransfer::unknownRecordText(qint64 id) {
    return QStringLiteral("%1 numaralı kimlik kaydı bulunamadı.").arg(id);
}

QString TrialTransfer::noSelectionText() {
    return QStringLiteral("Kayıt listesinde seçili bir kayıt yok.");
}

bool TrialTransfer::showRecord(qint64 id) {
    return m_binding.showStored(id);
}

void TrialTransfer::showSelected() {
    m_binding.ShowRecord();
    // A negative shown id after ShowRecord means no selected record was shown, so the error stops
    // the caller before any plan or send.
    if (m_binding.shownId() < 0)
        RaiseUserError(noSelectionText());
}

TransferPlan TrialTransfer::plan() {
    return m_driver.plan();
}

bool TrialTransfer::send() {
    return m_driver.transfer();
}

} // namespace zenotra
