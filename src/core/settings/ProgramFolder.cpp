#include "settings/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace zenotra {

namespace ProgramFolder {

QString withSlash(const QString& path) {
    QString p = QDir::fromNativeSeparators(path);
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}

QString resolve(const QString& home, const QString& executableDir) {
    QString folder;
    if (!home.isEmpty()) {
        folder = QFileInfo(home).absoluteFilePath();
    } else if (!executableDir.isEmpty() &&
               ::access(QFile::encodeName(executableDir).constData(), W_OK) == 0) {
        folder = executableDir;
    } else {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        folder = data + QStringLiteral("/Zenotra");
    }
    QDir().mkpath(folder);
    return withSlash(folder);
}

} // namespace ProgramFolder

} // namespace zenotra
