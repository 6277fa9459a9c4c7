#pragma once

#include "printing/CardLayout.h"
#include "records/RecordListModel.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QVariant>

#include <functional>

namespace zenotra {

// What one card prints: the record's values as text by column name, and the
// pictures loaded from the files its picture columns name.
class CardValues {
public:
    using Formatter = std::function<QString(const QString& column, const QVariant& value)>;

    // Every column of `row` (a record of KIMLIK), written by `format` as the
    // field panel shows it; a time of day alone prints without its day.
    static CardValues fromRecord(const RecordListModel::Row& row, const Formatter& format);

    void setText(const QString& column, const QString& text) { m_texts.insert(column, text); }
    bool has(const QString& column) const { return m_texts.contains(column); }
    QString text(const QString& column) const { return m_texts.value(column); }

    // Loads the picture of every picture item of `layout` from the file its
    // column names. A column that is empty or names a missing or unreadable file
    // gets no picture: its box prints empty and nothing is asked or shown.
    void loadPictures(const CardLayout& layout);
    void setPicture(const QString& column, const QImage& image) {
        m_pictures.insert(column, image);
    }
    QImage picture(const QString& column) const { return m_pictures.value(column); }

private:
    QHash<QString, QString> m_texts;
    QHash<QString, QImage> m_pictures;
};

} // namespace zenotra
