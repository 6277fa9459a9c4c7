/*
 * Builds the registration card layout in code. One title band carries a grey-grounded heading, the
 * record number, forty label and value rows, a signature line and the two document pictures with
 * their captions. A page footer carries a rule, the print date and time, and the page number. The
 * small helpers fill in each item kind's defaults, so layout() sets only what differs. All
 * positions are millimetres from the band's top-left corner.
 */
#include "printing/BuiltInCardLayout.h"

#include <array>

namespace zenotra {

namespace {

// Used by every text item and as the layout's default family.
const QString kFont = QStringLiteral("Arial");
// The ground behind the heading and every row label.
const QColor kGround(0xE6, 0xE6, 0xE6);

// One row: its top edge in band millimetres, the label printed in bold, and the record column its
// value field shows.
struct Row {
    double top;
    const char* label;
    const char* field;
};

// Label and value rows of the title band; values from KAYITZAMANI on are wider.
const std::array<Row, 40> kRows = {{
    {19.7, "TC Kimlik No", "TCNO"},
    {24.7, "Soyadı", "SOYADI"},
    {29.7, "Adı", "ADI"},
    {34.7, "Baba Adı", "BABAADI"},
    {39.7, "Anne Adı", "ANAADI"},
    {44.7, "Doğum Yeri", "DOGUMYERI"},
    {49.7, "Doğum Tarihi", "DOGUMTARIHI"},
    {54.7, "Medeni Hali", "MEDENIHALI"},
    {59.7, "Dini", "DINI"},
    {64.7, "Kan Grubu", "KANGRUBU"},
    {69.7, "Nüfusa Kayıtlı Old İl", "NKO_IL"},
    {74.7, "Nüfusa Kay. Old. İlçe", "NKO_ILCE"},
    {79.7, "Mahalle Köy", "NKO_MAHALLEKOY"},
    {84.7, "Cilt No", "NKO_CILTNO"},
    {89.7, "Aile Sıra No", "NKO_AILESIRANO"},
    {94.7, "Sıra No", "NKO_SIRANO"},
    {99.7, "NC Verildiği Yer", "C_VERILDIGIYER"},
    {104.7, "NC Veriliş Sebebi", "C_VERILISNEDENI"},
    {109.7, "Cüzdan Kayıt No", "C_KAYITNO"},
    {114.7, "C_VERILISTARIHI", "C_VERILISTARIHI"},
    {119.9, "Seri ", "SERI"},
    {134.6, "Nüfus Seri No", "SERINO"},
    {139.5, "Kayıt Zamanı", "KAYITZAMANI"},
    {144.5, "Kaydeden", "KAYITEDEN"},
    {149.5, "Kayıt Notu", "KAYITNOTU"},
    {154.5, "Cep", "CEP"},
    {163.5, "Pasaport No", "PASS_NO"},
    {168.5, "Expire Date", "PASS_EXPIRE"},
    {173.5, "Uyruk", "PASS_UYRUK"},
    {178.5, "Cinsiyet", "PASS_CINSIYET"},
    {189.5, "Tel", "TEL"},
    {194.5, "EMail", "EMAIL"},
    {199.5, "Adres", "ADRES"},
    {204.5, "Oda No", "ODANO"},
    {209.5, "Geliş Tarihi", "CITARIHI"},
    {214.5, "Ayrılış Tarihi", "COUTTARIHI"},
    {219.5, "Yakını", "YAKINLARI"},
    {224.5, "Tarih", "TARIH"},
    {229.5, "Saat", "SAAT"},
    {235.2, "Pass National ID", "PASS_NATIONALID"},
}};

// Most rows start 5 mm apart, so a 4.4 mm row leaves a 0.6 mm gap. Labels span 1 to 37.5 mm, which
// leaves 5 mm before values start at 42.5.
constexpr double kRowHeight = 4.4;
constexpr double kLabelLeft = 1;
constexpr double kLabelWidth = 36.5;
constexpr double kValueLeft = 42.5;

// Text items share one font family. Alignment, fill and frame keep CardItem's defaults unless the
// caller sets them.
CardItem textItem(const QRectF& box, const QString& text, double size, bool bold = false) {
    CardItem item;
    item.kind = CardItem::Kind::Text;
    item.box = box;
    item.text = text;
    item.fontFamily = kFont;
    item.fontSize = size;
    item.bold = bold;
    return item;
}

// A field item prints no text of its own; its content comes from the named column.
CardItem fieldItem(const QRectF& box, const QString& field, double size) {
    CardItem item = textItem(box, QString(), size);
    item.kind = CardItem::Kind::Field;
    item.field = field;
    return item;
}

// Pictures get a 0.1 mm box frame around them.
CardItem pictureItem(const QRectF& box, const QString& field) {
    CardItem item;
    item.kind = CardItem::Kind::Picture;
    item.box = box;
    item.field = field;
    item.frame = CardItem::Frame::Box;
    item.lineWidth = 0.1;
    return item;
}

// A zero-height box makes a horizontal line, since a line runs from the box's top-left corner to
// its bottom-right.
CardItem lineItem(const QRectF& box, double width) {
    CardItem item;
    item.kind = CardItem::Kind::Line;
    item.box = box;
    item.lineWidth = width;
    return item;
}

} // namespace

namespace BuiltInCardLayout {

CardLayout layout() {
    CardLayout l;
    // A4 portrait with 10 mm margins all round.
    l.pageSize = QSizeF(210, 297);
    l.margins = QMarginsF(10, 10, 10, 10);
    l.fontFamily = kFont;
    l.fontSize = 10;
    const double width = l.printableWidth();

    CardBand title;
    title.kind = CardBand::Kind::Title;
    // 264.7 mm here plus the 8 mm footer makes 272.7 mm, which fits in the 277 mm between the top
    // and bottom margins.
    title.height = 264.7;
    // The bracketed names are filled from the record when printed. The heading spans the full
    // printable width at 8 mm high.
    CardItem heading =
        textItem(QRectF(0, 0, width, 8), QStringLiteral("[ADI] [SOYADI]  [BELGETIPI] "), 16, true);
    heading.alignment = Qt::AlignHCenter;
    heading.fill = kGround;
    heading.frame = CardItem::Frame::Bottom;
    heading.lineWidth = 0.3;
    title.items << heading;
    CardItem number = textItem(QRectF(160.5, 9.7, width - 160.5, 5),
                               QStringLiteral("Kayıt No : [KIMLIKID]"), 11, true);
    number.alignment = Qt::AlignRight;
    title.items << number;

    // `wide` turns on at KAYITZAMANI and stays on for every later row.
    bool wide = false;
    for (const Row& row : kRows) {
        const QString field = QLatin1String(row.field);
        wide = wide || field == QLatin1String("KAYITZAMANI");
        CardItem label = textItem(QRectF(kLabelLeft, row.top, kLabelWidth, kRowHeight),
                                  QString::fromUtf8(row.label), 13, true);
        label.fill = kGround;
        title.items << label;
        // For example, "Dini" gets 47 mm, "Medeni Hali" 12.7 mm, and "Kayıt Zamanı" and every row
        // below it 60 mm.
        const double valueWidth = field == QLatin1String("MEDENIHALI") ? 12.7 : wide ? 60 : 47;
        title.items << fieldItem(QRectF(kValueLeft, row.top, valueWidth, kRowHeight), field, 13);
    }

    // Room for the guest's signature under the rows.
    title.items << textItem(QRectF(kLabelLeft, 250, kLabelWidth, 6),
                            QStringLiteral("Misafir İmzası"), 11, true);
    // A zero-height box, so this is a flat 47 mm line to sign on.
    title.items << lineItem(QRectF(kValueLeft, 256, 47, 0), 0.2);

    // The caption shows the ONYUZ column's text with a rule under it, and the picture below loads
    // the file that column names. The caption ends at 94.7 + 95.3 = 190 mm from the band's left.
    CardItem front = fieldItem(QRectF(94.7, 19.4, 95.3, 5), QStringLiteral("ONYUZ"), 11);
    front.frame = CardItem::Frame::Bottom;
    title.items << front;
    title.items << pictureItem(QRectF(98, 26, 91, 99), QStringLiteral("ONYUZ"));
    CardItem back = fieldItem(QRectF(94.7, 129.4, 95.3, 5), QStringLiteral("ARKAYUZ"), 11);
    back.frame = CardItem::Frame::Bottom;
    title.items << back;
    title.items << pictureItem(QRectF(95, 136, 94, 119), QStringLiteral("ARKAYUZ"));
    l.bands << title;

    CardBand footer;
    footer.kind = CardBand::Kind::PageFooter;
    footer.height = 8;
    footer.items << lineItem(QRectF(0, 1, width, 0), 0.7);
    footer.items << textItem(QRectF(0, 2.5, 80, 5), QStringLiteral("[Tarih] [Saat]"), 10);
    // A 40 mm box flush with the right edge, its text aligned right.
    CardItem page = textItem(QRectF(width - 40, 2.5, 40, 5), QStringLiteral("Page [Sayfa]"), 10);
    page.alignment = Qt::AlignRight;
    footer.items << page;
    l.bands << footer;
    return l;
}

} // namespace BuiltInCardLayout

} // namespace zenotra
