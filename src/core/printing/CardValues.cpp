/*
 * Builds the tables one card prints from. fromRecord pairs the schema's columns with the row's
 * values by position and stores each as text. loadPictures then reads the image files those texts
 * name for every picture item of a layout, so it must run after the texts are set.
 */
#include "printing/CardValues.h"

#include "logging/LogCategories.h"
#include "records/RecordSchema.h"

#include <QDateTime>
#include <QImageReader>

namespace zenotra {

CardValues CardValues::fromRecord(const RecordListModel::Row& row, const Formatter& format) {
    CardValues values;
    const QList<RecordColumn>& columns = RecordSchema::columns();
    // Stops at the shorter of schema and row; position i of the row must be column i of the
    // schema.
    for (int i = 0; i < columns.size() && i < row.size(); ++i) {
        const RecordColumn& c = columns.at(i);
        const QVariant& v = row.at(i);
        // The record keeps a time alone on the day date-time values count from.
        if (c.kind == ColumnKind::DateTime && !v.isNull() &&
            v.toDateTime().date() == QDate(1899, 12, 30))
            values.setText(c.columnName(),
                           v.toDateTime().time().toString(QStringLiteral("HH:mm:ss")));
        else
            values.setText(c.columnName(), format(c.columnName(), v));
    }
    return values;
}

void CardValues::loadPictures(const CardLayout& layout) {
    for (const CardBand& band : layout.bands) {
        for (const CardItem& item : band.items) {
            // A column is read once even when several items show it, and a picture given through
            // setPicture is kept.
            if (item.kind != CardItem::Kind::Picture || m_pictures.contains(item.field))
                continue;
            const QString file = text(item.field);
            QImage image;
            if (!file.isEmpty()) {
                QImageReader reader(file);
                // Orientation stored in the file is applied, so turned photos print upright.
                reader.setAutoTransform(true);
                image = reader.read();
                if (image.isNull())
                    qCDebug(lcPrinting)
                        << "card picture not loaded:" << file << reader.errorString();
            }
            // A failed or empty file still stores a null image, so it is not tried again.
            m_pictures.insert(item.field, image);
        }
    }
}

} // namespace zenotra
