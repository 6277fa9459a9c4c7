#pragma once

#include <QString>
#include <QStringList>

namespace zenotra {

// Guest data stays readable by the user running Zenotra alone: what the
// program creates is made private at creation, and what an earlier version
// left open is tightened. The platform's permission calls live only here.
// On POSIX systems "open" means any mode bit for the group or the others; on
// Windows, any access the file's list allows someone other than this user,
// the system or the administrators.
class PrivateFiles {
public:
    // From now on every file and folder this process creates is made without
    // any permission for the group and the others (folders 0700, files 0600),
    // whatever mode the creating call asks for. Process-wide; call before
    // anything is created. (Windows: nothing to do; what is made in a folder
    // that `tighten` made private inherits its list.)
    static void restrictNewFiles();

    // True when the group or the others hold any permission on `path`.
    static bool isOpen(const QString& path);

    // Takes every permission of the group and the others from `path` and,
    // when it is a folder, from everything below it (links are not followed).
    // Returns how many entries had some. A missing path counts nothing.
    static int tighten(const QString& path);
    // The entry alone, not what a folder holds; true when it had some.
    static bool tightenEntry(const QString& path);
    // `tighten` on each path; the sum.
    static int tighten(const QStringList& paths);
};

} // namespace zenotra
