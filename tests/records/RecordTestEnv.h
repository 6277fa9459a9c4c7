#pragma once

#include "FakeInteraction.h"
#include "records/RecordBinding.h"
#include "records/RecordDatabase.h"
#include "records/RecordTable.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace zenotra {

// A program folder with its settings file, a workspace and a record store on
// the given connection string (the embedded default when empty): its
// database, its records and their binding to the panel.
struct RecordTestEnv {
    explicit RecordTestEnv(const QString& connectionString = QString())
        : store(dir.path() + u'/', &interaction), secrets(dir.filePath(QStringLiteral("keys"))) {
        if (!connectionString.isEmpty())
            store.write(Keys::RecordConnectionString.sectionName(),
                        Keys::RecordConnectionString.keyName(), connectionString);
        settings.programFolder = store.programFolder();
        recordDatabase = std::make_unique<RecordDatabase>(store, secrets, interaction);
        table = std::make_unique<RecordTable>(*recordDatabase, workspace, interaction,
                                              [this] { return now; });
        binding = std::make_unique<RecordBinding>(*table, workspace, interaction, settings);
    }

    QString folder() const { return store.programFolder(); }
    FieldPanel& panel() { return workspace.panel(); }

    // Runs `sql` on the store's own connection; returns the first value.
    QVariant sql(const QString& text) {
        QSqlQuery q(QSqlDatabase::database(recordDatabase->connect(), false));
        if (!q.exec(text))
            qWarning("%s: %s", qPrintable(text), qPrintable(q.lastError().text()));
        return q.next() ? q.value(0) : QVariant();
    }
    qint64 count() { return sql(QStringLiteral("SELECT COUNT(*) FROM KIMLIK")).toLongLong(); }

    // Another desk on the same database: a program folder of its own whose
    // connection string names this one's database.
    std::unique_ptr<RecordTestEnv> otherDesk() {
        const QSqlDatabase db = QSqlDatabase::database(recordDatabase->connect(), false);
        return std::make_unique<RecordTestEnv>(
            db.driverName() == QLatin1String("QSQLITE")
                ? QStringLiteral("Driver=QSQLITE;Data Source=") + db.databaseName()
                : store.text(Keys::RecordConnectionString.sectionName(),
                             Keys::RecordConnectionString.keyName(), QString()));
    }

    QTemporaryDir dir;
    FakeInteraction interaction;
    SettingsStore store;
    SecretStore secrets;
    DocumentWorkspace workspace;
    Settings settings;
    QDateTime now{QDate(2026, 12, 16), QTime(14, 30, 5)};
    std::unique_ptr<RecordDatabase> recordDatabase;
    std::unique_ptr<RecordTable> table;
    std::unique_ptr<RecordBinding> binding;
};

} // namespace zenotra
