/*
 * Folds text one code point at a time, turns folded text into an escaped LIKE pattern, and builds
 * once the from/to letter table the server engines pass to translate().
 */
#include "records/SearchFold.h"

#include <QList>

namespace zenotra {

namespace SearchFold {

QString fold(const QString& text) {
    QString folded;
    folded.reserve(text.size());
    // Working on UCS-4 folds letters outside the BMP whole; fromUcs4 may append two UTF-16 units
    // for one.
    for (const char32_t c : text.toUcs4()) {
        const char32_t f = foldCodePoint(c);
        folded.append(QString::fromUcs4(&f, 1));
    }
    return folded;
}

QString containsPattern(const QString& folded) {
    QString p = QStringLiteral("%");
    for (const QChar c : folded) {
        // For example, "a_b" becomes "%a\_b%".
        if (c == u'%' || c == u'_' || c == u'\\' || c == u'[')
            p += u'\\';
        p += c;
    }
    return p + u'%';
}

namespace {

struct Table {
    QString from;
    QString to;
};

const Table& table() {
    // Built on first use; a function-local static is initialised once, even across threads.
    static const Table t = [] {
        Table built;
        // Latin (with Turkish), Greek and Cyrillic: the letters names are written in.
        const QList<QPair<char32_t, char32_t>> blocks = {{0x41, 0x24F}, {0x370, 0x52F}};
        for (const auto& [first, last] : blocks) {
            for (char32_t c = first; c <= last; ++c) {
                const char32_t f = foldCodePoint(c);
                // Only letters that change and fit in one UTF-16 unit enter the table, keeping
                // from and to equal in length, position by position.
                if (f == c || QChar::requiresSurrogates(c) || QChar::requiresSurrogates(f))
                    continue;
                built.from += QChar(char16_t(c));
                built.to += QChar(char16_t(f));
            }
        }
        return built;
    }();
    return t;
}

} // namespace

const QString& translateFrom() {
    return table().from;
}

const QString& translateTo() {
    return table().to;
}

} // namespace SearchFold

} // namespace zenotra
