#include "platform/UserAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zenotra {

namespace UserAccount {

namespace {

QByteArray machineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed();
    }
    return QByteArray();
}

} // namespace

QString name() {
    // The account the system runs us as; USER is only a fallback, since any
    // parent may set it (or leave it out, as services and cron do).
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QString::number(::getuid()) : user;
}

QByteArray identity() {
    return machineId() + ':' + QByteArray::number(uint(::getuid()));
}

QByteArray protect(const QByteArray& secret) {
    return secret;
}

QByteArray unprotect(const QByteArray& wrapped) {
    return wrapped;
}

bool owns(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode) &&
           st.st_uid == ::getuid();
}

namespace {

// A folder of this user's, not a link, that no one else may enter.
bool isPrivateFolder(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

QByteArray withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return QFile::encodeName(path);
}

} // namespace

QString privateFolder(const QString& fallback) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
        isPrivateFolder(withoutTrailingSlash(runtime)))
        return QDir::cleanPath(runtime);
    if (fallback.isEmpty())
        return QString();
    const QByteArray path = withoutTrailingSlash(QDir::cleanPath(fallback));
    QDir().mkpath(QFileInfo(QString::fromLocal8Bit(path)).absolutePath());
    ::mkdir(path.constData(), 0700);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return QString();
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return QString();
    return QFile::decodeName(path);
}

QString sessionName() {
    QString user = name();
    // The name becomes part of a file name.
    for (QChar& c : user) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.')
            c = u'_';
    }
    return user;
}

} // namespace UserAccount

} // namespace zenotra
