/*
 * Shows a TransferPlan in a dialog. The plan's text goes into a read-only monospaced listing, and
 * an optional notice explains why the transfer cannot go now. Send and close buttons close the
 * dialog accepted or rejected, and the caller reads that result from exec().
 */
#include "window/TrialTransferDialog.h"

#include "transfer/TrialTransfer.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zenotra {

TrialTransferDialog::TrialTransferDialog(const TransferPlan& plan, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TrialTransferDialog"));
    setWindowTitle(TrialTransfer::caption());
    auto* layout = new QVBoxLayout(this);
    m_listing = new QPlainTextEdit(this);
    m_listing->setObjectName(QStringLiteral("Listing"));
    m_listing->setReadOnly(true);
    // With no wrapping and a fixed-width font, every line of the plan's text keeps its layout
    // character for character.
    m_listing->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_listing->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_listing->setPlainText(plan.text());
    m_listing->setMinimumSize(560, 320);
    layout->addWidget(m_listing);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("Problem"));
    m_problem->setWordWrap(true);
    // The prefix is added only when the plan reports a problem; an empty problem gives an empty
    // label.
    m_problem->setText(plan.problem.isEmpty()
                           ? QString()
                           : QStringLiteral("Aktarım şimdi yapılamaz: ") + plan.problem);
    // Hiding the label when there is no problem keeps an empty row out of the layout.
    m_problem->setVisible(!plan.problem.isEmpty());
    layout->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(this);
    m_send = buttons->addButton(QStringLiteral("Gönder"), QDialogButtonBox::AcceptRole);
    m_send->setObjectName(QStringLiteral("BBGonder"));
    // Send depends only on the plan having items; a reported problem does not disable it.
    m_send->setEnabled(!plan.items.isEmpty());
    QPushButton* close = buttons->addButton(QStringLiteral("Kapat"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("BBKapat"));
    // Close is the default button, so Enter dismisses the dialog without sending.
    close->setDefault(true);
    // The button box maps each button's role to accept or reject, so exec() returns Accepted only
    // for Send.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace zenotra
