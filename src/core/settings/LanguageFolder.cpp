/*
 * Locates the Lang folder under the program folder and its .lng files, and seeds the folder with
 * the built-in language files on first use. prepare() creates each built-in file through
 * LanguageFile::addMissing with the given captions. names() lists the files present, sorted by
 * name, without the extension.
 */
#include "settings/LanguageFolder.h"

#include "settings/LanguageFile.h"

#include <QDir>
#include <QFileInfo>

namespace zenotra {

namespace LanguageFolder {

namespace {

const QString kExtension = QStringLiteral(".lng");

} // namespace

QString path(const QString& programFolder) {
    // The path ends in '/', so file names are appended directly.
    return QDir(programFolder).filePath(QStringLiteral("Lang")) + u'/';
}

QString fileOf(const QString& programFolder, const QString& name) {
    return path(programFolder) + name + kExtension;
}

QStringList builtInFiles() {
    return {QStringLiteral("Turkish.lng"), QStringLiteral("English.lng"),
            QStringLiteral("German.lng"), QStringLiteral("Russian.lng"),
            QStringLiteral("Arabic.lng")};
}

bool prepare(const QString& programFolder, const QList<QPair<QString, QString>>& captions,
             QString* error) {
    const QString folder = path(programFolder);
    // An existing folder is left as it is, even when some built-in file is missing from it.
    if (QFileInfo::exists(folder))
        return true;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error =
                QStringLiteral("Dil klasörü oluşturulamadı: ") + QDir::toNativeSeparators(folder);
        return false;
    }
    for (const QString& file : builtInFiles()) {
        // Stops at the first file that cannot be written; files made before it stay.
        if (!LanguageFile::addMissing(folder + file, captions, error))
            return false;
    }
    return true;
}

QStringList names(const QString& programFolder) {
    QDir folder(path(programFolder));
    // The Windows file system lists a folder by name; so does this list.
    const QStringList files =
        folder.entryList({QStringLiteral("*") + kExtension}, QDir::Files | QDir::CaseSensitive,
                         QDir::Name | QDir::IgnoreCase);
    QStringList result;
    for (const QString& file : files)
        result << file.chopped(kExtension.size());
    return result;
}

} // namespace LanguageFolder

} // namespace zenotra
