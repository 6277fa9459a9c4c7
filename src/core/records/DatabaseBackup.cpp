/*
 * Keeps one copy of the embedded record database per weekday folder under the backup root, made at
 * most once a day and only after the clerk confirms. BackupDatabase takes the connection in force
 * and stops on server mode. It builds the weekday folder from the clock's date and checks whether
 * the existing copy there was made today. It then closes the record connection and hands the copy
 * to DatabaseCopier. Errors raised while creating the folder or copying are shown through
 * Interaction and do not leave the method.
 */
#include "records/DatabaseBackup.h"

#include "records/DatabaseCopier.h"
#include "records/RecordConnection.h"
#include "records/RecordDatabase.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zenotra {

DatabaseBackup::DatabaseBackup(const SettingsStore& store, RecordDatabase& records,
                               DocumentWorkspace& workspace, Interaction& interaction,
                               DatabaseCopier& copier, Clock now)
    : m_store(store), m_records(records), m_workspace(workspace), m_interaction(interaction),
      m_copier(copier),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })) {}

QString DatabaseBackup::weekdayFolderName(int dayOfWeek) {
    static const char* const names[] = {"Pzt", "Sali", "Cars", "Pers", "Cuma", "Cmts", "Pazar"};
    // A day outside 1 to 7 gives an empty name. QDate reports 0 for an invalid date, and the copy
    // would then go straight under the root.
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return QString::fromLatin1(names[dayOfWeek - 1]);
}

QString DatabaseBackup::backupRoot() const {
    const QString root = m_store.text(Keys::BackupFolder.sectionName(),
                                      Keys::BackupFolder.keyName(), defaultBackupFolder());
    // A relative root is joined to the program folder by plain concatenation. For example, root
    // "Yedek/" under "/opt/app/" gives "/opt/app/Yedek/".
    return QDir::isRelativePath(root) ? m_store.programFolder() + root : root;
}

void DatabaseBackup::BackupDatabase() {
    // Only the embedded engine keeps its records in a file we can copy.
    const RecordConnection connection = m_records.connectionInForce();
    if (connection.serverMode()) {
        m_workspace.ShowStatus(QStringLiteral("SQL Serverda Otomatk Yedekleme Yapılamaz"));
        return;
    }

    const QDateTime now = m_now();
    // The root is used as written: a root without a closing "/" makes
    // folders such as /srv/YedekPazar/.
    const QString folder = backupRoot() + weekdayFolderName(now.date().dayOfWeek()) + u'/';

    const QString database = connection.databaseName;
    if (!QFileInfo(database).isFile()) {
        m_workspace.ShowStatus(QStringLiteral("Yedeklenecek Dosya Bulunamadı : ") + database);
        return;
    }
    const QString target = folder + QFileInfo(database).fileName();

    try {
        bool due = true;
        // With no copy in the folder, a copy is due. An existing copy makes one due only when it
        // opens for reading and was last modified on another date than today. A copy made earlier
        // today, or one that cannot be opened, stops the backup without asking.
        if (QFileInfo::exists(target)) {
            QFile existing(target);
            due = existing.open(QIODevice::ReadOnly) &&
                  QFileInfo(target).lastModified().date() != now.date();
        }
        if (!due)
            return;
        if (!m_interaction.ShowQuestion(
                QStringLiteral("Bu Gün Yedek Alınması Gerekiyor; Onaylıyor musunuz ?")))
            return;

        const QString paths = database + QStringLiteral(" --> ") + target;
        m_workspace.ShowStatus(QStringLiteral("Yedekleniyor : ") + paths);
        if (!QDir().mkpath(folder))
            RaiseUserError(QStringLiteral("Yedekleme klasörü oluşturulamadı: ") + folder);
        // The record connection is closed before the file is copied and is not reopened in this
        // method.
        m_records.disconnect();
        // The copier replaces the old copy only once the new one is complete, so
        // a failed copy leaves last week's copy in place.
        m_copier.copyDatabase(database, target);
        m_workspace.ShowStatus(QStringLiteral("Yedeklendi : ") + paths);
    } catch (const EException& e) {
        m_interaction.showError(e.message());
    } catch (const std::exception& e) {
        m_interaction.showError(QString::fromUtf8(e.what()));
    }
}

} // namespace zenotra
