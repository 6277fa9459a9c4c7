/*
 * Drives the guest list. Each command packages its database work as a lambda for run(), which
 * executes it on the hotel thread and queues the completion it returns back to the window's
 * thread. The busy flag is set when a command starts and cleared only after its completion has
 * run; a command given while it is set is ignored. The database object is created on the hotel
 * thread by the first command and destroyed there by the destructor.
 */
#include "hotel/GuestList.h"

#include "hotel/GuestCheckIn.h"
#include "hotel/HotelDatabase.h"
#include "hotel/ProfileTransfer.h"
#include "logging/LogCategories.h"
#include "records/TransferRecord.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

namespace zenotra {

GuestList::GuestList(const SettingsStore& store, const SecretStore& secrets,
                     Interaction& interaction, TransferRecord& record, QObject* parent)
    : QObject(parent), m_store(store), m_secrets(secrets), m_interaction(interaction),
      m_record(record), m_model(interaction) {}

GuestList::~GuestList() {
    // The connection is closed on the thread that used it, before that thread is stopped.
    m_thread.call([this] { m_database.reset(); });
    m_thread.stop();
}

void GuestList::setCurrentRow(int row) {
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
}

void GuestList::run(std::function<Completion(HotelDatabase&)> work) {
    if (m_busy)
        return;
    m_busy = true;
    emit busyChanged(true);
    m_thread.post([this, work = std::move(work)] {
        Completion done;
        QString error;
        // On an exception, `done` stays empty, so only the error is shown; the busy flag is still
        // cleared and finished is still emitted.
        try {
            if (!m_database)
                m_database = std::make_unique<HotelDatabase>();
            done = work(*m_database);
        } catch (const EException& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done), error] {
                if (!error.isEmpty()) {
                    qCDebug(lcHotel) << "guest list command ended:" << error;
                    m_interaction.showError(error);
                }
                if (done)
                    done();
                m_busy = false;
                emit busyChanged(false);
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

void GuestList::showRows(QList<GuestRow> rows, qint64 rezKisiId) {
    m_model.setRows(std::move(rows));
    const int row = m_model.rowOfPerson(rezKisiId);
    m_currentRow = -2; // emit even when the index stays
    // Selects the row of `rezKisiId`; otherwise the first row, or -1 when the list is empty.
    setCurrentRow(row >= 0 ? row : (m_model.rowCount() > 0 ? 0 : -1));
}

void GuestList::open(const QDate& today) {
    m_filter = GuestListFilter();
    m_filter.arrival = today;
    m_filter.status = QStringLiteral("R");
    m_listed = m_filter;
    const QString connection = m_secrets.revealConnectionString(
        m_store.text(Keys::HotelConnectionStr.sectionName(), Keys::HotelConnectionStr.keyName(),
                     Keys::HotelConnectionStr.defaultText()));
    const GuestListFilter filter = m_filter;
    // A failed connection is answered inside the work, so that connectionFailed follows the error
    // message; an error while listing goes through run's own handler instead.
    run([this, connection, filter](HotelDatabase& db) -> Completion {
        try {
            db.open(connection);
        } catch (const EException& e) {
            const QString& error = e.message();
            return [this, error] {
                m_interaction.showError(error);
                emit connectionFailed();
            };
        }
        QList<GuestRow> rows = db.list(filter);
        return [this, rows = std::move(rows)]() mutable { showRows(std::move(rows), -1); };
    });
}

void GuestList::list() {
    // The filter is copied, so edits made in the window during the command do not change what is
    // listed.
    const GuestListFilter filter = m_filter;
    m_listed = filter;
    run([this, filter](HotelDatabase& db) -> Completion {
        QList<GuestRow> rows = db.list(filter);
        return [this, rows = std::move(rows)]() mutable { showRows(std::move(rows), -1); };
    });
}

bool GuestList::locate(GuestListModel::Column column, const QString& text) {
    const int row = m_model.locate(column, text);
    if (row >= 0)
        setCurrentRow(row);
    return row >= 0;
}

void GuestList::transfer() {
    const GuestRow* current = m_model.row(m_currentRow);
    if (!current || m_busy)
        return;
    // The row is copied because the work runs on the hotel thread, while the model belongs to the
    // window's thread.
    const GuestRow row = *current;
    const GuestListFilter listed = m_listed;
    const ProfileTransfer::Options options = ProfileTransfer::readOptions(m_store);
    run([this, row, listed, options](HotelDatabase& db) -> Completion {
        const QVariantMap identity = m_record.storedValues();
        if (identity.isEmpty())
            RaiseUserError(QStringLiteral("Aktarılacak kimlik kaydı yok: önce bir kimlik okutunuz "
                                          "ya da listeden seçiniz."));
        ProfileTransfer(db, m_interaction).run(row, identity, options);
        // Lists again with the conditions of the rows shown, then selects the transferred person
        // again by rezKisiId.
        QList<GuestRow> rows = db.list(listed);
        return [this, rows = std::move(rows), id = row.rezKisiId]() mutable {
            showRows(std::move(rows), id);
            try {
                // If counting the transfer fails, its error is shown and the done message is
                // skipped; the rows are already refreshed by then.
                m_record.countTransfer();
            } catch (const EException& e) {
                m_interaction.showError(e.message());
                return;
            }
            m_interaction.showMessage(ProfileTransfer::doneText());
        };
    });
}

void GuestList::checkIn() {
    const GuestRow* current = m_model.row(m_currentRow);
    if (!current || m_busy)
        return;
    const GuestRow row = *current;
    run([this, row](HotelDatabase& db) -> Completion {
        const QString message = GuestCheckIn::run(db, row);
        // When no reservation changed there is no message; run still clears busy and emits
        // finished.
        if (message.isEmpty())
            return {};
        return [this, message] { m_interaction.showMessage(message); };
    });
}

} // namespace zenotra
