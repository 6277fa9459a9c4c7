#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace zenotra {

class DatabaseCopier;
class DocumentWorkspace;
class Interaction;
class RecordDatabase;
class SettingsStore;

// Keeps a rolling week of copies of the embedded record database: one folder
// per weekday under the backup root, each holding the copy made on the last
// such day. At most one copy a day, and only after the clerk agrees.
class DatabaseBackup {
public:
    using Clock = std::function<QDateTime()>;

    DatabaseBackup(const SettingsStore& store, RecordDatabase& records,
                   DocumentWorkspace& workspace, Interaction& interaction, DatabaseCopier& copier,
                   Clock now = {});

    void BackupDatabase();

    // "Pazar", "Pzt", ... for Qt's day of the week (1 = Monday ... 7 = Sunday).
    static QString weekdayFolderName(int dayOfWeek);
    // The backup root as configured, relative roots taken from the program folder.
    QString backupRoot() const;

private:
    const SettingsStore& m_store;
    RecordDatabase& m_records;
    DocumentWorkspace& m_workspace;
    Interaction& m_interaction;
    DatabaseCopier& m_copier;
    Clock m_now;
};

} // namespace zenotra
