#pragma once

#include <QString>

namespace zenotra {

// Copies a live database file into a backup file.
class DatabaseCopier {
public:
    virtual ~DatabaseCopier() = default;

    // Writes a consistent copy of the database `source` to `target`, even while
    // other programs write to `source`. On success `target` holds the whole
    // copy; on failure it is left as it was (no partial file under its name).
    // Raises EException with a Turkish text on failure.
    virtual void copyDatabase(const QString& source, const QString& target) = 0;
};

} // namespace zenotra
