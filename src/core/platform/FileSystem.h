#pragma once

#include <QDir>
#include <QStorageInfo>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace zenotra {

// The file system calls whose forms differ between Linux and Windows. One
// implementation per system is built (FileSystemPosix.cpp, FileSystemWindows.cpp).
namespace FileSystem {

// What tells one state of a file from another without reading it.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch, as finely as the file system keeps it
    quint64 inode = 0;     // the file's identity on its volume
    quint64 device = 0;    // the volume
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp(const QString& path);

// Moves `source` onto `target` in one step, replacing a file already there (the
// C runtime's rename refuses to on Windows). On failure `error` says why.
bool replaceFile(const QString& source, const QString& target, QString* error = nullptr);

// Writes the file's data through to the disk.
bool syncFile(const QString& path);
// Writes a folder's entries (a file renamed into it) through to the disk; true
// where the file system journals them by itself.
bool syncFolder(const QString& path);
// Hears every path syncFile and syncFolder are asked for, before the call;
// for tests that prove data is on disk before something depends on it.
void setSyncWatcher(std::function<void(const QString& path)> watcher);

// Whether this user may create files in `folder` (Windows answers by trying:
// the read-only flag says nothing about Program Files).
bool isWritableFolder(const QString& folder);

// Why a write into `folder` failed, in the words shown to the clerk: a disk
// with (almost) no room left is named as full, with what to do, because the
// system's own text is English or only "Unknown error"; else `systemText`.
inline QString writeFailure(const QString& folder, const QString& systemText) {
    const qint64 free = QStorageInfo(folder).bytesAvailable();
    if (free >= 0 && free < qint64(1024) * 1024)
        return QStringLiteral("disk dolu: %1 klasörünün bulunduğu diskte yer kalmadı; yer "
                              "açıp yeniden deneyin")
            .arg(QDir::toNativeSeparators(folder));
    return systemText;
}

// Whether the file system takes "A" and "a" for the same name (Windows).
bool namesIgnoreCase();

} // namespace FileSystem

} // namespace zenotra
