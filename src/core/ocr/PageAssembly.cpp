/*
 * Turns an engine's own lines and the zone lines read on the same page into one OcrPage.
 * assemblePage first corrects the engine's words from what the zone says: the issuer's alphabet,
 * then the checked document number. It then drops engine lines that lie on a zone line, adds each
 * zone line as a single word, and sorts all lines by their top edge. The plain text and the word
 * list are both built from that one sorted list, so they come out in the same order.
 */
#include "ocr/PageAssembly.h"

#include "ocr/ZoneCheck.h"

#include <QStringList>

#include <algorithm>

namespace zenotra {

namespace {

// Turkish and Azerbaijani write a dotted capital I; other alphabets do not, so
// on their documents the Turkish model's İ is an I.
void followIssuerAlphabet(QList<PageLine>& lines, const QList<ZoneLine>& zone) {
    if (zone.isEmpty())
        return;
    // Positions 2 to 4 of the first zone line hold the issuing state, e.g. "P<TUR…" gives "TUR"; a
    // shorter first line yields a shorter string that matches neither code.
    const QString issuer = zone.first().text.mid(2, 3);
    if (issuer == QStringLiteral("TUR") || issuer == QStringLiteral("AZE"))
        return;
    for (PageLine& l : lines)
        for (OcrWord& w : l.words)
            w.text.replace(QChar(0x0130), QLatin1Char('I'));
}

// The zone's document number, vouched for by its check digit, settles the
// printed number's look-alikes ("LZKKIV8HW5" for "LZKK1V8HW5").
void followZoneNumbers(QList<PageLine>& lines, const QList<ZoneLine>& zone) {
    QStringList zoneTexts;
    for (const ZoneLine& z : zone)
        zoneTexts << z.text;
    // Empty unless the zone has a known layout whose document-number check digit holds; then no
    // word is changed.
    const QStringList numbers = ZoneCheck::documentNumbers(zoneTexts);
    if (numbers.isEmpty())
        return;
    for (PageLine& l : lines)
        for (OcrWord& w : l.words)
            if (const QString vouched = ZoneCheck::vouchedNumber(w.text, numbers);
                !vouched.isEmpty())
                w.text = vouched;
}

bool coveredByZone(const PageLine& line, const QList<ZoneLine>& zone) {
    // Only the vertical centre counts, and both bounds are inclusive, so a line whose centre falls
    // on a zone box's top or bottom row is dropped.
    const int cy = line.box.center().y();
    return std::any_of(zone.begin(), zone.end(), [cy](const ZoneLine& z) {
        return cy >= z.box.top() && cy <= z.box.bottom();
    });
}

} // namespace

QString PageLine::text() const {
    QStringList parts;
    for (const OcrWord& w : words)
        parts << w.text;
    return parts.join(QLatin1Char(' '));
}

OcrPage assemblePage(QList<PageLine> lines, const QList<ZoneLine>& zone) {
    // Both corrections run over every engine line, including those that a zone line replaces
    // below.
    followIssuerAlphabet(lines, zone);
    followZoneNumbers(lines, zone);
    QList<PageLine> kept;
    for (const PageLine& l : lines)
        if (!coveredByZone(l, zone))
            kept << l;
    for (const ZoneLine& z : zone)
        kept << PageLine{z.box, {OcrWord{z.text, z.box}}};
    // A stable sort keeps equal tops in list order, so an engine line comes before a zone line
    // that starts on the same row.
    std::stable_sort(kept.begin(), kept.end(), [](const PageLine& a, const PageLine& b) {
        return a.box.top() < b.box.top();
    });
    OcrPage out;
    QStringList text;
    for (const PageLine& l : kept) {
        text << l.text();
        out.words.append(l.words);
    }
    out.plainText = text.join(QLatin1Char('\n'));
    // A page without lines gives an empty text, not a lone newline.
    if (!out.plainText.isEmpty())
        out.plainText += QLatin1Char('\n');
    return out;
}

} // namespace zenotra
