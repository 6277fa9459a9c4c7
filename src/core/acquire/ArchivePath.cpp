/*
 * Converts between the archive paths that records keep and the files on disk. The constructor
 * normalises the archive root with folderForm, and both directions rely on that form: stored
 * strips the root from paths strictly inside it, and resolved prepends it to relative names while
 * passing full or drive-lettered paths through unchanged. isArchivedFile compares canonical paths
 * instead, with case sensitivity following FileSystem::namesIgnoreCase in both it and stored.
 */
#include "acquire/ArchivePath.h"

#include "platform/FileSystem.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace zenotra {

namespace {

// Adds the trailing "/" so that a prefix test against "/p/Archive/" does not also match
// "/p/Archive2/x.jpg"; an empty folder stays empty and so disables the root in stored and
// resolved.
QString folderForm(QString folder) {
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

ArchivePath::ArchivePath(QString root) : m_root(folderForm(std::move(root))) {}

ArchivePath ArchivePath::of(const Settings& settings) {
    return ArchivePath(settings.archiveRoot.isEmpty()
                           ? settings.programFolder + QStringLiteral("Archive/")
                           : settings.archiveRoot);
}

QString ArchivePath::stored(const QString& path) const {
    if (m_root.isEmpty() || path.isEmpty())
        return path;
    const QString native = QDir::fromNativeSeparators(path);
    const Qt::CaseSensitivity cs =
        FileSystem::namesIgnoreCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // With root "/p/Archive/", the path "/p/Archive/d/x.jpg" becomes "d/x.jpg"; the root itself,
    // or a path outside it, is kept whole.
    if (!native.startsWith(m_root, cs) || native.size() == m_root.size())
        return path;
    QString rest = native.mid(m_root.size());
    // "../" would climb out of the folder it is read against.
    if (rest.startsWith(u'/') || rest.split(u'/').contains(QStringLiteral("..")))
        return path;
    return rest;
}

QString ArchivePath::resolved(const QString& stored) const {
    if (stored.isEmpty() || m_root.isEmpty())
        return stored;
    const QString native = QDir::fromNativeSeparators(stored);
    // An old record's full path, or one of the other system's ("C:/…",
    // "//server/…"): read as it is.
    if (!QDir::isRelativePath(native) || native.startsWith(u'/') ||
        (native.size() > 1 && native.at(1) == u':'))
        return stored;
    // A relative name such as "d/x.jpg" is read against the current root, giving
    // "/p/Archive/d/x.jpg".
    return m_root + native;
}

bool ArchivePath::isArchivedFile(const QString& path, const QStringList& folders) {
    const QFileInfo entry(path);
    if (entry.isSymLink() || entry.isJunction() || !entry.isFile())
        return false;
    // Empty when the file vanished after the checks above; such a path is never treated as
    // archived.
    const QString file = entry.canonicalFilePath();
    if (file.isEmpty())
        return false;
    const Qt::CaseSensitivity cs =
        FileSystem::namesIgnoreCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString& folder : folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty())
            continue;
        // canonicalFilePath drops the trailing "/", so folderForm puts it back before the prefix
        // test, keeping a sibling such as "ArchiveOld" from counting as inside "Archive".
        if (file.startsWith(folderForm(canonical), cs))
            return true;
    }
    return false;
}

} // namespace zenotra
