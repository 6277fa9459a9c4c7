/*
 * Builds the supplier's web addresses, the feedback mail link and the support contacts from
 * settings. read() fetches each value from the store afresh on every call and trims it. page()
 * turns a host setting into a base address and resolves a fixed path against it.
 */
#include "support/SupportLinks.h"

#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QUrlQuery>

namespace zenotra {

SupportLinks::SupportLinks(const SettingsStore& store) : m_store(store) {}

QString SupportLinks::read(const SettingKey& key) const {
    return m_store.text(key.sectionName(), key.keyName(), key.defaultText()).trimmed();
}

QUrl SupportLinks::page(const SettingKey& hostKey, const QString& path) const {
    QString base = read(hostKey);
    if (!base.contains(QStringLiteral("://")))
        base = QStringLiteral("https://") + base;
    if (!base.endsWith(u'/'))
        base += u'/';
    return QUrl(base).resolved(QUrl(path));
}

QUrl SupportLinks::manualPage() const {
    return page(Keys::KlavuzSunucusu, QStringLiteral("ftpmirav/Zenotra/klavuz/klavuz.mht"));
}

QUrl SupportLinks::trainingVideoPage() const {
    return page(Keys::KlavuzSunucusu, QStringLiteral("ftpmirav/ZenotraVideo/Zenotra.html"));
}

QUrl SupportLinks::updatesPage() const {
    QUrl url =
        page(Keys::GuncellemeSunucusu, QStringLiteral("yeniservis/newservis/guncellemeler.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q_PROGADI"), QStringLiteral("Zenotra"));
    // setQuery replaces any query the host setting itself carried.
    url.setQuery(query);
    return url;
}

QUrl SupportLinks::mailTo(const QString& address) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    return url;
}

QUrl SupportLinks::feedbackMail() const {
    QUrl url = mailTo(read(Keys::DestekEmail));
    // Each value encoded whole: the blanks, the line break, "&", "=" and the
    // Turkish letters all travel as %-escapes (UTF-8).
    const auto encoded = [](const QString& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // toPercentEncoding escapes "&" and "=" inside each value, so only the two literal separators
    // split the fields; StrictMode takes the already-encoded text as it is.
    url.setQuery(QStringLiteral("subject=") + encoded(feedbackSubject()) +
                     QStringLiteral("&body=") + encoded(feedbackBody()),
                 QUrl::StrictMode);
    return url;
}

SupportContacts SupportLinks::contacts() const {
    SupportContacts c;
    c.supplier = read(Keys::DestekFirma);
    // Entries are separated by ";" and blank ones are skipped; each splits at its first colon into
    // place and telephone, so "A: 1; B" gives {A, 1} and {B, empty}.
    for (const QString& part : read(Keys::BolgeOfisleri).split(u';')) {
        const QString entry = part.trimmed();
        if (entry.isEmpty())
            continue;
        const qsizetype colon = entry.indexOf(u':');
        if (colon < 0)
            c.offices.append({entry.trimmed(), QString()});
        else
            c.offices.append({entry.left(colon).trimmed(), entry.mid(colon + 1).trimmed()});
    }
    c.callCentre = read(Keys::CagriMerkezi);
    // fromUserInput accepts a bare host name such as one without a scheme.
    c.web = QUrl::fromUserInput(read(Keys::WebAdresi));
    c.email = read(Keys::DestekEmail);
    return c;
}

} // namespace zenotra
