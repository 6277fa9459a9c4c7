#pragma once

#include <QString>

namespace zenotra {

// How the record list's search compares letters: case is ignored, and the
// four Turkish forms of I (I, ı, İ, i) count as one letter, so a clerk finds
// "IŞIK" by typing "ışık" and a foreign guest's "SMITH" by typing "smith" or
// "smıth" on a Turkish keyboard. Every engine folds the same way: SQLite through
// the function a SearchFunctions backend installs, PostgreSQL and SQL Server
// through translate() with the table below.
namespace SearchFold {

inline char32_t foldCodePoint(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    if (c == 0x130 || c == 0x131) // İ, ı
        return 'i';
    return QChar::toLower(c);
}

QString fold(const QString& text);

// `folded` as a LIKE pattern that matches it anywhere, with %, _, [ (a
// wildcard for SQL Server) and the escape character itself escaped by a
// backslash (the statement says ESCAPE '\').
QString containsPattern(const QString& folded);

// The letters the server engines fold with translate(): every upper-case
// letter of the Latin, Greek and Cyrillic blocks and the Turkish I forms
// (`from`), and what each becomes (`to`, same length).
const QString& translateFrom();
const QString& translateTo();

} // namespace SearchFold

} // namespace zenotra
