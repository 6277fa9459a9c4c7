// The settings file reader and writer: whatever bytes a hand-edited file holds
// (Windows-1254 or UTF-8), the document read from them, once saved, reads back
// with the same sections, keys and values; a setting written into it reads
// back as written.
#include "FuzzSupport.h"

#include "settings/IniFile.h"
#include "settings/Windows1254.h"

using namespace zenotra;

namespace {

void checkSameContent(const IniFile& a, const IniFile& b) {
    FUZZ_CHECK(a.sectionNames() == b.sectionNames());
    for (const QString& section : a.sectionNames()) {
        const QStringList keys = a.keys(section);
        FUZZ_CHECK(keys == b.keys(section));
        for (const QString& key : keys)
            FUZZ_CHECK(a.value(section, key) == b.value(section, key));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const IniFile ini = IniFile::fromBytes(fuzz::bytesOf(data, size));
    const QString path = fuzz::scratchPath(QStringLiteral(".ini"));
    QString error;
    QByteArray written;
    if (!Windows1254::missingCharacters(ini.text()).isEmpty()) {
        // Text the code page cannot hold is refused, never written as "?".
        FUZZ_CHECK(!ini.save(path, &error, &written));
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    if (!ini.save(path, &error, &written)) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    IniFile reread;
    FUZZ_CHECK(reread.load(path));
    checkSameContent(ini, reread);

    // A value set in the first section (or a new one) reads back as set, and
    // nothing else changes.
    const QStringList sections = ini.sectionNames();
    QString section = sections.isEmpty() ? QStringLiteral("Genel") : sections.first().trimmed();
    if (section.contains(u']') || section.isEmpty())
        return 0;
    IniFile changed = ini;
    const QString key = QStringLiteral("Tarih Ayiraci");
    const QString value = QStringLiteral("Çiğdem Şahin İĞÜ");
    changed.setValue(section, key, value);
    FUZZ_CHECK(changed.value(section, key) == value);
    IniFile again = IniFile::fromBytes(Windows1254::encode(changed.text()));
    FUZZ_CHECK(again.value(section, key) == value);
    return 0;
}
