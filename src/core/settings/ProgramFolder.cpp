/*
 * Finds the folder the program keeps its files in and normalises it to forward slashes with a
 * closing "/".
 */
#include "settings/ProgramFolder.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zenotra {

namespace ProgramFolder {

// "C:\Zenotra" becomes "C:/Zenotra/"; a path already ending in "/" only has its separators
// converted.
QString withSlash(const QString& path) {
    QString p = QDir::fromNativeSeparators(path);
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}

QString resolve(const QString& home, const QString& executableDir) {
    QString folder;
    if (!home.isEmpty()) {
        // A relative --home value is made absolute against the current directory.
        folder = QFileInfo(home).absoluteFilePath();
    } else if (!executableDir.isEmpty() && FileSystem::isWritableFolder(executableDir)) {
        folder = executableDir;
    } else {
        // ~/.local/share on Linux, %LOCALAPPDATA% on Windows.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        folder = data + QStringLiteral("/Zenotra");
    }
    QDir().mkpath(folder);
    return withSlash(folder);
}

} // namespace ProgramFolder

} // namespace zenotra
