#include "privacy/PrivateFiles.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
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

} // namespace

void PrivateFiles::restrictNewFiles() {
#ifdef Q_OS_UNIX
    ::umask(kOthers);
#endif
}

int PrivateFiles::mode(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return int(st.st_mode & 07777);
#else
    Q_UNUSED(path);
    return 0;
#endif
}

bool PrivateFiles::isOpen(const QString& path) {
#ifdef Q_OS_UNIX
    return (mode(path) & kOthers) != 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

int PrivateFiles::tighten(const QString& path) {
#ifdef Q_OS_UNIX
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
#ifdef Q_OS_UNIX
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
