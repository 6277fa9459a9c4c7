#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

namespace zenotra {

// One thing printed on the registration card, placed in millimetres from the
// top-left corner of its band.
struct CardItem {
    enum class Kind { Text, Field, Picture, Line, Rectangle };
    enum class Frame { None, Bottom, Box };

    Kind kind = Kind::Text;
    QRectF box; // a line runs from the top-left to the bottom-right corner
    // Text: printed as written, with [COLUMN] replaced by the record's value and
    // [Tarih], [Saat], [Sayfa] by the print date, time and page number.
    QString text;
    // Field and picture: the record column shown (a picture loads the file the
    // column names).
    QString field;
    QString fontFamily;
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor fill; // invalid: no ground
    Frame frame = Frame::None;
    double lineWidth = 0.2; // mm: lines and frames

    bool operator==(const CardItem&) const = default;

    static QString kindName(Kind kind);
    // False when `name` names no kind.
    static bool kindFromName(const QString& name, Kind& kind);
};

} // namespace zenotra
