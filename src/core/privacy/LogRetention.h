#pragma once

#include <QDate>
#include <QString>

namespace zenotra {

// The program's logs fall under the retention rules like the records they may
// speak of: lines older than the rule allows are dropped.
class LogRetention {
public:
    // Drops the lines of `path` dated before `firstKept` (a line starts with
    // its "yyyy-MM-dd" date; an undated line goes with the line before it).
    // The file is rewritten in place, so a writer that appends to it goes on
    // writing to it. Returns the number of lines dropped.
    static int trim(const QString& path, const QDate& firstKept);
};

} // namespace zenotra
