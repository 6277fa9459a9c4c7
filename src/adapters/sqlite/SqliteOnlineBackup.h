#pragma once

#include "records/DatabaseCopier.h"

namespace zenotra {

// Copies an SQLite database with SQLite's online backup: the copy is one
// consistent snapshot even while other stations write (WAL readers never block
// writers). The copy is written next to the target under a temporary name,
// made a plain rollback-journal database, flushed to disk and only then renamed
// over the target.
class SqliteOnlineBackup : public DatabaseCopier {
public:
    void copyDatabase(const QString& source, const QString& target) override;
};

} // namespace zenotra
