/*
 * Sends one invented guest through the ordinary transfer path to try the transfer settings out.
 * run builds its own workspace and settings and fills the panel with sampleGuest. It wraps the
 * same values as the columns of a record that stores and counts nothing, then reports whether the
 * driver sent them, together with the status or the driver's problem text.
 */
#include "setup/SampleTransfer.h"

#include "records/TransferRecord.h"
#include "settings/LoadSettings.h"
#include "transfer/TransferDriver.h"
#include "workspace/DocumentTypeNames.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/FieldBoxNames.h"

#include <QDate>

namespace zenotra {

namespace {

// The guest as a stored record would give it, never saved anywhere.
class SampleRecord : public TransferRecord {
public:
    explicit SampleRecord(QList<TransferRecord::ColumnText> columns)
        : m_columns(std::move(columns)) {}
    // Saving and counting do nothing, so a trial leaves no record and no count behind.
    void saveUnsavedPanel() override {}
    QList<TransferRecord::ColumnText> storedColumns() override { return m_columns; }
    void countTransfer() override {}

private:
    QList<TransferRecord::ColumnText> m_columns;
};

} // namespace

QList<std::pair<QString, QString>> SampleTransfer::sampleGuest() {
    return {{Box::EDIT_ADI, QStringLiteral("AYŞE GÜL")},
            {Box::EDIT_SOYADI, QStringLiteral("DENEME")},
            {Box::EDIT_TCNO, QStringLiteral("10000000146")},
            {Box::EDIT_SERINO, QStringLiteral("A01B23456")},
            {Box::EDIT_BELGETIPI, DocumentTypeNames::paperCard()},
            {Box::EDIT_PASS_UYRUK, QStringLiteral("TUR")},
            {Box::EDIT_PASS_CINSIYET, QStringLiteral("K")},
            {Box::EDIT_DOGUMTARIHI, QStringLiteral("01.02.1990")},
            {Box::EDIT_DOGUMYERI, QStringLiteral("İZMİR")},
            {Box::EDIT_BABAADI, QStringLiteral("ALİ")},
            {Box::EDIT_ANAADI, QStringLiteral("ŞÜKRAN")},
            {Box::Edit_ODANO, QStringLiteral("101")}};
}

SampleTransfer::Outcome SampleTransfer::run() const {
    // A workspace of its own, owned by this thread: the clerk's panel and
    // record stay as they are.
    DocumentWorkspace workspace;
    const Settings settings = LoadSettings(store, workspace, QDate::currentDate());
    QList<TransferRecord::ColumnText> columns;
    for (const auto& [box, text] : sampleGuest()) {
        workspace.panel().setText(box, text);
        // The column name is the box name after its first underscore, so "EDIT_X" becomes "X"; a
        // name without an underscore is kept whole, since indexOf gives -1.
        columns << TransferRecord::ColumnText{box.mid(box.indexOf(u'_') + 1), text};
    }
    SampleRecord record(columns);
    TransferDriver driver(workspace, store, settings, desktop, record, interaction);
    driver.setClipboard(clipboard);
    driver.setPageScripting(pages);
    driver.setBrowserSession(browser);
    driver.reloadMapping(settings.postInfoFile);
    Outcome outcome;
    outcome.sent = driver.transfer();
    // On success the workspace status is reported; on failure the driver's problem is reported, or
    // the status when the driver gave none.
    outcome.text = outcome.sent ? workspace.status() : driver.lastProblem();
    if (!outcome.sent && outcome.text.isEmpty())
        outcome.text = workspace.status();
    return outcome;
}

} // namespace zenotra
