#pragma once

#include "DocumentSpec.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QStringList>

namespace zenotra {

// A printed value of a card side and where it is centred, in 1/150 inch from the
// top-left corner of the card (the origin the acquisition leaves after cropping
// the white border of an unskewed scan).
struct PlacedValue {
    QString box; // field-panel box the value belongs to; empty for printed-only values
    QString text;
    double x = 0;
    double y = 0;
};

struct GeneratedDocument {
    DocumentSpec spec;
    QImage image;          // final pixels, as decoded from fileData
    QByteArray fileData;   // the encoded file (PNG or JPEG)
    QString fileExtension; // "png" or "jpg"
    // Machine-readable zone lines exactly as printed (empty for Turkish cards) and the
    // box of each line's cells, in 1/150 inch from the card's top-left corner.
    QStringList zoneLines;
    QList<QRectF> zoneBoxes;
    // Values a correct reading yields, keyed by field-panel box (EDIT_SOYADI, ...);
    // dates as dd.mm.yyyy.
    QMap<QString, QString> fields;
    QStringList cardValues;    // every printed value word a recogniser should find
    QList<PlacedValue> placed; // Turkish card values and their centres
    // Turkish card: the side's marking word and the box of its capitals, in 1/150 inch
    // from the card's top-left corner (accents reach about 3 units higher).
    QString markingWord;
    QRectF markingBox;
    QRectF cardRectPx;       // the card on the upright, unskewed page, in pixels
    QJsonObject groundTruth; // everything above as written beside the image
    QString error;           // why nothing was rendered (fonts missing); empty on success
};

} // namespace zenotra
