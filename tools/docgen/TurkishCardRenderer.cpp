/*
 * Draws both sides of the Turkish identity card and records the ground truth. Positions are
 * template units of 1/150 inch, offset from a per-side origin. placeValue converts them to
 * millimetres, draws the value fitted to a maximum width and optionally its centred caption above
 * it. It also logs the placement, the value's words and its field. markWord keeps one marking word
 * with its box in template units; the front marks "NÜFUS" in the title and the back marks
 * "MAHALLE" through its caption. The security ground colour depends on the holder's sex.
 */
#include "TurkishCardRenderer.h"

#include "CardCanvas.h"

namespace zenotra {

namespace {

using A = CardCanvas::Align;
using F = DocgenFonts::Face;

// One unit is 25.4 / 150 ≈ 0.1693 mm.
constexpr double kUnitMm = 25.4 / 150.0; // one template unit
constexpr double kValuePoints = 7.0;
const QColor kLabel(55, 60, 95);

// Template origins on the card, in template units from the top-left corner.
constexpr double kFrontOriginX = 300;
// The front origin (300, 98) lies at about 50.8 mm across and 16.6 mm down.
constexpr double kFrontOriginY = 98;
constexpr double kBackOriginX = 250;
constexpr double kBackOriginY = 178;

struct Slot {
    const char* box; // field-panel box, "EDIT_NULL" for words that only steady the placement
    double x;        // template offset
    double y;
    const char* label;
    double maxWidthMm;
};

// The box is converted from millimetres back to template units. Each call overwrites the previous
// word, so only the last marked word stays in truth.
void markWord(GeneratedDocument& truth, const QString& word, const QRectF& mm) {
    truth.markingWord = word;
    truth.markingBox =
        QRectF(mm.x() / kUnitMm, mm.y() / kUnitMm, mm.width() / kUnitMm, mm.height() / kUnitMm);
}

// For example, the surname slot (6, 42) on the front becomes (306, 140) units, about (51.8, 23.7)
// mm. The value is drawn there and its caption is centred 3.35 mm higher.
void placeValue(CardCanvas& c, GeneratedDocument& truth, const Slot& slot, const QString& value,
                double originX, double originY, bool labelAbove) {
    const double x = originX + slot.x;
    const double y = originY + slot.y;
    c.drawFitted(F::PrintBold, kValuePoints, value, x * kUnitMm, y * kUnitMm, slot.maxWidthMm,
                 CardCanvas::kValueInk);
    if (labelAbove) {
        const QString label = QString::fromUtf8(slot.label);
        const QRectF box =
            c.drawText(F::Print, 4.3, label, x * kUnitMm, y * kUnitMm - 3.35, A::Centre, kLabel);
        // The caption "MAHALLE - KÖY" is marked only over its first word: the box keeps the
        // caption's left edge and height, with the width of "MAHALLE".
        if (label.startsWith(QLatin1String("MAHALLE")))
            markWord(truth, QStringLiteral("MAHALLE"),
                     QRectF(box.topLeft(),
                            QSizeF(c.textWidthMm(F::Print, 4.3, QStringLiteral("MAHALLE")),
                                   box.height())));
    }
    // The placement is logged in template units, not millimetres.
    truth.placed.append({QString::fromLatin1(slot.box), value, x, y});
    truth.cardValues += value.split(u' ', Qt::SkipEmptyParts);
    // The "EDIT_NULL" slots and the empty-box slot are drawn and logged but never become fields.
    if (QLatin1String(slot.box) != QLatin1String("EDIT_NULL") && *slot.box)
        truth.fields.insert(QString::fromLatin1(slot.box), value);
}

// Any sex other than "M" gets the pink ground.
void ground(CardCanvas& c, const Identity& p, SeededRandom& random) {
    // Blue for men, pink for women, as the cards were issued.
    if (p.sex == QLatin1String("M"))
        c.fillSecurityGround(QColor(222, 234, 247), QColor(204, 221, 240), random);
    else
        c.fillSecurityGround(QColor(248, 228, 236), QColor(238, 210, 222), random);
}

} // namespace

// Matching is by substring, with the male list checked first, so given names holding entries of
// both lists yield "M".
QString TurkishCardRenderer::inferredSex(const QString& givenNames) {
    static const QStringList male = {"KEMAL", "ALİ",  "MERT",  "OSMAN",  "MEHMET", "KADİR", "HAKAN",
                                     "AHMET", "VELİ", "HASAN", "ATAKAN", "ŞABAN",  "ABDUL", "CEM",
                                     "MUSTA", "BAR",  "ER",    "CÜNEYT", "LEVENT", "FARUK", "FATİH",
                                     "HALİL", "KAZ",  "METE",  "MURAT",  "NİHAT",  "AYKUT", "ONUR"};
    static const QStringList female = {"AYŞE",   "CANAN",   "BERNA",  "DENİZ", "HATİCE",
                                       "SERAP",  "ZEYNEP",  "SULTAN", "HÜLYA", "DİLEK",
                                       "ELİF",   "YASEMİN", "İREM",   "FİLİZ", "ESRA",
                                       "YAĞMUR", "RAHİME",  "EMİNE",  "ÖZLEM"};
    for (const QString& name : male)
        if (givenNames.contains(name))
            return QStringLiteral("M");
    for (const QString& name : female)
        if (givenNames.contains(name))
            return QStringLiteral("F");
    return {};
}

QImage TurkishCardRenderer::renderFront(const Identity& p, int dpi, SeededRandom& random,
                                        GeneratedDocument& truth) {
    CardCanvas c(kWidthMm, kHeightMm, dpi, 3.18);
    ground(c, p, random);
    // Title centred 5.2 mm (31 units) from the top: inside the front marking band.
    const QRectF title =
        c.drawText(F::SerifBold, 6.3, QStringLiteral("TÜRKİYE CUMHURİYETİ NÜFUS CÜZDANI"),
                   kWidthMm / 2, 5.2, A::Centre, QColor(150, 25, 35));
    // The title box starts at the left of the centred title, so "NÜFUS" begins after the width of
    // the words printed before it.
    const double before = c.textWidthMm(F::SerifBold, 6.3, QStringLiteral("TÜRKİYE CUMHURİYETİ "));
    markWord(truth, QStringLiteral("NÜFUS"),
             QRectF(title.x() + before, title.y(),
                    c.textWidthMm(F::SerifBold, 6.3, QStringLiteral("NÜFUS")), title.height()));
    c.drawPortrait(QRectF(3.5, 14, 18.5, 24), QColor(228, 230, 234));

    // Series and serial number sit 39 units above the identity number, at 33 units left of and 130
    // units right of the origin.
    const Slot series = {"EDIT_SERI", -33, -39, "Seri", 14};
    const Slot serial = {"EDIT_SERINO", 130, -39, "No", 14};
    const Slot entries[] = {
        {"EDIT_TCNO", 0, 0, "T.C. Kimlik No", 40},
        {"EDIT_SOYADI", 6, 42, "Soyadı", 56},
        {"EDIT_ADI", 6, 82, "Adı", 56},
        {"EDIT_BABAADI", 6, 122, "Baba Adı", 56},
        {"EDIT_ANAADI", 6, 164, "Ana Adı", 56},
        {"EDIT_DOGUMYERI", -90, 203, "Doğum Yeri", 25},
        {"EDIT_DOGUMTARIHI", 102, 203, "Doğum Tarihi", 28},
    };
    const QString values[] = {p.tcNo,
                              p.surname,
                              p.givenNames,
                              p.fatherName,
                              p.motherName,
                              p.birthPlace,
                              p.birthDate.toString(QStringLiteral("dd.MM.yyyy"))};
    // Series and number carry their captions on the left, on the same line.
    placeValue(c, truth, series, p.series, kFrontOriginX, kFrontOriginY, false);
    placeValue(c, truth, serial, p.serialNo, kFrontOriginX, kFrontOriginY, false);
    // Each caption is right-aligned 1.2 mm left of its value's left edge. That edge is the centre
    // point minus half the value's width, because values are centred.
    const double seriesY = (kFrontOriginY - 39) * kUnitMm;
    c.drawText(F::Print, 4.3, QStringLiteral("Seri"),
               (kFrontOriginX - 33) * kUnitMm -
                   c.textWidthMm(F::PrintBold, kValuePoints, p.series) / 2 - 1.2,
               seriesY, A::Right, kLabel);
    c.drawText(F::Print, 4.3, QStringLiteral("No"),
               (kFrontOriginX + 130) * kUnitMm -
                   c.textWidthMm(F::PrintBold, kValuePoints, p.serialNo) / 2 - 1.2,
               seriesY, A::Right, kLabel);
    // entries and values pair by index, so their orders must stay the same.
    for (int i = 0; i < int(std::size(entries)); ++i)
        placeValue(c, truth, entries[i], values[i], kFrontOriginX, kFrontOriginY, true);

    // Nationality and document type are fixed for this card; sex is added only when the given
    // names yield one.
    truth.fields.insert(QStringLiteral("EDIT_PASS_UYRUK"), QStringLiteral("TC"));
    truth.fields.insert(QStringLiteral("EDIT_BELGETIPI"), QStringLiteral("NÜFUS CUZDANI"));
    const QString sex = inferredSex(p.givenNames);
    if (!sex.isEmpty())
        truth.fields.insert(QStringLiteral("EDIT_PASS_CINSIYET"), sex);
    return c.finish();
}

QImage TurkishCardRenderer::renderBack(const Identity& p, int dpi, SeededRandom& random,
                                       GeneratedDocument& truth) {
    CardCanvas c(kWidthMm, kHeightMm, dpi, 3.18);
    ground(c, p, random);
    // Thirteen slots pair by index with the thirteen values below. Religion, issue place, reason
    // and register number are drawn only to steady the placement and fill no field.
    const Slot entries[] = {
        {"EDIT_NKO_AILESIRANO", -5, 5, "AİLE SIRA NO", 14},
        {"EDIT_NKO_IL", -97, -96, "İLİ", 28},
        {"EDIT_NKO_ILCE", 86, -94, "İLÇESİ", 28},
        // Its caption holds the back marking word, 19 mm (112 units) from the top.
        {"EDIT_NKO_MAHALLEKOY", -3, -48, "MAHALLE - KÖY", 40},
        {"EDIT_NKO_CILTNO", -129, 1, "CİLT NO", 12},
        {"EDIT_NKO_SIRANO", 120, 0, "SIRA NO", 12},
        {"EDIT_MEDENIHALI", -142, -146, "MEDENİ HALİ", 18},
        {"EDIT_NULL", -11, -148, "DİNİ", 16},
        {"EDIT_KANGRUBU", 120, -147, "KAN GRUBU", 16},
        {"EDIT_NULL", -96, 45, "VERİLDİĞİ YER", 28},
        {"EDIT_NULL", 87, 49, "VERİLİŞ NEDENİ", 28},
        {"EDIT_NULL", -97, 96, "KAYIT NO", 20},
        {"", 87, 96, "VERİLİŞ TARİHİ", 24},
    };
    const QString values[] = {p.familyNo,
                              p.province,
                              p.district,
                              p.quarter,
                              p.volumeNo,
                              p.rowNo,
                              p.maritalStatus,
                              p.religion,
                              p.bloodGroup,
                              p.issuePlace,
                              p.issueReason,
                              p.registerNo,
                              p.issueDate.toString(QStringLiteral("dd.MM.yyyy"))};
    for (int i = 0; i < int(std::size(entries)); ++i)
        placeValue(c, truth, entries[i], values[i], kBackOriginX, kBackOriginY, true);
    // The back records only the document type beyond its own slots.
    truth.fields.insert(QStringLiteral("EDIT_BELGETIPI"), QStringLiteral("NÜFUS CUZDANI"));
    return c.finish();
}

} // namespace zenotra
