#pragma once

#include <QString>

namespace zenotra {

class SettingsStore;

// How a value of the field panel is prepared before it goes to the front-office
// program: letter folding, birth-date cleaning, and the two tables in the
// settings file that fill themselves with every value ever transferred (the
// replacement table of a list box, and its list positions).
class TransferValues {
public:
    explicit TransferValues(const SettingsStore& store) : m_store(store) {}

    // "Ü", "Ö", "Ş", "Ç", "İ", "Ğ" and their small forms become the capital
    // ASCII letters; dotless "ı" and dotted "i" stay.
    static QString fold(const QString& text);
    // Every "." and "/" removed.
    static QString cleanBirthDate(const QString& text);

    // Whether `value` can stand as a key of the settings file without breaking
    // it or being read back as something else: no "=", "[", "]" or line break,
    // no leading ";" (a comment), no blanks at either end, not empty, and only
    // characters the file's code page holds.
    static bool isSafeKey(const QString& value);

    // The section of `box`'s replacement table ("EDIT_PASS_UYRUK Aktariminda Degistir").
    static QString replacementSection(const QString& box);

    // The text to transfer for `value` of `box`: the entry of its replacement
    // table; a value not yet there is added mapping to itself. A value that
    // cannot be a key goes unchanged and is not added.
    QString replacement(const QString& box, const QString& value) const;
    // The zero-based position of `value` in the front-office program's list for
    // `box` (section `box`, key value + " SiraNosu"); -1 when unknown, which a
    // first lookup writes so the clerk can fill it in.
    int listPosition(const QString& box, const QString& value) const;

private:
    const SettingsStore& m_store;
};

} // namespace zenotra
