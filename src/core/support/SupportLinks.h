#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace zenotra {

class SettingsStore;
struct SettingKey;

// The support contacts the dialog "Tanitim ve Destek" shows.
struct SupportContacts {
    struct Office {
        QString place;
        QString telephone;
    };
    QString supplier;
    QList<Office> offices;
    QString callCentre;
    QUrl web;
    QString email;
};

// The supplier's pages, the feedback e-mail and the support contacts of the
// "Yardım" tab, built from the settings of [Destek] at the moment of use (so a
// changed address takes effect at the next click).
class SupportLinks {
public:
    explicit SupportLinks(const SettingsStore& store);

    QUrl manualPage() const;
    QUrl trainingVideoPage() const;
    QUrl updatesPage() const;
    // "mailto:" the support address with the subject and body below, every part
    // percent-encoded, so that the line break and the Turkish letters reach the
    // mail program intact.
    QUrl feedbackMail() const;
    // A new message to `address`, without subject or body.
    static QUrl mailTo(const QString& address);

    SupportContacts contacts() const;

    static QString feedbackSubject() { return QStringLiteral("Zenotra V2.1 Otomatik Email"); }
    static QString feedbackBody() {
        return QStringLiteral("Sayın Yetkili \r\nZenotra programı ile ilgili istek ve "
                              "yorumlarım aşağıdadır :");
    }

private:
    QString read(const SettingKey& key) const;
    // `path` on the host named by `hostKey` (a host name, or a whole base address).
    QUrl page(const SettingKey& hostKey, const QString& path) const;

    const SettingsStore& m_store;
};

} // namespace zenotra
