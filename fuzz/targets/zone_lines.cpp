// Zone lines as the recogniser hands them over, whatever it misread: the
// format and check-digit tests, the look-alike repair, the printed-number
// match, the zone parser and the field slices of the zone definitions file.
//
// Input: text lines. The first line is the definition "line,start,end" of a
// field in the zone definitions file, the second a printed word, the rest the
// zone.
#include "FuzzSupport.h"

#include "ocr/ZoneCheck.h"
#include "reading/IcaoZone.h"
#include "reading/ZoneReader.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace zenotra;

namespace {

const QString kZoneFile = QStringLiteral("MRZ");
const QString kType = QStringLiteral("FUZZ");

struct Scratch {
    QTemporaryDir folder{QStringLiteral("/dev/shm/zenotra-fuzz-XXXXXX")};
    SettingsStore store{folder.path() + u'/', nullptr};
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// A price per change that depends on the position and the character only, with
// some changes ruled out, as the recogniser's certainties would.
double priceOf(int line, int index, QChar to) {
    const unsigned h = unsigned(line) * 131u + unsigned(index) * 31u + to.unicode();
    if (h % 7 == 0)
        return std::numeric_limits<double>::infinity();
    return 0.05 + (h % 13) / 10.0;
}

void checkRepair(const QStringList& lines, const QStringList& repaired) {
    FUZZ_CHECK(repaired.size() == lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        FUZZ_CHECK(repaired.at(i).size() == lines.at(i).size());
    if (ZoneCheck::formatOf(lines) == ZoneCheck::Format::Unknown)
        FUZZ_CHECK(repaired == lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QStringList lines = fuzz::textOf(data, size).split(u'\n');
    const QString definition = lines.takeFirst();
    const QString word = lines.isEmpty() ? QString() : lines.takeFirst();

    for (const QString& line : lines) {
        const int digit = ZoneCheck::checkDigit(line);
        FUZZ_CHECK(digit >= -1 && digit <= 9);
        ZoneCheck::isIcaoCode(QStringView(line).left(3));
        for (const QChar c : line)
            ZoneCheck::lookAlikesOf(c);
    }
    const ZoneCheck::Format format = ZoneCheck::formatOf(lines);
    if (format != ZoneCheck::Format::Unknown) {
        for (int l = 0; l < lines.size(); ++l)
            for (int i = 0; i < lines.at(l).size(); ++i)
                ZoneCheck::charClass(format, l, i);
    }
    ZoneCheck::checksHold(lines);
    checkRepair(lines, ZoneCheck::repair(lines));
    checkRepair(lines, ZoneCheck::repair(lines, priceOf));

    const QStringList numbers = ZoneCheck::documentNumbers(lines);
    const QString vouched = ZoneCheck::vouchedNumber(word, numbers);
    FUZZ_CHECK(vouched.isEmpty() || numbers.contains(vouched));

    if (const auto zone = IcaoZone::parse(lines)) {
        FUZZ_CHECK(zone->lines == lines);
        zone->failedDigitNames();
    }
    QList<SWord> words;
    for (const QString& line : lines)
        words.append(SWord{line, 0, 0, 10, 10});
    IcaoZone::find(words);

    ZoneLines zoneLines;
    for (int i = 0; i < 4 && i < lines.size(); ++i)
        zoneLines[i] = lines.at(i);
    // A definition with a line break could not come from the file.
    if (!definition.contains(u'\r')) {
        Scratch& s = scratch();
        fuzz::writeScratch(
            s.folder.path() + QStringLiteral("/MRZ.Ini"),
            QStringLiteral("[FUZZ Alan Tanimlari]\r\nADI SatirNo,Baslangic,Bitis=%1\r\n")
                .arg(definition)
                .toUtf8());
        const QString field =
            ReadZoneField(s.store, kZoneFile, kType, zoneLines, QStringLiteral("ADI"));
        FUZZ_CHECK(!field.contains(u'<'));
        FUZZ_CHECK(!field.startsWith(u'_'));
    }
    for (const QString& line : lines) {
        const int start = line.size() > 1 ? line.at(0).unicode() - 'a' : 1;
        const int end = line.size() > 1 ? line.at(1).unicode() - 'a' : 1;
        const QString slice = ZoneSlice(line, start, end);
        FUZZ_CHECK(slice.size() <= line.size());
    }
    return 0;
}
