#pragma once

#include "records/SearchFunctions.h"

namespace zenotra {

// ZENOTRA_CONTAINS on SQLite connections of Qt's QSQLITE driver, registered
// through the driver's sqlite3 handle.
class SqliteSearchFunctions : public SearchFunctions {
public:
    bool install(const QString& connectionName) override;
    std::function<void()> interrupter(const QString& connectionName) override;
};

} // namespace zenotra
