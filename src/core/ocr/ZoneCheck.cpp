/*
 * Checks and repairs the machine-readable zone of travel documents. formatOf tells the layout from
 * the line count, the line length and the first letters. fieldsOf lists each layout's check-digit
 * fields with their positions and character classes, the document number first and, where the
 * layout has one, the composite last. failingChecks and checksHold test those fields with
 * checkDigit. repair first settles the state codes to known codes, then searches field by field
 * for the cheapest set of up to three character changes that makes a failing field hold, and
 * applies it only when no rival comes close. documentNumbers and vouchedNumber carry a checked
 * document number over to the printed words.
 */
#include "ocr/ZoneCheck.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace zenotra {

namespace ZoneCheck {

namespace {

// ISO 3166-1 alpha-3 and the codes ICAO 9303 adds (Germany, British
// nationals, organisations, stateless persons and refugees, the specimen state).
const char* const kCodes =
    "ABW AFG AGO AIA ALA ALB AND ARE ARG ARM ASM ATA ATF ATG AUS AUT AZE BDI BEL BEN BES BFA "
    "BGD BGR BHR BHS BIH BLM BLR BLZ BMU BOL BRA BRB BRN BTN BVT BWA CAF CAN CCK CHE CHL CHN "
    "CIV CMR COD COG COK COL COM CPV CRI CUB CUW CXR CYM CYP CZE DEU DJI DMA DNK DOM DZA ECU "
    "EGY ERI ESH ESP EST ETH FIN FJI FLK FRA FRO FSM GAB GBR GEO GGY GHA GIB GIN GLP GMB GNB "
    "GNQ GRC GRD GRL GTM GUF GUM GUY HKG HMD HND HRV HTI HUN IDN IMN IND IOT IRL IRN IRQ ISL "
    "ISR ITA JAM JEY JOR JPN KAZ KEN KGZ KHM KIR KNA KOR KWT LAO LBN LBR LBY LCA LIE LKA LSO "
    "LTU LUX LVA MAC MAF MAR MCO MDA MDG MDV MEX MHL MKD MLI MLT MMR MNE MNG MNP MOZ MRT MSR "
    "MTQ MUS MWI MYS MYT NAM NCL NER NFK NGA NIC NIU NLD NOR NPL NRU NZL OMN PAK PAN PCN PER "
    "PHL PLW PNG POL PRI PRK PRT PRY PSE PYF QAT REU ROU RUS RWA SAU SDN SEN SGP SGS SHN SJM "
    "SLB SLE SLV SMR SOM SPM SRB SSD STP SUR SVK SVN SWE SWZ SXM SYC SYR TCA TCD TGO THA TJK "
    "TKL TKM TLS TON TTO TUN TUR TUV TWN TZA UGA UKR UMI URY USA UZB VAT VCT VEN VGB VIR VNM "
    "VUT WLF WSM YEM ZAF ZMB ZWE "
    "D<< GBD GBN GBO GBP GBS RKS EUE UNO UNA UNK XOM XPO XCC XBA XIM XDC XXA XXB XXC XXX UTO";

// Built once on first use from the space-separated list and shared by every later call.
const QSet<QString>& codes() {
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const QString& c :
             QString::fromLatin1(kCodes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            s.insert(c);
        return s;
    }();
    return set;
}

// The check-sum value of a zone character: digits 0 to 9, letters 10 for A up to 35 for Z, the
// filler 0, and -1 for anything else, which makes checkDigit fail.
int value(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return c.unicode() - 'A' + 10;
    if (c == QLatin1Char('<'))
        return 0;
    return -1;
}

// What may stand in a position.
enum class Cls { Digit, DigitOrFiller, Letter, Any };

// Look-alikes: a digit and the letter (or filler) it is taken for.
const QList<QPair<QChar, QChar>>& confusions() {
    // alternatives reads each pair in both directions; 'K' and '<' is the one pair without a
    // digit.
    static const QList<QPair<QChar, QChar>> pairs = {
        {QLatin1Char('0'), QLatin1Char('O')}, {QLatin1Char('1'), QLatin1Char('I')},
        {QLatin1Char('8'), QLatin1Char('B')}, {QLatin1Char('5'), QLatin1Char('S')},
        {QLatin1Char('2'), QLatin1Char('Z')}, {QLatin1Char('6'), QLatin1Char('G')},
        {QLatin1Char('K'), QLatin1Char('<')}};
    return pairs;
}

// Collects c's partner from every pair it belongs to, then keeps those the class permits: 'O' in a
// Digit position yields '0', while 'B' in a Letter position yields nothing. Letter excludes only
// digits, so the filler may stand there.
QList<QChar> alternatives(QChar c, Cls cls) {
    QList<QChar> out;
    for (const auto& [a, b] : confusions()) {
        if (c == a)
            out << b;
        else if (c == b)
            out << a;
    }
    QList<QChar> allowed;
    for (QChar alt : out) {
        const bool digit = alt.isDigit();
        if (cls == Cls::Digit && !digit)
            continue;
        if (cls == Cls::DigitOrFiller && !digit && alt != QLatin1Char('<'))
            continue;
        if (cls == Cls::Letter && digit)
            continue;
        allowed << alt;
    }
    return allowed;
}

// Applied only when a cost function is given, to cut each position's sorted list.
constexpr qsizetype kMostAlternatives = 4;

// Every character of the zone alphabet but the one read.
QList<QChar> anyOther(QChar read) {
    // The 37 zone characters less the one read, so 36 for any zone character; a character outside
    // the alphabet leaves all 37.
    QList<QChar> out;
    for (char c = '0'; c <= '9'; ++c)
        out << QLatin1Char(c);
    for (char c = 'A'; c <= 'Z'; ++c)
        out << QLatin1Char(c);
    out << QLatin1Char('<');
    out.removeAll(read);
    return out;
}

// A check-digit field: the positions it covers (line, index) and where the
// digit stands.
struct Pos {
    // Both are zero-based: the zone line, then the character within it.
    int line;
    int index;
};
struct Field {
    QList<Pos> covered;
    QList<Cls> classes; // one per covered position
    Pos digit;
    bool fillerAllowed = false; // a filler digit over all fillers holds too
};

// Half-open: add(f, 1, 0, 9, …) covers indices 0 to 8 of the second line.
void add(Field& f, int line, int from, int to, Cls cls) {
    for (int i = from; i < to; ++i) {
        f.covered << Pos{line, i};
        f.classes << cls;
    }
}

// Callers depend on the order: the first field is always the document number, which
// documentNumbers and the TD1 long-number skip rely on, and repair treats the last field as the
// composite. On a TD3 second line the number runs 0–8 with its digit at 9, birth 13–18 at 19,
// expiry 21–26 at 27, optional data 28–41 at 42, and the composite digit is at 43.
QList<Field> fieldsOf(Format format) {
    QList<Field> out;
    const bool visa = format == Format::MrvA || format == Format::MrvB;
    if (format == Format::TD3 || format == Format::TD2 || visa) {
        const int optEnd = format == Format::TD3 ? 42 : 35;
        Field doc, birth, expiry;
        add(doc, 1, 0, 9, Cls::Any);
        doc.digit = {1, 9};
        add(birth, 1, 13, 19, Cls::Digit);
        birth.digit = {1, 19};
        add(expiry, 1, 21, 27, Cls::Digit);
        expiry.digit = {1, 27};
        out << doc << birth << expiry;
        // A visa's optional data carries no check digit and the zone no composite.
        if (visa)
            return out;
        if (format == Format::TD3) {
            Field opt;
            add(opt, 1, 28, 42, Cls::Any);
            opt.digit = {1, 42};
            opt.fillerAllowed = true;
            out << opt;
        }
        Field composite;
        add(composite, 1, 0, 10, Cls::Any);
        add(composite, 1, 13, 20, Cls::Digit);
        // For TD3 the range runs to 43 and so takes in the optional data's check digit at 42; for
        // TD2 it stops before 35, where the composite digit stands.
        add(composite, 1, 21, optEnd + (format == Format::TD3 ? 1 : 0), Cls::Any);
        composite.digit = {1, format == Format::TD3 ? 43 : 35};
        out << composite;
    } else if (format == Format::FrenchId) {
        Field doc, birth, composite;
        add(doc, 1, 0, 12, Cls::Any);
        doc.digit = {1, 12};
        add(birth, 1, 27, 33, Cls::Digit);
        birth.digit = {1, 33};
        // The composite runs over both lines whole, names included.
        add(composite, 0, 0, 5, Cls::Letter);
        add(composite, 0, 5, 30, Cls::Letter);
        add(composite, 0, 30, 36, Cls::Any);
        add(composite, 1, 0, 13, Cls::Any);
        add(composite, 1, 13, 27, Cls::Letter);
        add(composite, 1, 27, 34, Cls::Digit);
        add(composite, 1, 34, 35, Cls::Letter);
        composite.digit = {1, 35};
        out << doc << birth << composite;
    } else if (format == Format::TD1) {
        Field doc, birth, expiry, composite;
        add(doc, 0, 5, 14, Cls::Any);
        doc.digit = {0, 14};
        add(birth, 1, 0, 6, Cls::Digit);
        birth.digit = {1, 6};
        add(expiry, 1, 8, 14, Cls::Digit);
        expiry.digit = {1, 14};
        add(composite, 0, 5, 30, Cls::Any);
        add(composite, 1, 0, 7, Cls::Digit);
        add(composite, 1, 8, 15, Cls::Digit);
        add(composite, 1, 18, 29, Cls::Any);
        composite.digit = {1, 29};
        out << doc << birth << expiry << composite;
    }
    return out;
}

// The covered characters go into one string in field order, so a character's weight in checkDigit
// follows its place in the field, not in the line.
bool fieldHolds(const QStringList& lines, const Field& f) {
    QString text;
    bool allFiller = true;
    for (qsizetype i = 0; i < f.covered.size(); ++i) {
        const Pos& p = f.covered.at(i);
        const QChar c = lines.at(p.line).at(p.index);
        // A letter where only digits may stand fails whatever the sum says.
        if (f.classes.at(i) == Cls::Digit && !c.isDigit())
            return false;
        text += c;
        allFiller = allFiller && c == QLatin1Char('<');
    }
    const QChar d = lines.at(f.digit.line).at(f.digit.index);
    // A filler in the check-digit position holds only for a field that allows it and whose covered
    // characters are all fillers.
    if (d == QLatin1Char('<'))
        return f.fillerAllowed && allFiller;
    const int cd = checkDigit(text);
    // cd is -1 when any covered character has no value.
    return cd >= 0 && d.isDigit() && cd == d.unicode() - '0';
}

// The TD1 document number continues in the optional data when its check
// digit position holds a filler; the continuation carries its own digit.
bool td1LongNumber(const QStringList& lines) {
    // Position 14 of the first TD1 line is the document number's check-digit position.
    return lines.at(0).at(14) == QLatin1Char('<');
}

// Where the state codes of a format start.
QList<Pos> codeStarts(Format format) {
    // Each start is the first of three letters: the issuing state on the first line and, except on
    // the French card, the nationality on the second.
    switch (format) {
    case Format::TD1:
        return {Pos{0, 2}, Pos{1, 15}};
    case Format::FrenchId:
        return {Pos{0, 2}};
    case Format::Unknown:
        return {};
    default:
        return {Pos{0, 2}, Pos{1, 10}};
    }
}

// The letters (or filler) a state-code character may have been read for.
QString codeLookAlikesOf(QChar c) {
    // Letters take their look-alikes from this table, while a digit takes its letter look-alikes
    // instead, e.g. '0' gives "ODQ"; a character found in neither is always kept as read.
    static const QHash<QChar, QString> letters = {
        {QLatin1Char('D'), QStringLiteral("OQ")},  {QLatin1Char('O'), QStringLiteral("DQ")},
        {QLatin1Char('Q'), QStringLiteral("ODG")}, {QLatin1Char('E'), QStringLiteral("F")},
        {QLatin1Char('F'), QStringLiteral("E")},   {QLatin1Char('H'), QStringLiteral("MN")},
        {QLatin1Char('M'), QStringLiteral("HN")},  {QLatin1Char('N'), QStringLiteral("HM")},
        {QLatin1Char('U'), QStringLiteral("WV")},  {QLatin1Char('W'), QStringLiteral("UV")},
        {QLatin1Char('V'), QStringLiteral("UW")},  {QLatin1Char('C'), QStringLiteral("G<")},
        {QLatin1Char('G'), QStringLiteral("CQ")},  {QLatin1Char('K'), QStringLiteral("<")},
        {QLatin1Char('L'), QStringLiteral("<I")},  {QLatin1Char('I'), QStringLiteral("L")},
        {QLatin1Char('B'), QStringLiteral("")},    {QLatin1Char('P'), QStringLiteral("R")},
        {QLatin1Char('R'), QStringLiteral("P")}};
    QString out = letters.value(c);
    if (c.isDigit())
        out += lookAlikesOf(c);
    return out;
}

void settleCodes(QStringList& lines, Format format, const ChangeCost& cost) {
    for (const Pos& p : codeStarts(format)) {
        const QString code = lines.at(p.line).mid(p.index, 3);
        // A code cut short, or one that is already known, is left alone.
        if (code.size() != 3 || isIcaoCode(code))
            continue;
        struct Found {
            QString code;
            double price;
        };
        QList<Found> found;
        // Tries every mix of keeping each character or swapping it for a look-alike, adding each
        // swap's price (1 without a cost function); a branch that reaches an infinite price stops
        // there.
        std::function<void(int, const QString&, double)> walk = [&](int i, const QString& partial,
                                                                    double price) {
            if (std::isinf(price))
                return;
            if (i == 3) {
                // Only complete known codes are collected; the code as read is not known, so each
                // candidate carries at least one swap.
                if (isIcaoCode(partial))
                    found << Found{partial, price};
                return;
            }
            const QChar c = code.at(i);
            walk(i + 1, partial + c, price);
            for (QChar alt : codeLookAlikesOf(c))
                walk(i + 1, partial + alt, price + (cost ? cost(p.line, p.index + i, alt) : 1.0));
        };
        walk(0, QString(), 0.0);
        if (found.isEmpty())
            continue;
        std::stable_sort(found.begin(), found.end(),
                         [](const Found& x, const Found& y) { return x.price < y.price; });
        // Without a cost function the code changes only when a single known code is reachable.
        // With one, the cheapest must cost under half the next: prices 0.2 and 0.5 settle it,
        // prices 0.3 and 0.5 do not.
        const bool clear = found.size() == 1 || (cost && found[0].price < 0.5 * found[1].price);
        if (clear)
            lines[p.line].replace(p.index, 3, found.first().code);
    }
}

} // namespace

// Weights 7, 3, 1 repeat from the first character, and the sum is taken modulo 10: "AB1" gives
// 10·7 + 11·3 + 1·1 = 104, so 4. An empty text gives 0.
int checkDigit(QStringView text) {
    static const int weights[3] = {7, 3, 1};
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int v = value(text.at(i));
        if (v < 0)
            return -1;
        sum += v * weights[i % 3];
    }
    return sum % 10;
}

bool isIcaoCode(QStringView code) {
    // An exact, case-sensitive match against the list.
    return codes().contains(code.toString());
}

// The letters a document code may start with in each layout; an unknown layout gets none.
QString documentCodeLetters(Format format) {
    switch (format) {
    case Format::TD1:
        return QStringLiteral("ACI");
    case Format::TD2:
        return QStringLiteral("ACIPV");
    case Format::TD3:
        return QStringLiteral("PV");
    case Format::MrvA:
    case Format::MrvB:
        return QStringLiteral("V");
    case Format::FrenchId:
        return QStringLiteral("I");
    case Format::Unknown:
        break;
    }
    return {};
}

// True for the three characters from each state-code start of the layout; an unknown layout has no
// starts.
bool isStateCodePosition(Format format, int line, int index) {
    for (const Pos& p : codeStarts(format))
        if (p.line == line && index >= p.index && index < p.index + 3)
            return true;
    return false;
}

QStringList settleStateCodes(const QStringList& lines, const ChangeCost& cost) {
    QStringList out = lines;
    // The layout comes from the lines themselves; when it is unknown there are no code starts, so
    // the lines come back as given.
    settleCodes(out, formatOf(lines), cost);
    return out;
}

// Tells the shape only; the overload on the lines picks out visas and the French card.
Format formatOf(int count, int length) {
    if (count == 3 && length == 30)
        return Format::TD1;
    if (count == 2 && length == 36)
        return Format::TD2;
    if (count == 2 && length == 44)
        return Format::TD3;
    return Format::Unknown;
}

// Check digits and dates are Digit; codes, the sex and names are Letter; document numbers and
// optional data are Any. An unknown layout allows any character everywhere.
CharClass charClass(Format format, int line, int index) {
    auto in = [index](int from, int to) { return index >= from && index < to; };
    if (format == Format::TD1) {
        if (line == 0) {
            if (index == 0 || in(2, 5))
                return CharClass::Letter;
            return index == 14 ? CharClass::Digit : CharClass::Any;
        }
        if (line == 1) {
            if (index == 7 || in(15, 18))
                return CharClass::Letter;
            return in(18, 29) ? CharClass::Any : CharClass::Digit;
        }
        return CharClass::Letter;
    }
    if (format == Format::FrenchId) {
        if (line == 0)
            return index == 1 || index >= 30 ? CharClass::Any : CharClass::Letter;
        if (index < 12)
            return CharClass::Any;
        if (in(13, 27) || index == 34)
            return CharClass::Letter;
        return CharClass::Digit;
    }
    if (format == Format::MrvA || format == Format::MrvB) {
        if (line == 0)
            return index == 1 ? CharClass::Any : CharClass::Letter;
        if (index < 9 || index >= 28)
            return CharClass::Any;
        if (in(10, 13) || index == 20)
            return CharClass::Letter;
        return CharClass::Digit;
    }
    if (format == Format::TD2 || format == Format::TD3) {
        const int optionalEnd = format == Format::TD3 ? 42 : 35;
        if (line == 0)
            return index == 1 ? CharClass::Any : CharClass::Letter;
        if (index < 9 || in(28, optionalEnd))
            return CharClass::Any;
        if (in(10, 13) || index == 20)
            return CharClass::Letter;
        return CharClass::Digit;
    }
    return CharClass::Any;
}

// Maps digits to the letters taken for them and letters to the digit they may be. Not every pair
// runs both ways: 'U' gives "0", but "0" gives "ODQ". A character outside the table gets an empty
// string.
QString lookAlikesOf(QChar c) {
    static const QHash<QChar, QString> table = {
        {QLatin1Char('0'), QStringLiteral("ODQ")}, {QLatin1Char('1'), QStringLiteral("IL")},
        {QLatin1Char('8'), QStringLiteral("BS")},  {QLatin1Char('5'), QStringLiteral("S")},
        {QLatin1Char('2'), QStringLiteral("Z")},   {QLatin1Char('6'), QStringLiteral("G")},
        {QLatin1Char('O'), QStringLiteral("0")},   {QLatin1Char('D'), QStringLiteral("0")},
        {QLatin1Char('Q'), QStringLiteral("0")},   {QLatin1Char('U'), QStringLiteral("0")},
        {QLatin1Char('I'), QStringLiteral("1")},   {QLatin1Char('L'), QStringLiteral("1")},
        {QLatin1Char('B'), QStringLiteral("8")},   {QLatin1Char('S'), QStringLiteral("5")},
        {QLatin1Char('Z'), QStringLiteral("2")},   {QLatin1Char('G'), QStringLiteral("6")}};
    return table.value(c);
}

Format formatOf(const QStringList& lines) {
    // A line whose length differs from the first line's makes the layout unknown; an empty list
    // passes this loop and is caught below.
    for (const QString& line : lines)
        if (line.size() != lines.constFirst().size())
            return Format::Unknown;
    if (lines.isEmpty())
        return Format::Unknown;
    const Format shape = formatOf(int(lines.size()), int(lines.constFirst().size()));
    const QString& first = lines.constFirst();
    // A first line starting with V is a visa: the 36-character two-line shape is MrvB, the
    // 44-character one MrvA.
    if ((shape == Format::TD2 || shape == Format::TD3) && first.startsWith(QLatin1Char('V')))
        return shape == Format::TD2 ? Format::MrvB : Format::MrvA;
    // France's old identity card alone: its residence permits follow the format.
    if (shape == Format::TD2 && first.startsWith(QStringLiteral("IDFRA")))
        return Format::FrenchId;
    return shape;
}

// Bit i stands for field i of fieldsOf: on a TD3, 17 (bits 0 and 4) means the document number and
// the composite fail. An unknown layout reports 0, which is why checksHold tests the layout as
// well.
unsigned failingChecks(const QStringList& lines) {
    const Format format = formatOf(lines);
    if (format == Format::Unknown)
        return 0;
    const QList<Field> fields = fieldsOf(format);
    unsigned failing = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // A long TD1 number leaves a filler in the first field's digit position, so that field is
        // not checked.
        if (format == Format::TD1 && i == 0 && td1LongNumber(lines))
            continue;
        if (!fieldHolds(lines, fields.at(i)))
            failing |= 1u << i;
    }
    return failing;
}

bool checksHold(const QStringList& lines) {
    return formatOf(lines) != Format::Unknown && failingChecks(lines) == 0;
}

QStringList repair(const QStringList& lines, const ChangeCost& cost) {
    const Format format = formatOf(lines);
    if (format == Format::Unknown)
        return lines;
    QStringList out = lines;
    // State codes are settled against the known list before any field is repaired.
    settleCodes(out, format, cost);
    const QList<Field> fields = fieldsOf(format);
    // Positions a holding field vouches for are not touched by the composite.
    QSet<int> settled;
    // line·100 + index is unique, since no zone line reaches 100 characters.
    auto key = [](const Pos& p) { return p.line * 100 + p.index; };
    auto settle = [&](const Field& f) {
        for (const Pos& p : f.covered)
            settled.insert(key(p));
        settled.insert(key(f.digit));
    };
    for (qsizetype fi = 0; fi < fields.size(); ++fi) {
        const Field& f = fields.at(fi);
        // For the last field, positions that earlier holding or repaired fields vouch for are kept
        // out of the search.
        const bool composite = fi == fields.size() - 1;
        if (format == Format::TD1 && fi == 0 && td1LongNumber(out))
            continue;
        // A field that already holds is left unchanged, and its positions are protected from the
        // composite.
        if (fieldHolds(out, f)) {
            settle(f);
            continue;
        }
        // Candidate positions with their alternatives; `weight` is the
        // position's weight in the check sum, 0 for the check digit itself.
        struct Slot {
            Pos pos;
            int weight;
            Cls cls;
            QList<QChar> alts;
        };
        QList<Slot> candidates;
        static const int weights[3] = {7, 3, 1};
        for (qsizetype i = 0; i < f.covered.size(); ++i) {
            const Pos& p = f.covered.at(i);
            if (composite && settled.contains(key(p)))
                continue;
            const QChar read = out.at(p.line).at(p.index);
            // With a cost function, a position that may hold anything can take any other zone
            // character and the prices rank them; otherwise only the look-alikes its class allows
            // are tried.
            const QList<QChar> a = cost && f.classes.at(i) == Cls::Any
                                       ? anyOther(read)
                                       : alternatives(read, f.classes.at(i));
            if (!a.isEmpty())
                candidates << Slot{p, weights[i % 3], f.classes.at(i), a};
        }
        // The check digit is a candidate too, unless an earlier field already vouches for it.
        if (!(composite && settled.contains(key(f.digit)))) {
            const QChar read = out.at(f.digit.line).at(f.digit.index);
            QList<QChar> digits;
            if (cost) {
                // The check digit itself may be the misread character: with the
                // recogniser's prices any digit may stand there, as sure as it says.
                for (char d = '0'; d <= '9'; ++d)
                    if (QLatin1Char(d) != read)
                        digits << QLatin1Char(d);
                if (f.fillerAllowed && read != QLatin1Char('<'))
                    digits << QLatin1Char('<');
            } else {
                // Without prices the check digit may only become a digit look-alike, or the filler
                // where the field allows it, e.g. 'O' becomes '0'.
                digits = alternatives(read, f.fillerAllowed ? Cls::DigitOrFiller : Cls::Digit);
            }
            if (!digits.isEmpty())
                candidates << Slot{f.digit, 0, Cls::Any, digits};
        }

        // The field as read, in the terms of `fieldHolds`: the weighted sum,
        // characters without a value, non-digits where digits must stand,
        // characters other than the filler, and the check digit.
        struct Tally {
            int sum = 0;
            int invalid = 0;
            int badDigits = 0;
            int nonFiller = 0;
        };
        // One character's tally at its weight; a change's delta is the new character's tally minus
        // the old one's, so judge can add changes to the base without rereading the field.
        auto tallyOf = [](QChar c, int weight, Cls cls) {
            Tally t;
            const int v = value(c);
            t.sum = v > 0 ? v * weight : 0;
            t.invalid = v < 0 ? 1 : 0;
            t.badDigits = cls == Cls::Digit && !c.isDigit() ? 1 : 0;
            t.nonFiller = c != QLatin1Char('<') ? 1 : 0;
            return t;
        };
        Tally base;
        for (qsizetype i = 0; i < f.covered.size(); ++i) {
            const Pos& p = f.covered.at(i);
            const Tally t = tallyOf(out.at(p.line).at(p.index), weights[i % 3], f.classes.at(i));
            base.sum += t.sum;
            base.invalid += t.invalid;
            base.badDigits += t.badDigits;
            base.nonFiller += t.nonFiller;
        }
        // The check digit is kept apart: a change to it replaces the digit rather than adding to
        // the tally.
        const QChar readDigit = out.at(f.digit.line).at(f.digit.index);

        // One change: what it does to the tally, and its price.
        struct Change {
            Pos pos;
            QChar to;
            bool checkDigit;
            Tally delta;
            double price;
        };
        // One list per candidate slot, in the order of candidates.
        QList<QList<Change>> changes;
        for (const Slot& slot : std::as_const(candidates)) {
            QList<Change> list;
            const bool checkDigit = slot.weight == 0;
            const QChar from = out.at(slot.pos.line).at(slot.pos.index);
            for (const QChar to : slot.alts) {
                Change c{slot.pos,
                         to,
                         checkDigit,
                         {},
                         cost ? cost(slot.pos.line, slot.pos.index, to) : 1.0};
                // A character the recogniser was sure of is never changed.
                if (std::isinf(c.price))
                    continue;
                // A check-digit change leaves its delta at zero; judge uses its character in place
                // of the read digit.
                if (!checkDigit) {
                    const Tally a = tallyOf(from, slot.weight, slot.cls);
                    const Tally b = tallyOf(to, slot.weight, slot.cls);
                    c.delta = {b.sum - a.sum, b.invalid - a.invalid, b.badDigits - a.badDigits,
                               b.nonFiller - a.nonFiller};
                }
                list << c;
            }
            // The cheapest few of a position are all a repair of up to three
            // changes can clearly rest on; the rest would only make the search long.
            if (cost) {
                // Sorted cheapest first, which lets the walk stop at the first change of a
                // position that is too dear.
                std::sort(list.begin(), list.end(),
                          [](const Change& a, const Change& b) { return a.price < b.price; });
                if (list.size() > kMostAlternatives)
                    list.resize(kMostAlternatives);
            }
            changes << list;
        }

        // Every repair of up to three changes that makes the field hold; only
        // the best and the price of the next best are kept.
        constexpr int mostChanges = 3;
        // chosen holds the repair being tried and best a copy of the cheapest holding one; both
        // point into changes, which stays unaltered during the search.
        const Change* chosen[mostChanges] = {};
        const Change* best[mostChanges] = {};
        int bestSize = 0;
        double bestKey = std::numeric_limits<double>::infinity();
        double nextKey = std::numeric_limits<double>::infinity();
        // Counts every holding repair, so a field with exactly one is clear whatever its price.
        int holding = 0;
        // Rebuilds the field from base plus the chosen deltas and returns early when a Digit
        // position still holds a non-digit or the check fails. A holding repair is ranked by its
        // summed price, or by its number of changes when there is no cost function.
        auto judge = [&](int size) {
            Tally t = base;
            QChar digit = readDigit;
            double price = 0;
            for (int k = 0; k < size; ++k) {
                const Change& c = *chosen[k];
                price += c.price;
                if (c.checkDigit) {
                    digit = c.to;
                    continue;
                }
                t.sum += c.delta.sum;
                t.invalid += c.delta.invalid;
                t.badDigits += c.delta.badDigits;
                t.nonFiller += c.delta.nonFiller;
            }
            if (t.badDigits > 0)
                return;
            // Mirrors fieldHolds: a filler digit needs a field that allows it and holds only
            // fillers; otherwise every character must have a value and the sum modulo 10 must
            // equal the digit.
            const bool holds = digit == QLatin1Char('<')
                                   ? f.fillerAllowed && t.nonFiller == 0
                                   : t.invalid == 0 && digit >= QLatin1Char('0') &&
                                         digit <= QLatin1Char('9') &&
                                         t.sum % 10 == digit.unicode() - '0';
            if (!holds)
                return;
            ++holding;
            const double key = cost ? price : double(size);
            // A tie with the best only lowers nextKey to the same key, so two equally good repairs
            // leave no clear choice.
            if (key < bestKey) {
                nextKey = bestKey;
                bestKey = key;
                bestSize = size;
                std::copy(chosen, chosen + size, best);
            } else if (key < nextKey) {
                nextKey = key;
            }
        };
        const int n = int(changes.size());
        // Enumerates sets of one to three changes from distinct positions in rising position
        // order, so each set is tried once, and every prefix is judged along the way.
        std::function<void(int, int, double)> walk = [&](int from, int size, double price) {
            for (int i = from; i < n; ++i) {
                for (const Change& c : changes.at(i)) {
                    // A character the recogniser was sure of is never changed,
                    // and a repair dearer than the next best, or than twice the
                    // best, changes neither the choice nor whether it is clear.
                    const double total = price + c.price;
                    // With prices each list is sorted cheapest first, so breaking here skips only
                    // dearer changes at the same position; with a best of 0.4, for instance, any
                    // total above 0.8 stops.
                    if (std::isinf(total) || (cost && (total >= nextKey || total > 2 * bestKey)))
                        break;
                    chosen[size] = &c;
                    judge(size + 1);
                    if (size + 1 < mostChanges)
                        walk(i + 1, size + 1, price + c.price);
                }
            }
        };
        walk(0, 0, 0.0);
        // No repair of up to three changes holds, so the field stays as read.
        if (holding == 0)
            continue;
        // Without prices, the smallest repair if it is the only one of its
        // size; with prices, the cheapest if no other comes near it.
        const bool clear = holding == 1 || (cost ? bestKey < 0.5 * nextKey : bestKey < nextKey);
        // Without prices, one single-change repair against a rival of two changes is clear (1 <
        // 2), while two single-change repairs are not.
        if (clear) {
            for (int k = 0; k < bestSize; ++k)
                out[best[k]->pos.line][best[k]->pos.index] = best[k]->to;
            // The repaired field now vouches for its positions, so the composite will not alter
            // them.
            settle(f);
        }
    }
    return out;
}

QStringList documentNumbers(const QStringList& lines) {
    const Format format = formatOf(lines);
    // A long TD1 number continues into the optional data, so no number is offered.
    if (format == Format::Unknown || (format == Format::TD1 && td1LongNumber(lines)))
        return {};
    // The first field of every known layout is the document number.
    const Field doc = fieldsOf(format).constFirst();
    if (!fieldHolds(lines, doc))
        return {};
    QString number;
    for (const Pos& p : doc.covered)
        number += lines.at(p.line).at(p.index);
    // Trailing fillers pad a short number and are trimmed; a filler left inside splits the number,
    // and then none is returned.
    while (number.endsWith(QLatin1Char('<')))
        number.chop(1);
    if (number.isEmpty() || number.contains(QLatin1Char('<')))
        return {};
    // Both forms are offered, bare and with the check digit appended: "AB12345<<" with digit 7
    // gives "AB12345" and "AB123457", so a printed number that includes its digit matches too.
    return {number, number + lines.at(doc.digit.line).at(doc.digit.index)};
}

namespace {

QChar folded(QChar c) {
    if (c == QChar(0x0131) || c == QChar(0x0130)) // dotless i, dotted capital I
        return QLatin1Char('I');
    return c.toUpper();
}

bool lookAlike(QChar a, QChar b) {
    // Digit–letter pairs, matched in either order.
    static const QString pairs = QStringLiteral("0O1I8B5S2Z6G4A7T");
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        if ((a == pairs[i] && b == pairs[i + 1]) || (a == pairs[i + 1] && b == pairs[i]))
            return true;
    return false;
}

// Characters changed, added or dropped between the word and the number, look-
// alikes free; -1 when fewer than half of the number's characters match exactly.
int distance(const QString& word, const QString& number) {
    // An edit distance in which a look-alike swap is free; each cell keeps the cost and, among the
    // cheapest paths, the largest count of exact matches.
    const qsizetype n = word.size(), m = number.size();
    // cost and exact matches along the cheapest path
    QList<QList<QPair<int, int>>> d(n + 1, QList<QPair<int, int>>(m + 1));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = {int(i), 0};
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = {int(j), 0};
    auto better = [](QPair<int, int> a, QPair<int, int> b) {
        return a.first < b.first || (a.first == b.first && a.second > b.second);
    };
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j) {
            const QChar a = word[i - 1], b = number[j - 1];
            QPair<int, int> best = d[i - 1][j - 1];
            if (a == b)
                best.second += 1;
            else if (!lookAlike(a, b))
                best.first += 1;
            // Dropping a word character or adding a number character costs 1 each and keeps the
            // match count.
            const QPair<int, int> drop{d[i - 1][j].first + 1, d[i - 1][j].second};
            const QPair<int, int> add{d[i][j - 1].first + 1, d[i][j - 1].second};
            if (better(drop, best))
                best = drop;
            if (better(add, best))
                best = add;
            d[i][j] = best;
        }
    // "LZKKIV8HW5" against "LZKK1V8HW5" costs 0 with 9 exact matches out of 10, so it gives 0; a
    // word sharing fewer than 5 exact characters with a 10-character number gives -1.
    return 2LL * d[n][m].second >= m ? d[n][m].first : -1;
}

} // namespace

QString vouchedNumber(QStringView word, const QStringList& numbers) {
    QString read;
    for (QChar c : word)
        read += folded(c);
    QString best;
    int bestCost = 0;
    for (const QString& number : numbers) {
        // Numbers shorter than six characters are never vouched for.
        if (number.size() < 6)
            continue;
        const int cost = distance(read, number);
        // At most one change per five characters of the number, rounded down: a 10-character
        // number allows 2, a 9-character one only 1.
        if (cost < 0 || cost > number.size() / 5)
            continue;
        // Only a strictly cheaper match replaces the best, so among equal costs the earlier number
        // wins. "LZKK1V8HW57" costs 1 against "LZKK1V8HW5" but 0 against "LZKK1V8HW57", so it
        // takes the longer form.
        if (best.isEmpty() || cost < bestCost) {
            best = number;
            bestCost = cost;
        }
    }
    return best;
}

} // namespace ZoneCheck

} // namespace zenotra
