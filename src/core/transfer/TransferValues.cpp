/*
 * Static helpers fold Turkish letters and strip birth-date separators, while the instance methods
 * look values up in the settings store. Each of those checks the value with isSafeKey first, so a
 * value that could not stand as a key is never used as one.
 */
#include "transfer/TransferValues.h"

#include "settings/SettingsStore.h"
#include "settings/Windows1254.h"

namespace zenotra {

QString TransferValues::fold(const QString& text) {
    QString out = text;
    static const struct {
        char16_t from[2];
        char16_t to;
    } kFolds[] = {
        {{u'Ü', u'ü'}, u'U'}, {{u'Ö', u'ö'}, u'O'}, {{u'Ş', u'ş'}, u'S'},
        {{u'Ç', u'ç'}, u'C'}, {{u'İ', u'İ'}, u'I'}, {{u'Ğ', u'ğ'}, u'G'},
    };
    // Each letter's capital and small forms are replaced one after the other. For İ both slots
    // hold the capital, so a small dotted i stays.
    for (const auto& f : kFolds) {
        out.replace(QChar(f.from[0]), QChar(f.to));
        out.replace(QChar(f.from[1]), QChar(f.to));
    }
    return out;
}

QString TransferValues::cleanBirthDate(const QString& text) {
    QString out = text;
    out.remove(u'.');
    out.remove(u'/');
    return out;
}

bool TransferValues::isSafeKey(const QString& value) {
    if (value.isEmpty() || value != value.trimmed() || value.startsWith(u';'))
        return false;
    for (const QChar c : value) {
        if (c == u'=' || c == u'[' || c == u']' || c == u'\r' || c == u'\n')
            return false;
    }
    // A key the file's code page cannot hold could not be written back.
    return Windows1254::missingCharacters(value).isEmpty();
}

QString TransferValues::replacementSection(const QString& box) {
    return box + QStringLiteral(" Aktariminda Degistir");
}

QString TransferValues::replacement(const QString& box, const QString& value) const {
    if (!isSafeKey(value))
        return value;
    // The value is also the default, so for "ALMAN" with no entry the lookup falls back to
    // "ALMAN".
    return m_store.text(replacementSection(box), value, value);
}

int TransferValues::listPosition(const QString& box, const QString& value) const {
    if (!isSafeKey(value))
        return -1;
    // -1 is the fallback here, the same result an unsafe key gives.
    return m_store.integer(box, value + QStringLiteral(" SiraNosu"), -1);
}

} // namespace zenotra
