#pragma once

#include <QString>
#include <QStringList>

namespace zenotra {

struct Settings;

// How a record names its archived images. New records name them relative to
// the archive folder, so that a program folder copied elsewhere names its own
// copies and never the original's; records written before name them by their
// full path, read as they are.
class ArchivePath {
public:
    // `root`: the archive folder without its dated part.
    explicit ArchivePath(QString root);
    // The archive folder the settings put in force (the program's own
    // Archive/ when none is set).
    static ArchivePath of(const Settings& settings);

    const QString& root() const { return m_root; }
    // What the record keeps for the image at `path`: relative to the archive
    // folder when it lies inside it, else `path` as it is.
    QString stored(const QString& path) const;
    // The file a record's column names.
    QString resolved(const QString& stored) const;

    // Whether `path` is a regular file inside one of `folders`, once every
    // link on its way is resolved; a link itself never is (it may lead to
    // another record's image). Purges delete nothing else.
    static bool isArchivedFile(const QString& path, const QStringList& folders);

private:
    QString m_root; // absolute, "/" separated, ends with "/"
};

} // namespace zenotra
