/*
 * Converts a card layout to and from its JSON file and places bands on the page. toJson writes the
 * page, margins, default font and each band's items with lengths rounded, then puts the format
 * name and version at the head of the text. fromJson checks those two first and reads each value
 * with type and range checks. It fills the caller's layout only when everything has parsed.
 * bandTop and pageRect turn band-relative item boxes into page millimetres.
 */
#include "printing/CardLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace zenotra {

namespace {

const QString kFormat = QStringLiteral("format");
const QString kVersion = QStringLiteral("version");

// Lengths are kept to a hundredth of a millimetre so that the file reads as
// the designer shows it.
double rounded(double mm) {
    // For example, 12.3456 becomes 1234.56, which rounds to 1235 and gives 12.35.
    return std::round(mm * 100) / 100;
}

QString alignmentName(Qt::Alignment a) {
    // Centre is checked before right, so combined flags read as centre. Anything else, including
    // no flag at all, is written as left.
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// On false, `a` is left unchanged and the caller reports the name.
bool alignmentFromName(const QString& name, Qt::Alignment& a) {
    if (name == QLatin1String("left"))
        a = Qt::AlignLeft;
    else if (name == QLatin1String("center"))
        a = Qt::AlignHCenter;
    else if (name == QLatin1String("right"))
        a = Qt::AlignRight;
    else
        return false;
    return true;
}

QString frameName(CardItem::Frame f) {
    switch (f) {
    case CardItem::Frame::Bottom:
        return QStringLiteral("bottom");
    case CardItem::Frame::Box:
        return QStringLiteral("box");
    case CardItem::Frame::None:
        break;
    }
    return QStringLiteral("none");
}

bool frameFromName(const QString& name, CardItem::Frame& f) {
    if (name == QLatin1String("none"))
        f = CardItem::Frame::None;
    else if (name == QLatin1String("bottom"))
        f = CardItem::Frame::Bottom;
    else if (name == QLatin1String("box"))
        f = CardItem::Frame::Box;
    else
        return false;
    return true;
}

// Only the keys an item's kind uses are written: text for Text items, field for Field and Picture
// items, and font and align for items that print text. Lines get no frame. lineWidth is always
// written, while the font size is written unrounded.
QJsonObject itemToJson(const CardItem& item) {
    QJsonObject o{{QStringLiteral("kind"), CardItem::kindName(item.kind)},
                  {QStringLiteral("x"), rounded(item.box.x())},
                  {QStringLiteral("y"), rounded(item.box.y())},
                  {QStringLiteral("width"), rounded(item.box.width())},
                  {QStringLiteral("height"), rounded(item.box.height())}};
    const bool printsText = item.kind == CardItem::Kind::Text || item.kind == CardItem::Kind::Field;
    if (item.kind == CardItem::Kind::Text)
        o.insert(QStringLiteral("text"), item.text);
    if (item.kind == CardItem::Kind::Field || item.kind == CardItem::Kind::Picture)
        o.insert(QStringLiteral("field"), item.field);
    if (printsText) {
        o.insert(QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), item.fontFamily},
                                                     {QStringLiteral("size"), item.fontSize},
                                                     {QStringLiteral("bold"), item.bold},
                                                     {QStringLiteral("italic"), item.italic}});
        o.insert(QStringLiteral("align"), alignmentName(item.alignment));
    }
    if (item.fill.isValid())
        o.insert(QStringLiteral("fill"), item.fill.name());
    if (item.kind != CardItem::Kind::Line)
        o.insert(QStringLiteral("frame"), frameName(item.frame));
    o.insert(QStringLiteral("lineWidth"), rounded(item.lineWidth));
    return o;
}

// A missing optional key returns true and leaves `value` as it was, so the caller's default
// stands.
bool number(const QJsonObject& o, const QString& key, double& value, QString& error,
            bool required = true) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() && !required)
        return true;
    if (!v.isDouble()) {
        error = QStringLiteral("\"%1\" sayı değil").arg(key);
        return false;
    }
    // Every number is a length in millimetres: one beyond any paper would not
    // survive being written back (rounding it overflows to infinity).
    constexpr double kLongestMm = 100000;
    // The test is written as !(x <= limit), so NaN fails as well.
    if (!(std::abs(v.toDouble()) <= kLongestMm)) {
        error = QStringLiteral("\"%1\" ölçüsü sınırların dışında").arg(key);
        return false;
    }
    value = v.toDouble();
    return true;
}

bool itemFromJson(const QJsonObject& o, const CardLayout& layout, CardItem& item, QString& error) {
    if (!CardItem::kindFromName(o.value(QStringLiteral("kind")).toString(), item.kind)) {
        // toVariant lets a number or other non-string kind appear in the message.
        error = QStringLiteral("bilinmeyen öğe türü \"%1\"")
                    .arg(o.value(QStringLiteral("kind")).toVariant().toString());
        return false;
    }
    double x = 0, y = 0, w = 0, h = 0;
    if (!number(o, QStringLiteral("x"), x, error) || !number(o, QStringLiteral("y"), y, error) ||
        !number(o, QStringLiteral("width"), w, error) ||
        !number(o, QStringLiteral("height"), h, error))
        return false;
    item.box = QRectF(x, y, w, h);
    // An absent text or field reads as empty.
    item.text = o.value(QStringLiteral("text")).toString();
    item.field = o.value(QStringLiteral("field")).toString();
    if ((item.kind == CardItem::Kind::Field || item.kind == CardItem::Kind::Picture) &&
        item.field.isEmpty()) {
        error = QStringLiteral("alan öğesinin \"field\" değeri boş");
        return false;
    }
    if (item.kind == CardItem::Kind::Text || item.kind == CardItem::Kind::Field) {
        // An item without a font of its own takes the layout's.
        const QJsonObject font = o.value(QStringLiteral("font")).toObject();
        // The layout is passed in for these defaults, which is why fromJson reads the layout font
        // before any band.
        item.fontFamily = font.value(QStringLiteral("family")).toString(layout.fontFamily);
        item.fontSize = font.value(QStringLiteral("size")).toDouble(layout.fontSize);
        // Only a lower bound is checked here; the size does not go through number().
        if (item.fontSize <= 0) {
            error = QStringLiteral("yazı boyu sıfırdan büyük olmalı");
            return false;
        }
        item.bold = font.value(QStringLiteral("bold")).toBool();
        item.italic = font.value(QStringLiteral("italic")).toBool();
    }
    // Alignment is read for every kind, and a missing value means left.
    if (!alignmentFromName(o.value(QStringLiteral("align")).toString(QStringLiteral("left")),
                           item.alignment)) {
        error = QStringLiteral("bilinmeyen hizalama \"%1\"")
                    .arg(o.value(QStringLiteral("align")).toString());
        return false;
    }
    const QString fill = o.value(QStringLiteral("fill")).toString();
    // An absent or empty fill means no ground.
    item.fill = fill.isEmpty() ? QColor() : QColor::fromString(fill);
    if (!fill.isEmpty() && !item.fill.isValid()) {
        error = QStringLiteral("geçersiz renk \"%1\"").arg(fill);
        return false;
    }
    if (!frameFromName(o.value(QStringLiteral("frame")).toString(QStringLiteral("none")),
                       item.frame)) {
        error = QStringLiteral("bilinmeyen çerçeve \"%1\"")
                    .arg(o.value(QStringLiteral("frame")).toString());
        return false;
    }
    // lineWidth is optional, and a missing one keeps the 0.2 mm default.
    return number(o, QStringLiteral("lineWidth"), item.lineWidth, error, false);
}

} // namespace

// `band` must be a valid index. Title bands stack downward from the top margin in list order. In
// the built-in layout the title's top is 10 mm, and the footer's top is 297 - 10 - 8 = 279 mm.
double CardLayout::bandTop(int band) const {
    const CardBand::Kind kind = bands.at(band).kind;
    if (kind == CardBand::Kind::Title) {
        double top = margins.top();
        for (int i = 0; i < band; ++i) {
            if (bands.at(i).kind == CardBand::Kind::Title)
                top += bands.at(i).height;
        }
        return top;
    }
    double bottom = pageSize.height() - margins.bottom();
    // The loop includes the band itself, so a footer's top is the bottom margin less its own
    // height and the heights of all later footers.
    for (int i = int(bands.size()) - 1; i >= band; --i) {
        if (bands.at(i).kind == CardBand::Kind::PageFooter)
            bottom -= bands.at(i).height;
    }
    return bottom;
}

QRectF CardLayout::pageRect(int band, int item) const {
    // An item's box is shifted by the left margin and its band's top.
    return bands.at(band).items.at(item).box.translated(margins.left(), bandTop(band));
}

QByteArray CardLayout::toJson() const {
    QJsonArray bandArray;
    for (const CardBand& band : bands) {
        QJsonArray items;
        for (const CardItem& item : band.items)
            items.append(itemToJson(item));
        bandArray.append(QJsonObject{{QStringLiteral("kind"), band.kind == CardBand::Kind::Title
                                                                  ? QStringLiteral("title")
                                                                  : QStringLiteral("pageFooter")},
                                     {QStringLiteral("height"), rounded(band.height)},
                                     {QStringLiteral("items"), items}});
    }
    const QJsonObject root{
        {QStringLiteral("page"), QJsonObject{{QStringLiteral("width"), pageSize.width()},
                                             {QStringLiteral("height"), pageSize.height()}}},
        {QStringLiteral("margins"), QJsonObject{{QStringLiteral("left"), margins.left()},
                                                {QStringLiteral("top"), margins.top()},
                                                {QStringLiteral("right"), margins.right()},
                                                {QStringLiteral("bottom"), margins.bottom()}}},
        {QStringLiteral("font"),
         QJsonObject{{QStringLiteral("family"), fontFamily}, {QStringLiteral("size"), fontSize}}},
        {QStringLiteral("bands"), bandArray}};
    // The format's name heads the file (the JSON writer sorts keys), so that
    // even a copy cut short is known for ours.
    QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    const QByteArray head =
        QJsonDocument(QJsonObject{{kFormat, formatName()}, {kVersion, formatVersion()}})
            .toJson(QJsonDocument::Indented);
    // `head` is "{", the format and version lines, a newline and "}". The mid() call keeps only
    // the lines, dropping the newline before "}". A comma is added, and the result goes right
    // after the main object's opening brace, ahead of the sorted keys.
    json.insert(json.indexOf('{') + 1,
                head.mid(head.indexOf('{') + 1, head.lastIndexOf('}') - head.indexOf('{') - 2) +
                    ",");
    return json;
}

bool CardLayout::fromJson(const QByteArray& json, CardLayout& layout, QString& error,
                          bool& foreign) {
    // Cleared first, so every failure below leaves the flag set as it decides.
    foreign = false;
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        // Text that never was ours is foreign; ours cut short or edited wrongly is damaged.
        foreign = !json.contains(formatName().toUtf8());
        error = parse.error != QJsonParseError::NoError
                    ? QStringLiteral("%1. baytta %2").arg(parse.offset).arg(parse.errorString())
                    : QStringLiteral("kök bir nesne değil");
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value(kFormat).toString() != formatName()) {
        foreign = true;
        error = QStringLiteral("biçim adı yok");
        return false;
    }
    // A missing version reads as 0.
    if (root.value(kVersion).toInt() != formatVersion()) {
        error = QStringLiteral("sürüm %1 okunamıyor").arg(root.value(kVersion).toInt());
        return false;
    }
    // A fresh layout is filled in, and the caller's layout is untouched until everything has
    // parsed.
    CardLayout l;
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    double w = 0, h = 0;
    if (!number(page, QStringLiteral("width"), w, error) ||
        !number(page, QStringLiteral("height"), h, error))
        return false;
    if (w <= 0 || h <= 0) {
        error = QStringLiteral("sayfa ölçüsü geçersiz");
        return false;
    }
    l.pageSize = QSizeF(w, h);
    const QJsonObject m = root.value(QStringLiteral("margins")).toObject();
    double left = 0, top = 0, right = 0, bottom = 0;
    // Margins are optional and default to 0.
    if (!number(m, QStringLiteral("left"), left, error, false) ||
        !number(m, QStringLiteral("top"), top, error, false) ||
        !number(m, QStringLiteral("right"), right, error, false) ||
        !number(m, QStringLiteral("bottom"), bottom, error, false))
        return false;
    l.margins = QMarginsF(left, top, right, bottom);
    const QJsonObject font = root.value(QStringLiteral("font")).toObject();
    // A missing font keeps CardLayout's defaults.
    l.fontFamily = font.value(QStringLiteral("family")).toString(l.fontFamily);
    l.fontSize = font.value(QStringLiteral("size")).toDouble(l.fontSize);
    const QJsonValue bandsValue = root.value(QStringLiteral("bands"));
    if (!bandsValue.isArray()) {
        error = QStringLiteral("\"bands\" listesi yok");
        return false;
    }
    const QJsonArray bandArray = bandsValue.toArray();
    for (qsizetype b = 0; b < bandArray.size(); ++b) {
        // A band entry that is not an object reads as empty and fails on its kind.
        const QJsonObject bo = bandArray.at(b).toObject();
        CardBand band;
        const QString kind = bo.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("title")) {
            band.kind = CardBand::Kind::Title;
        } else if (kind == QLatin1String("pageFooter")) {
            band.kind = CardBand::Kind::PageFooter;
        } else {
            error = QStringLiteral("%1. bant: bilinmeyen bant türü \"%2\"").arg(b + 1).arg(kind);
            return false;
        }
        if (!number(bo, QStringLiteral("height"), band.height, error))
            return false;
        // A missing item list gives an empty band.
        const QJsonArray items = bo.value(QStringLiteral("items")).toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            CardItem item;
            if (!itemFromJson(items.at(i).toObject(), l, item, error)) {
                // Positions are counted from 1, as in "2. bandın 3. öğesi: …".
                error = QStringLiteral("%1. bandın %2. öğesi: %3").arg(b + 1).arg(i + 1).arg(error);
                return false;
            }
            band.items << item;
        }
        l.bands << band;
    }
    // The parsed layout is handed over only on success.
    layout = l;
    return true;
}

} // namespace zenotra
