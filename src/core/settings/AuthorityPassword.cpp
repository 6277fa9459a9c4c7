/*
 * Guards entry to the definitions with the stored authority password, asking the clerk through the
 * interaction only when one is stored.
 */
#include "settings/AuthorityPassword.h"

#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

namespace zenotra {

void CheckAuthorityPassword(const SettingsStore& store, Interaction& interaction) {
    const QString stored =
        store.text(Keys::AdminSifre.sectionName(), Keys::AdminSifre.keyName(), QString());
    if (stored.isEmpty())
        return;
    const std::optional<QString> typed = interaction.askPassword();
    // A cancelled prompt gives no value and fails just as a wrong password does.
    if (!typed || !SecretStore::checkAdminPassword(store, *typed))
        RaiseUserError(QStringLiteral("Yetki Şifreniz Hatalı"));
}

} // namespace zenotra
