#include "SqliteSearchFunctions.h"

#include "logging/LogCategories.h"
#include "records/SearchFold.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace zenotra {

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// SearchFold::fold of UTF-8 `text` into `out`; the clerk's needle was folded
// by the same rule in the core.
void foldUtf8(std::string_view text, std::string& out) {
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            out += char(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
            ++p;
            continue;
        }
        char32_t c = 0;
        int more = 0;
        if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            more = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            more = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            more = 3;
        } else {
            out += char(b); // not UTF-8: kept as it is
            ++p;
            continue;
        }
        if (end - p <= more) {
            out.append(reinterpret_cast<const char*>(p), size_t(end - p));
            break;
        }
        for (int i = 1; i <= more; ++i)
            c = (c << 6) | (p[i] & 0x3F);
        p += more + 1;
        appendUtf8(out, SearchFold::foldCodePoint(c));
    }
}

void contains(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 1) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto* needleText = sqlite3_value_text(argv[0]);
    const std::string_view needle(needleText ? reinterpret_cast<const char*>(needleText) : "",
                                  size_t(sqlite3_value_bytes(argv[0])));
    // The connection's own buffer: a connection is used by one thread at a
    // time, and a thread-local object with a destructor is not safe on every
    // system we run on (MinGW frees its storage before running its destructor).
    std::string& folded = *static_cast<std::string*>(sqlite3_user_data(context));
    for (int i = 1; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            continue;
        const auto* text = sqlite3_value_text(argv[i]);
        if (!text)
            continue;
        foldUtf8(std::string_view(reinterpret_cast<const char*>(text),
                                  size_t(sqlite3_value_bytes(argv[i]))),
                 folded);
        if (std::string_view(folded).find(needle) != std::string_view::npos) {
            sqlite3_result_int(context, 1);
            return;
        }
    }
    sqlite3_result_int(context, 0);
}

sqlite3* handleOf(const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

std::function<void()> SqliteSearchFunctions::interrupter(const QString& connectionName) {
    sqlite3* sqlite = handleOf(connectionName);
    if (!sqlite)
        return {};
    // sqlite3_interrupt is the one call SQLite allows from another thread.
    return [sqlite] { sqlite3_interrupt(sqlite); };
}

bool SqliteSearchFunctions::install(const QString& connectionName) {
    sqlite3* sqlite = handleOf(connectionName);
    if (!sqlite)
        return false;
    // SQLite deletes the buffer with the function, when the connection closes,
    // and also when creating the function fails.
    const int rc = sqlite3_create_function_v2(
        sqlite, "ZENOTRA_CONTAINS", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new std::string,
        contains, nullptr, nullptr, [](void* buffer) { delete static_cast<std::string*>(buffer); });
    if (rc != SQLITE_OK) {
        qCWarning(lcRecords) << "cannot install the search function:" << sqlite3_errstr(rc);
        return false;
    }
    return true;
}

} // namespace zenotra
