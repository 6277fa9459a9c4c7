#include "privacy/PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>

#include <memory>
#endif

namespace zenotra {

namespace {

#ifdef Q_OS_UNIX
constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

// One entry, links left alone: their own mode means nothing.
bool tightenOne(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    if ((st.st_mode & kOthers) == 0)
        return false;
    return ::chmod(native.constData(), st.st_mode & ~kOthers & 07777) == 0;
}
#endif

#ifdef Q_OS_WIN
// Windows keeps an access list per file instead of mode bits. Private means
// that only this user, the system and the administrators (root's part on
// Windows) are allowed anything.

struct LocalFreer {
    void operator()(void* p) const { LocalFree(p); }
};
using LocalPointer = std::unique_ptr<void, LocalFreer>;

// The user this process runs as; empty on failure.
QByteArray currentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(int(size), Qt::Uninitialized);
    const bool ok =
        size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0;
    CloseHandle(token);
    if (!ok)
        return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    return QByteArray(static_cast<const char*>(sid), int(GetLengthSid(sid)));
}

QByteArray wellKnownSid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = SECURITY_MAX_SID_SIZE;
    QByteArray sid(int(size), Qt::Uninitialized);
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    sid.resize(int(size));
    return sid;
}

// This user, the system, the administrators.
const QList<QByteArray>& trustedSids() {
    static const QList<QByteArray> sids = [] {
        QList<QByteArray> list;
        for (const QByteArray& sid : {currentUserSid(), wellKnownSid(WinLocalSystemSid),
                                      wellKnownSid(WinBuiltinAdministratorsSid)})
            if (!sid.isEmpty())
                list << sid;
        return list;
    }();
    return sids;
}

bool isTrusted(PSID sid) {
    for (const QByteArray& trusted : trustedSids())
        if (EqualSid(sid, const_cast<char*>(trusted.constData())))
            return true;
    return false;
}

std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// True when an entry of the access list allows anyone else anything; false
// when the list cannot be read (a missing path).
bool openAcl(const std::wstring& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return false;
    const LocalPointer owned(sd);
    if (!dacl)
        return true; // no list at all: everyone may do everything
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            continue;
        const auto* header = static_cast<ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if (allowed->Mask != 0 && !isTrusted(&allowed->SidStart))
            return true;
    }
    return false;
}

// Replaces the entry's access list by the trusted ones' full control, no
// longer inherited from its folder. A folder's list is inherited by what is
// made in it later. Set on the entry alone: the system does not rework the
// lists of what a folder already holds.
bool tightenOne(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || info.isJunction())
        return false;
    const std::wstring native = nativePath(path);
    if (!openAcl(native))
        return false;
    const QList<QByteArray>& sids = trustedSids();
    if (sids.isEmpty())
        return false;
    DWORD size = sizeof(ACL);
    for (const QByteArray& sid : sids)
        size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + DWORD(sid.size());
    QByteArray aclBuffer(int(size), 0);
    auto* acl = reinterpret_cast<PACL>(aclBuffer.data());
    if (!InitializeAcl(acl, size, ACL_REVISION))
        return false;
    const DWORD inherit = info.isDir() ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE : 0;
    for (const QByteArray& sid : sids)
        if (!AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, FILE_ALL_ACCESS,
                                   const_cast<char*>(sid.constData())))
            return false;
    SECURITY_DESCRIPTOR sd;
    if (!InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return false;
    return SetFileSecurityW(native.c_str(), DACL_SECURITY_INFORMATION, &sd) != 0;
}
#endif
} // namespace

void PrivateFiles::restrictNewFiles() {
#ifdef Q_OS_UNIX
    ::umask(kOthers);
#endif
}

bool PrivateFiles::isOpen(const QString& path) {
#if defined(Q_OS_UNIX)
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & kOthers) != 0;
#elif defined(Q_OS_WIN)
    return openAcl(nativePath(path)); // false for a missing path, as above
#else
    Q_UNUSED(path);
    return false;
#endif
}

int PrivateFiles::tighten(const QString& path) {
#if defined(Q_OS_UNIX) || defined(Q_OS_WIN)
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return 0;
    int count = tightenOne(path) ? 1 : 0;
    if (info.isDir()) {
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (tightenOne(it.next()))
                ++count;
        }
    }
    return count;
#else
    Q_UNUSED(path);
    return 0;
#endif
}

bool PrivateFiles::tightenEntry(const QString& path) {
#if defined(Q_OS_UNIX) || defined(Q_OS_WIN)
    return tightenOne(path);
#else
    Q_UNUSED(path);
    return false;
#endif
}

int PrivateFiles::tighten(const QStringList& paths) {
    int count = 0;
    for (const QString& path : paths)
        count += tighten(path);
    return count;
}

} // namespace zenotra
