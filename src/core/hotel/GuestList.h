#pragma once

#include "hotel/GuestListFilter.h"
#include "hotel/GuestListModel.h"
#include "workspace/WorkerThread.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>

namespace zenotra {

class HotelDatabase;
class Interaction;
class SecretStore;
class SettingsStore;
class TransferRecord;

// The guest list window's behaviour ("Profile Aktar"): the hotel connection,
// the list and its filter, locating, the profile transfer and the check-in.
// The database work runs on a thread of the list's own, which owns the hotel
// connection, so the window keeps painting while a server answers or times
// out; each command's result reaches the model in the window's thread. A
// command given while another runs is ignored. Questions are asked through
// `interaction` from that thread, so it must reach the clerk from any thread
// (the application's InteractionOnThread does).
class GuestList : public QObject {
    Q_OBJECT
public:
    GuestList(const SettingsStore& store, const SecretStore& secrets, Interaction& interaction,
              TransferRecord& record, QObject* parent = nullptr);
    // Closes the connection; waits for a running command to end.
    ~GuestList() override;

    GuestListModel& model() { return m_model; }
    GuestListFilter& filter() { return m_filter; }
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    bool busy() const { return m_busy; }

    // The window's show: arrival `today`, status "R", empty texts; connects with
    // [Vorsel Otel] "ConnectionStr" as the file holds it now, then lists.
    // Emits connectionFailed after the error was shown when it cannot connect.
    void open(const QDate& today);
    // "&Listele" with the filter as it is now.
    void list();
    // Enter in the room, name or surname box: moves to the first row that
    // begins with `text`. False when none does.
    bool locate(GuestListModel::Column column, const QString& text);
    // "Aktar" and "CheckIn Yap" for the current row; nothing with an empty list.
    void transfer();
    void checkIn();

signals:
    void busyChanged(bool busy);
    void currentRowChanged(int row);
    void connectionFailed();
    // A command has finished (its messages shown).
    void finished();

private:
    using Completion = std::function<void()>;
    // Runs `work` on the list's thread; the completion it returns runs in the
    // window's thread. An EException ends the command with its text shown.
    void run(std::function<Completion(HotelDatabase&)> work);
    void showRows(QList<GuestRow> rows, qint64 rezKisiId);

    const SettingsStore& m_store;
    const SecretStore& m_secrets;
    Interaction& m_interaction;
    TransferRecord& m_record;
    GuestListModel m_model;
    GuestListFilter m_filter;
    GuestListFilter m_listed; // the conditions of the rows shown
    int m_currentRow = -1;
    bool m_busy = false;
    WorkerThread m_thread{QStringLiteral("hotel")};
    std::unique_ptr<HotelDatabase> m_database; // used in m_thread only
};

} // namespace zenotra
