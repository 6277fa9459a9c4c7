#pragma once

#include "records/RecordConnection.h"
#include "records/RecordListModel.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class DocumentWorkspace;
class Interaction;
class SecretStore;
class SettingsStore;
struct Settings;

// The identity-record database: the connection, the table KIMLIK, the record
// list and the operations that move data between the field panel and the
// current record. Every value from the panel is bound, never written into a
// statement's text.
class RecordStore : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    RecordStore(const SettingsStore& store, const SecretStore& secrets,
                DocumentWorkspace& workspace, Interaction& interaction, const Settings& settings,
                Clock now = {});
    ~RecordStore() override;

    // [Kimlik Veritabani] "Connection String" as stored (read anew each time;
    // its default is written at the first read).
    QString connectionString() const;
    // The stored string with its passwords revealed, parsed. Raises EException.
    RecordConnection connectionInForce() const;
    // Connects when not connected: reads the connection string, opens the
    // database and, on the embedded engine, creates the file and turns on the
    // WAL journal; creates KIMLIK when the database has no such table. Returns
    // the Qt connection name. Raises EException with a Turkish text.
    QString connect();
    bool isConnected() const;
    // Closes the record list and the connection.
    void disconnect();
    // The engine of the live connection (connects when needed).
    RecordEngine engine();

    // Start-up steps.
    void buildConnection();
    void upgradeColumns();
    void openRecords(); // raises EException when a column of the schema is missing
    // Adds every column of the schema that `table` lacks, then opens the list.
    void AlterTable(const QString& table);

    // Operations of the main window and the reading driver.
    void SaveRecord();
    void ShowRecord();
    void ClearPanel();
    void KayitSilveyaGeriAl();
    void RefreshRecordList();
    // Storing failed with `error`: asks whether to close and reopen the list,
    // then raises EException with the error text.
    [[noreturn]] void TKIMLIKPostError(const QString& error);

    RecordListModel& recordList() { return m_list; }
    // Rows of the record data set (0 while it is closed).
    int recordCount() const;
    // Rows the grid shows after its own filters; the row count of the list
    // until the grid sets its counter.
    void setListedCounter(std::function<int()> counter) { m_listedCounter = std::move(counter); }
    // Called where the record list should receive the keyboard focus.
    void setFocusRecordList(std::function<void()> focus) { m_focusRecordList = std::move(focus); }

    // A date-time in the short date format, with the time when not midnight.
    QString dateTimeText(const QDateTime& value) const;
    // The value of `column` as the field box shows it.
    QString boxText(const QString& column, const QVariant& value) const;

    // Engine and database for the summary of `zenotra check`.
    QString summary();

private:
    void openList();
    void ensureTable();
    RecordListModel::Row readRecord(qint64 id);
    QVariant panelValue(const QString& column, const QString& text, bool& use) const;

    const SettingsStore& m_store;
    const SecretStore& m_secrets;
    DocumentWorkspace& m_workspace;
    Interaction& m_interaction;
    const Settings& m_settings;
    Clock m_now;
    QString m_connectionName;
    RecordEngine m_engine = RecordEngine::Sqlite;
    QString m_description;
    RecordListModel m_list;
    std::function<int()> m_listedCounter;
    std::function<void()> m_focusRecordList;
};
