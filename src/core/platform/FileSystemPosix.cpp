/*
 * Implements the file system calls for POSIX with stat, rename, fsync and access, turning each
 * path into the local 8-bit encoding with QFile::encodeName. syncFile and syncFolder first pass
 * the path to the optional watcher and then open the path read-only and fsync it, so the watcher
 * hears the call even when the sync then fails.
 */
#include "platform/FileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zenotra {

namespace FileSystem {

namespace {

// Opens the path with the given flags and fsyncs the descriptor; false when the open fails or
// fsync reports an error, and an opened descriptor is closed either way.
bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

FileStamp stamp(const QString& path) {
    struct stat st {};
    FileStamp result;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return result;
    result.exists = true;
    result.size = qint64(st.st_size);
    // Seconds and nanoseconds join into one count: 2 s and 500 ns give 2000000500.
    result.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    result.inode = quint64(st.st_ino);
    result.device = quint64(st.st_dev);
    return result;
}

bool replaceFile(const QString& source, const QString& target, QString* error) {
    // POSIX rename replaces an existing target in one step; errno holds the reason only after a
    // failure, so strerror reads it at once.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) ==
        0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

namespace {

// A function-local static holds the watcher, so it is empty until setSyncWatcher gives one, and
// every sync call shares it.
std::function<void(const QString&)>& syncWatcher() {
    static std::function<void(const QString&)> watcher;
    return watcher;
}

} // namespace

void setSyncWatcher(std::function<void(const QString& path)> watcher) {
    syncWatcher() = std::move(watcher);
}

bool syncFile(const QString& path) {
    if (syncWatcher())
        syncWatcher()(path);
    return syncPath(path, O_RDONLY);
}

bool syncFolder(const QString& path) {
    if (syncWatcher())
        syncWatcher()(path);
    return syncPath(path, O_RDONLY | O_DIRECTORY);
}

bool isWritableFolder(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

// The POSIX build always answers false.
bool namesIgnoreCase() {
    return false;
}

} // namespace FileSystem

} // namespace zenotra
