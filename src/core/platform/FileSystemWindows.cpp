/*
 * Implements the same calls with the Win32 API on wide paths with native separators. stamp opens
 * the entry for attributes only and reads size, write time, file index and volume serial from one
 * handle. replaceFile moves with MOVEFILE_REPLACE_EXISTING and write-through, and a failure's text
 * comes from GetLastError through FormatMessageW. syncFile flushes a handle opened for writing,
 * syncFolder only checks that the folder exists, and isWritableFolder answers by creating a
 * temporary file.
 */
#include "platform/FileSystem.h"

#include <QDir>
#include <QTemporaryFile>

#include <windows.h>

namespace zenotra {

namespace FileSystem {

namespace {

std::wstring native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// GetLastError is read before FormatMessageW runs; when the system has no text for the code, the
// number itself is shown.
QString lastErrorText() {
    wchar_t* text = nullptr;
    const DWORD code = GetLastError();
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString result =
        text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("hata %1").arg(code);
    LocalFree(text);
    return result;
}

// FILETIME counts 100 ns steps from 1601; the stamp counts nanoseconds from 1970.
qint64 toUnixNs(const FILETIME& time) {
    // The two 32-bit halves form one tick count; subtracting the epoch gap and multiplying by 100
    // gives nanoseconds, so 116444736000000000 ticks become 0.
    const quint64 ticks = (quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (qint64(ticks) - 116444736000000000LL) * 100;
}

} // namespace

FileStamp stamp(const QString& path) {
    FileStamp result;
    // All three share flags let the stamp be taken while another process has the file open for
    // writing or deleting; backup semantics let a folder be opened too.
    HANDLE file = CreateFileW(native(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that cannot be opened reads as not existing, with every field zero.
    if (file == INVALID_HANDLE_VALUE)
        return result;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info)) {
        result.exists = true;
        result.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
        result.modifiedNs = toUnixNs(info.ftLastWriteTime);
        // File index and volume serial together identify the file, as inode and device do on
        // POSIX.
        result.inode = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        result.device = info.dwVolumeSerialNumber;
    }
    CloseHandle(file);
    return result;
}

bool replaceFile(const QString& source, const QString& target, QString* error) {
    if (MoveFileExW(native(source).c_str(), native(target).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (error)
        *error = lastErrorText();
    return false;
}

namespace {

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
    // FlushFileBuffers needs a handle with write access, so a file this user may only read does
    // not sync.
    HANDLE file = CreateFileW(native(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return ok;
}

bool syncFolder(const QString& path) {
    if (syncWatcher())
        syncWatcher()(path);
    // NTFS journals its folder entries; a rename made with MOVEFILE_WRITE_THROUGH is on disk.
    return QDir(path).exists();
}

bool isWritableFolder(const QString& folder) {
    if (!QDir(folder).exists())
        return false;
    // Creating a file is the test; the probe deletes itself when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("yazma-denemesi-XXXXXX")));
    return probe.open();
}

bool namesIgnoreCase() {
    return true;
}

} // namespace FileSystem

} // namespace zenotra
