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
    QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty())
        return user;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::getuid());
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
