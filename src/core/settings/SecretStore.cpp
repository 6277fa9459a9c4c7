/*
 * Handles two kinds of secret with libsodium: the authority password is turned into an argon2id
 * hash string, and passwords inside connection strings are sealed with secretbox. The sealing key
 * comes from key(), which reads a key file (creating it under a lock when absent) and hashes it
 * with the user's identity. protectConnectionString and revealConnectionString rewrite only the
 * password parts through mapPasswords. seal applies both treatments to an IniFile before it is
 * written. Each libsodium use first calls initSodium.
 */
#include "settings/SecretStore.h"

#include "platform/FileSystem.h"
#include "platform/UserAccount.h"
#include "settings/ConnectionString.h"
#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <sodium.h>

namespace zenotra {

namespace {

// sodium_init runs once per process through the function-local static; its result is cached, so a
// failure is not retried.
bool initSodium() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The name is trimmed and compared in any case, so " pwd " counts as a password part.
bool isPasswordPart(const QString& name) {
    const QString n = name.trimmed();
    return n.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0 ||
           n.compare(QStringLiteral("Pwd"), Qt::CaseInsensitive) == 0;
}

// Whether a password part holds a value not yet sealed. Read by the parser
// that reads connection strings, so a quoted value with ";" is one value.
bool hasPlainPassword(const QString& connection) {
    for (const ConnectionStringPart& part : connectionStringSpans(connection)) {
        // Empty or blank values and values already carrying the protected prefix do not count.
        if (isPasswordPart(part.name) && !part.value.trimmed().isEmpty() &&
            !part.value.startsWith(SecretStore::protectedPrefix()))
            return true;
    }
    return false;
}

// Writes map(value) in place of every password value; `map` returns the text
// as it is to be written. The other parts stay as they were written.
template <typename Map> QString mapPasswords(const QString& connection, Map map) {
    QString out = connection;
    const QList<ConnectionStringPart> parts = connectionStringSpans(connection);
    // Replacing from the last part back keeps the valueFrom offsets of earlier parts, taken on the
    // unchanged string, pointing at the right text.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        if (isPasswordPart(it->name))
            out.replace(it->valueFrom, it->valueSize, map(*it));
    }
    return out;
}

} // namespace

SecretStore::SecretStore(QString keyFolder) : m_keyFolder(std::move(keyFolder)) {
    if (m_keyFolder.isEmpty())
        m_keyFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/zenotra");
}

bool SecretStore::isPasswordHash(const QString& stored) {
    // Hash strings made by crypto_pwhash_str begin with "$argon2"; any other stored text is
    // treated as a plain password.
    return stored.startsWith(QStringLiteral("$argon2"));
}

QString SecretStore::hashPassword(const QString& password) {
    if (!initSodium())
        return QString();
    char out[crypto_pwhash_STRBYTES];
    const QByteArray utf8 = password.toUtf8();
    // An empty string signals failure; checkAdminPassword and seal then keep what was stored.
    if (crypto_pwhash_str_alg(
            out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool SecretStore::passwordMatches(const QString& stored, const QString& typed) {
    // A plain stored value must equal the typed text exactly; an empty stored value matches only
    // an empty entry.
    if (!isPasswordHash(stored))
        return stored == typed;
    if (!initSodium())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

bool SecretStore::checkAdminPassword(const SettingsStore& store, const QString& typed) {
    const QString stored =
        store.text(Keys::AdminSifre.sectionName(), Keys::AdminSifre.keyName(), QString());
    if (!passwordMatches(stored, typed))
        return false;
    // After a match against a plain value the hash is written back, so later checks go through the
    // hash.
    if (!isPasswordHash(stored)) {
        const QString hash = hashPassword(typed);
        if (!hash.isEmpty())
            store.write(Keys::AdminSifre.sectionName(), Keys::AdminSifre.keyName(), hash);
    }
    return true;
}

namespace {

// The key as the file holds it; empty when there is none this user can open.
QByteArray readKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray key = UserAccount::unprotect(file.readAll());
    // A file whose unwrapped content is not exactly crypto_secretbox_KEYBYTES long is treated as
    // having no key.
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

} // namespace

QByteArray SecretStore::key() const {
    if (!initSodium())
        return QByteArray();
    const QString path = m_keyFolder + QStringLiteral("/secret.key");
    QByteArray stored = readKey(path);
    if (stored.isEmpty()) {
        // Starts at the same moment would each make a key of their own, and
        // the last to write would make the others' sealed values unreadable:
        // the key is made under a lock, by the first, and read back by all.
        QDir().mkpath(m_keyFolder);
        // Threads of this process wait on the mutex (woken at once), other
        // processes on the lock file.
        static QMutex making;
        const QMutexLocker inProcess(&making);
        QLockFile lock(path + QStringLiteral(".lock"));
        // Waits up to 30 seconds for the lock file; on timeout no key is returned and nothing gets
        // sealed.
        if (!lock.tryLock(30000))
            return QByteArray();
        // Read again under the lock: another thread or process may have written the key while this
        // one waited.
        stored = readKey(path);
        if (stored.isEmpty()) {
            QByteArray fresh(crypto_secretbox_KEYBYTES, '\0');
            randombytes_buf(fresh.data(), size_t(fresh.size()));
            const QByteArray wrapped = UserAccount::protect(fresh);
            if (wrapped.isEmpty())
                return QByteArray();
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly))
                return QByteArray();
            // Only the owner may read or write the key file.
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            out.write(wrapped);
            // Nothing is sealed with a key that a power loss could take back.
            if (!out.commit() || !FileSystem::syncFolder(m_keyFolder))
                return QByteArray();
            // Reading the file back confirms that what was written unwraps to the same key before
            // anything is sealed with it.
            stored = readKey(path);
            if (stored != fresh)
                return QByteArray();
        }
    }
    // Bind the key to this machine and this user as well as to the file.
    const QByteArray context = UserAccount::identity();
    QByteArray derived(crypto_secretbox_KEYBYTES, '\0');
    // The file's key serves as the hashing key and the identity as the message; the same file
    // under another user or machine yields a different key, so sealed values cannot be revealed
    // there.
    crypto_generichash(
        reinterpret_cast<unsigned char*>(derived.data()), size_t(derived.size()),
        reinterpret_cast<const unsigned char*>(context.constData()), size_t(context.size()),
        reinterpret_cast<const unsigned char*>(stored.constData()), size_t(stored.size()));
    return derived;
}

QString SecretStore::protectConnectionString(const QString& connection) const {
    const QByteArray k = key();
    // Without a key the string is returned unchanged and its password stays plain.
    if (k.isEmpty())
        return connection;
    return mapPasswords(connection, [&k, &connection](const ConnectionStringPart& part) {
        // An already sealed value is copied as written, which makes protecting twice harmless.
        if (part.value.startsWith(protectedPrefix()))
            return connection.mid(part.valueFrom, part.valueSize);
        const QByteArray plain = part.value.toUtf8();
        // The box holds the nonce followed by the MAC and ciphertext; a fresh random nonce each
        // call makes the same password seal to different text.
        QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                       '\0');
        auto* nonce = reinterpret_cast<unsigned char*>(box.data());
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(plain.constData()),
                              quint64(plain.size()), nonce,
                              reinterpret_cast<const unsigned char*>(k.constData()));
        return protectedPrefix() + QString::fromLatin1(box.toBase64());
    });
}

QString SecretStore::revealConnectionString(const QString& connection) const {
    // A string without the prefix is returned at once, without reading or creating the key.
    if (!connection.contains(protectedPrefix()))
        return connection;
    const QByteArray k = key();
    return mapPasswords(connection, [&k, &connection](const ConnectionStringPart& part) {
        if (!part.value.startsWith(protectedPrefix()))
            return connection.mid(part.valueFrom, part.valueSize);
        const QByteArray box =
            QByteArray::fromBase64(part.value.mid(protectedPrefix().size()).toLatin1());
        const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
        // Without a key, or with a box too short to hold nonce and MAC, the password becomes
        // empty.
        if (k.isEmpty() || box.size() < overhead)
            return QString();
        QByteArray plain(box.size() - overhead, '\0');
        const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
        // Opening fails on a wrong key or altered text, and the password then becomes empty.
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                       nonce + crypto_secretbox_NONCEBYTES,
                                       quint64(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                       reinterpret_cast<const unsigned char*>(k.constData())) != 0)
            return QString();
        return connectionStringValue(QString::fromUtf8(plain));
    });
}

void SecretStore::seal(IniFile& settings) const {
    const SettingKey& admin = Keys::AdminSifre;
    const auto password = settings.value(admin.sectionName(), admin.keyName());
    // An absent, empty or already hashed password is left alone.
    if (password && !password->isEmpty() && !isPasswordHash(*password)) {
        const QString hash = hashPassword(*password);
        if (!hash.isEmpty())
            settings.setValue(admin.sectionName(), admin.keyName(), hash);
    }
    for (const SettingKey& key : {Keys::RecordConnectionString, Keys::HotelConnectionStr}) {
        const auto connection = settings.value(key.sectionName(), key.keyName());
        // Only a string holding a plain password is rewritten, so an already sealed value keeps
        // its text.
        if (connection && hasPlainPassword(*connection))
            settings.setValue(key.sectionName(), key.keyName(),
                              protectConnectionString(*connection));
    }
}

} // namespace zenotra
