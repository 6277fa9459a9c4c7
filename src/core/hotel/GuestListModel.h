#pragma once

#include "hotel/GuestRow.h"

#include <QAbstractTableModel>
#include <QList>

namespace zenotra {

class Interaction;

// The guest list's grid: one row per reservation person, read-only. An edit
// is refused with "Değiştirilemez" and a removal with "Silinemez"; rows with
// an even record number are light red. Lives in the window's thread.
class GuestListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ODANO, SIRA, AD, SOYAD, CITARIHI, DURUM, COUTTARIHI, KNO, MID, ColumnCount };

    explicit GuestListModel(Interaction& interaction, QObject* parent = nullptr);

    void setRows(QList<GuestRow> rows);
    const QList<GuestRow>& rows() const { return m_rows; }
    const GuestRow* row(int index) const;
    // The first row whose room, name or surname (`column`) begins with `text`,
    // letter case ignored; -1 when none does or `text` is empty.
    int locate(Column column, const QString& text) const;
    int rowOfPerson(qint64 rezKisiId) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    static QString title(Column column);

private:
    Interaction& m_interaction;
    QList<GuestRow> m_rows;
};

} // namespace zenotra
