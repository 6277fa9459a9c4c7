#pragma once

#include <QString>

namespace zenotra {

// Installs the record list's search function on a fresh SQLite connection:
// ZENOTRA_CONTAINS(needle, text1, text2, ...) is 1 when SearchFold::fold of
// any text contains `needle` (already folded) literally, else 0. SQLite's own
// LIKE folds only ASCII letters. A backend implements it; without one the
// list searches with LIKE and Turkish letters match only in the same case.
class SearchFunctions {
public:
    virtual ~SearchFunctions() = default;
    // Returns false when the connection could not take the function.
    virtual bool install(const QString& connectionName) = 0;
};

} // namespace zenotra
