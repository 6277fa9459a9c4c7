#pragma once

#include <QByteArray>
#include <QString>

namespace zenotra {

class IniFile;
class SettingsStore;

// Keeps secrets out of the settings file in plain form.
// - The authority password is stored as a salted one-way hash (argon2id).
// - A password inside a connection string is stored encrypted with a key that
//   lives outside the settings file, readable by this user only, and bound to
//   this machine: a copied settings file does not reveal it elsewhere.
class SecretStore {
public:
    // `keyFolder` holds the key file; empty means $XDG_CONFIG_HOME/zenotra.
    explicit SecretStore(QString keyFolder = QString());

    static bool isPasswordHash(const QString& stored);
    static QString hashPassword(const QString& password);
    // Compares case-sensitively; a hash is verified, a plain value compared as is.
    static bool passwordMatches(const QString& stored, const QString& typed);

    // True when `typed` is the authority password of [Common] "Admin Sifre"; a
    // plain stored value is replaced by its hash after the first match.
    static bool checkAdminPassword(const SettingsStore& store, const QString& typed);

    // The "Password"/"Pwd" value of an ADO-style "name=value;..." string in
    // protected form; other parts stay as they are. Protecting twice is harmless.
    QString protectConnectionString(const QString& connection) const;
    // The usable string: protected passwords restored, plain strings unchanged.
    // A password that cannot be restored (other machine or user) becomes empty.
    QString revealConnectionString(const QString& connection) const;

    static QString protectedPrefix() { return QStringLiteral("ENC1:"); }

    // Puts the secrets of a settings file that is about to be written into their
    // stored form: a plain [Common] "Admin Sifre" becomes its hash, a plain
    // password inside [Kimlik Veritabani] "Connection String" or [Vorsel Otel]
    // "ConnectionStr" is protected. Values already stored so are left alone.
    void seal(IniFile& settings) const;

private:
    QByteArray key() const;

    QString m_keyFolder;
};

} // namespace zenotra
