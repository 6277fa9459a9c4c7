// Language files, edited by hand and passed between desks: any bytes read as
// caption entries, and adding the captions a file lacks keeps the ones it has
// and makes every added one readable.
#include "FuzzSupport.h"

#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

#include <QFile>

using namespace zenotra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::scratchPath(QStringLiteral(".lng"));
    fuzz::writeScratch(path, fuzz::bytesOf(data, size));
    const QList<QPair<QString, QString>> before = LanguageFile::read(path);
    for (const auto& entry : before)
        FUZZ_CHECK(!entry.first.contains(u'='));

    const QList<QPair<QString, QString>> wanted = {
        {QStringLiteral("TFKimlikTara3.Caption"), QStringLiteral("Kimlik Okuma")},
        {QStringLiteral("BtnTara.Caption"), QStringLiteral("Tara")},
        {QStringLiteral("BtnAktar.Hint"), QStringLiteral("Bilgileri aktar (Ctrl+Ş)")},
    };
    QString error;
    if (!LanguageFile::addMissing(path, wanted, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    const QList<QPair<QString, QString>> after = LanguageFile::read(path);
    auto captionOf = [](const QList<QPair<QString, QString>>& entries, const QString& key) {
        for (const auto& [k, v] : entries)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return std::optional<QString>(v);
        return std::optional<QString>();
    };
    for (const auto& [key, caption] : wanted) {
        const auto had = captionOf(before, key);
        const auto has = captionOf(after, key);
        FUZZ_CHECK(has.has_value());
        if (had && *had != SettingsStore::sentinel())
            FUZZ_CHECK(*has == *had);
        else
            FUZZ_CHECK(*has == caption);
    }
    return 0;
}
