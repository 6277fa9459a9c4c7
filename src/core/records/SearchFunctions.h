#pragma once

#include <QString>

#include <functional>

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
    // What stops the statement running on that connection, callable from any
    // thread while the connection stays open (a stale search makes way for
    // the newest). Empty when the connection cannot be interrupted.
    virtual std::function<void()> interrupter(const QString& connectionName) {
        Q_UNUSED(connectionName);
        return {};
    }
};

} // namespace zenotra
