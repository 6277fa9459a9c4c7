#pragma once

#include "transfer/TransferPlan.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zenotra {

// "Deneme Aktarımı": the dry run's listing of a record's transfer, field by
// field, and whether it would go now; "Gönder" closes it accepted (the window
// then sends the record for real), "Kapat" closes it sending nothing.
class TrialTransferDialog : public QDialog {
    Q_OBJECT
public:
    explicit TrialTransferDialog(const TransferPlan& plan, QWidget* parent = nullptr);

private:
    QPlainTextEdit* m_listing = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_send = nullptr;
};

} // namespace zenotra
