#pragma once

#include "printing/CardBand.h"

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

namespace zenotra {

// The registration card's layout: page, margins, default font and bands of
// items, every length in millimetres.
struct CardLayout {
    QSizeF pageSize{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10; // points
    QList<CardBand> bands;

    bool operator==(const CardLayout&) const = default;

    // Width between the side margins.
    double printableWidth() const { return pageSize.width() - margins.left() - margins.right(); }
    // Top of band `band` on the page: title bands follow one another from the top
    // margin, footers stack up from the bottom margin.
    double bandTop(int band) const;
    // Item `item` of band `band` in page millimetres.
    QRectF pageRect(int band, int item) const;

    // The file's text. The format names itself so that any other file, such as
    // a layout left by another program, is told apart from a damaged one of ours.
    QByteArray toJson() const;
    // Parses `json`; on failure returns false with a Turkish reason in `error`,
    // and `foreign` tells whether the text is not ours at all.
    static bool fromJson(const QByteArray& json, CardLayout& layout, QString& error, bool& foreign);

    static QString formatName() { return QStringLiteral("Zenotra kayıt kartı"); }
    static int formatVersion() { return 1; }
};

} // namespace zenotra
