/*
 * Windows side of the user account functions. The account is named by the SID string read from the
 * process token, secrets are wrapped for the current user with the system data protection calls,
 * and a path is owned when its owner SID is the user or one of the user's groups. The private
 * folder is simply the caller's fallback, created and checked for ownership. name() and
 * sessionName() fall back on or build from identity(), so the token query underlies them.
 */
#include "platform/UserAccount.h"

#include <QDir>

#include <windows.h>

#include <aclapi.h>
#include <dpapi.h>
#include <lmcons.h>
#include <sddl.h>

namespace zenotra {

namespace UserAccount {

namespace {

// The token is queried twice: first with no buffer, so the call only reports the needed byte count
// in `size`, then into a buffer of that size. An empty result means the token could not be opened,
// read or converted.
QByteArray userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return QByteArray();
    QByteArray sid;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(qsizetype(size), '\0');
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.constData());
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(user->User.Sid, &text)) {
            // A SID's text form is plain ASCII, so toLatin1 keeps it intact. LocalFree then
            // releases the string the conversion allocated.
            sid = QString::fromWCharArray(text).toLatin1();
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return sid;
}

// The wrapped secret's description, shown by tools that list protected data.
const wchar_t kDescription[] = L"Zenotra";

} // namespace

QString name() {
    wchar_t buffer[UNLEN + 1];
    DWORD size = UNLEN + 1;
    // On success `size` counts the terminating null, so size - 1 characters are taken, and a size
    // of 1 means an empty name.
    if (GetUserNameW(buffer, &size) && size > 1)
        return QString::fromWCharArray(buffer, int(size - 1));
    const QString user = qEnvironmentVariable("USERNAME");
    // With no name from either source, the SID string stands in for it.
    return user.isEmpty() ? QString::fromLatin1(identity()) : user;
}

QByteArray identity() {
    return userSid();
}

QByteArray protect(const QByteArray& secret) {
    DATA_BLOB in{DWORD(secret.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(secret.constData()))};
    DATA_BLOB out{};
    // CRYPTPROTECT_UI_FORBIDDEN makes the call fail rather than prompt. On failure the result is
    // an empty array.
    if (!CryptProtectData(&in, kDescription, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out))
        return QByteArray();
    QByteArray wrapped(reinterpret_cast<const char*>(out.pbData), qsizetype(out.cbData));
    LocalFree(out.pbData);
    return wrapped;
}

QByteArray unprotect(const QByteArray& wrapped) {
    DATA_BLOB in{DWORD(wrapped.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(wrapped.constData()))};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out))
        return QByteArray();
    QByteArray secret(reinterpret_cast<const char*>(out.pbData), qsizetype(out.cbData));
    // The plain secret is wiped before the system buffer is freed, so it does not linger in
    // released memory.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return secret;
}

bool owns(const QString& path) {
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(native.c_str());
    // Links and other reparse points are never counted as owned, whatever their owner.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return false;
    // An administrator's files belong to the Administrators group.
    BOOL member = FALSE;
    // CheckTokenMembership with a null token tests the caller's own token. An owner SID therefore
    // counts when it is the user or a group the user belongs to.
    const bool ours = owner && CheckTokenMembership(nullptr, owner, &member) && member;
    LocalFree(sd);
    return ours;
}

QString privateFolder(const QString& fallback) {
    // There is no runtime folder to prefer here. The fallback is created along with its parents
    // and is accepted only when owns() holds.
    if (fallback.isEmpty() || !QDir().mkpath(fallback))
        return QString();
    const QString folder = QDir::cleanPath(fallback);
    return owns(folder) ? folder : QString();
}

QString sessionName() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    // Gives the SID, a dash and the session number, so two sessions of one user get different
    // names. If the session lookup fails, `session` stays 0.
    return QString::fromLatin1(identity()) + u'-' + QString::number(session);
}

} // namespace UserAccount

} // namespace zenotra
