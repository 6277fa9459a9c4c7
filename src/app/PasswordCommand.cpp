/*
 * Sets the definitions-tab password from two typed lines. Both lines must match; an empty entry
 * clears the value and anything else is hashed. The written setting is then read back from the
 * file to confirm that it was stored.
 */
#include "PasswordCommand.h"

#include "AppContext.h"
#include "CommandLine.h"

#include "platform/HiddenConsoleInput.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"

#include <QTextStream>

#include <cstdio>

namespace zenotra {

int runPasswordCommand(AppContext& app, QTextStream& in) {
    QTextStream err(stderr);
    err << "Yeni yetkili şifresi (boş: kilit yok): " << Qt::flush;
    const QString first = in.readLine();
    err << Qt::endl << "Yeni şifre tekrar: " << Qt::flush;
    const QString second = in.readLine();
    err << Qt::endl;
    // A null line means input ended early; without this check, two ended reads would compare equal
    // and clear the password.
    if (first.isNull() || second.isNull() || first != second) {
        err << "Şifreler aynı değil; şifre değiştirilmedi." << Qt::endl;
        return ExitCode::Failed;
    }
    const QString stored = first.isEmpty() ? QString() : SecretStore::hashPassword(first);
    // An empty hash for a non-empty password means hashing failed, and storing it would silently
    // remove the lock.
    if (!first.isEmpty() && stored.isEmpty()) {
        err << "Şifre özeti hesaplanamadı; şifre değiştirilmedi." << Qt::endl;
        return ExitCode::Failed;
    }
    const SettingKey& key = Keys::AdminSifre;
    app.store().write(key.sectionName(), key.keyName(), stored);
    // WriteSetting says nothing on failure; the file tells whether it took.
    if (app.store().readFile(app.store().settingsFile()).value(key.sectionName(), key.keyName()) !=
        stored) {
        err << "Şifre ayar dosyasına yazılamadı: " << app.store().settingsFile() << Qt::endl;
        return ExitCode::Failed;
    }
    QTextStream(stdout) << (stored.isEmpty() ? "Yetkili şifresi kaldırıldı; tanımlar kilitsiz."
                                             : "Yetkili şifresi kaydedildi.")
                        << Qt::endl;
    return ExitCode::Ok;
}

int runPasswordCommand(AppContext& app) {
    // Lives for the whole call, so both lines are read under it.
    HiddenConsoleInput hidden;
    QTextStream in(stdin);
    return runPasswordCommand(app, in);
}

} // namespace zenotra
