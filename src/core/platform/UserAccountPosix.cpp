#include "platform/UserAccount.h"

#include <QFile>

#include <pwd.h>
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

} // namespace UserAccount

} // namespace zenotra
