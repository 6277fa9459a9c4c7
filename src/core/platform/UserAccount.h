#pragma once

#include <QByteArray>
#include <QString>

namespace zenotra {

// Who runs the program, and the secrets only that user on this machine may open.
// One implementation per system is built (UserAccountPosix.cpp, UserAccountWindows.cpp).
namespace UserAccount {

// The account's name as the system keeps it (POSIX: the password database for
// our user id; Windows: the logged-on account), whatever the environment says;
// never empty (the numeric identity stands in when there is no name).
QString name();

// This user on this machine, stable across starts: Linux's machine id and uid, a
// Windows account's security identifier.
QByteArray identity();

// Wraps `secret` so that only this user on this machine can unwrap it: Windows
// binds it with the data protection API; Linux keeps it as it is (its key file is
// the user's own, and identity() goes into the key derived from it).
QByteArray protect(const QByteArray& secret);
// The secret protect() wrapped; empty when this user cannot unwrap it.
QByteArray unprotect(const QByteArray& wrapped);

// Whether the entry at `path` itself (a link is not followed) belongs to this
// user; false for a link, and when there is none.
bool owns(const QString& path);

// A folder only this user can reach, for what other users must neither read
// nor put in place first: Linux's XDG_RUNTIME_DIR when it is this user's and
// closed to others, else `fallback`, made (or closed) so. Empty when neither
// can be had (the fallback is a link or another user's).
QString privateFolder(const QString& fallback);

// This user in this login session, as part of a name other sessions do not
// share: the login name on Linux (its private folder keeps sessions apart),
// the account and the session number on Windows (pipe names are machine-wide).
QString sessionName();

} // namespace UserAccount

} // namespace zenotra
