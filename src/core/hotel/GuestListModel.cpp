/*
 * Presents guest rows as a read-only table: edits and deletions still reach the model, and each is
 * answered with an error instead of being carried out. Rows are replaced all at once with a model
 * reset. Lookups by prefix or by reservation person return a row index for the caller to select.
 */
#include "hotel/GuestListModel.h"

#include "workspace/Interaction.h"

#include <QColor>

namespace zenotra {

namespace {

QString dateTimeText(const QDateTime& value) {
    if (!value.isValid())
        return QString();
    // A value at exactly 00:00 shows as dd.MM.yyyy only; any other time adds HH:mm. An invalid
    // value gives an empty text.
    return value.time() == QTime(0, 0) ? value.toString(QStringLiteral("dd.MM.yyyy"))
                                       : value.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace

GuestListModel::GuestListModel(Interaction& interaction, QObject* parent)
    : QAbstractTableModel(parent), m_interaction(interaction) {}

QString GuestListModel::title(Column column) {
    switch (column) {
    case ODANO:
        return QStringLiteral("Oda No");
    case SIRA:
        return QStringLiteral("Sıra");
    case AD:
        return QStringLiteral("Adı");
    case SOYAD:
        return QStringLiteral("Soyadı");
    case CITARIHI:
        return QStringLiteral("Geliş");
    case DURUM:
        return QStringLiteral("Durumu");
    case COUTTARIHI:
        return QStringLiteral("Ayrılış");
    case KNO:
        return QStringLiteral("KNO");
    case MID:
        return QStringLiteral("MID");
    case ColumnCount:
        break;
    }
    return QString();
}

void GuestListModel::setRows(QList<GuestRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const GuestRow* GuestListModel::row(int index) const {
    // Null for any index outside the rows, including -1, the index of no selection.
    return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

int GuestListModel::locate(Column column, const QString& text) const {
    if (text.isEmpty())
        return -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const GuestRow& r = m_rows.at(i);
        // Any column other than ODANO and AD searches the surname.
        const QString& value = column == ODANO ? r.odaNo : column == AD ? r.ad : r.soyad;
        // Case-insensitive prefix match; the first matching row in list order wins.
        if (value.startsWith(text, Qt::CaseInsensitive))
            return int(i);
    }
    return -1;
}

int GuestListModel::rowOfPerson(qint64 rezKisiId) const {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // -1, which is passed when no person is to be kept, selects nothing unless a row carries
        // that id.
        if (m_rows.at(i).rezKisiId == rezKisiId)
            return int(i);
    }
    return -1;
}

int GuestListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no index has child rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GuestListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GuestListModel::data(const QModelIndex& index, int role) const {
    const GuestRow* r = row(index.row());
    if (!r)
        return QVariant();
    if (role == Qt::BackgroundRole) {
        // Record numbers count from 1: odd ones keep the window colour.
        return index.row() % 2 == 1 ? QVariant(QColor(255, 196, 196)) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case ODANO:
        return r->odaNo;
    case SIRA:
        return r->sira;
    case AD:
        return r->ad;
    case SOYAD:
        return r->soyad;
    case CITARIHI:
        return dateTimeText(r->ciTarihi);
    case DURUM:
        return r->durum;
    case COUTTARIHI:
        return dateTimeText(r->coutTarihi);
    case KNO:
        return r->kno;
    case MID:
        return r->mid;
    default:
        return QVariant();
    }
}

QVariant GuestListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Sections outside the columns fall through the switch and get an empty title.
    return title(static_cast<Column>(section));
}

Qt::ItemFlags GuestListModel::flags(const QModelIndex& index) const {
    // Editable on its face so that the clerk's attempt reaches setData and is
    // answered, as the list's own data set answers a post.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool GuestListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // An unchanged value returns false silently, so leaving a cell without typing raises no
    // message.
    if (!index.isValid() || role != Qt::EditRole || data(index, Qt::EditRole) == value)
        return false;
    m_interaction.showError(QStringLiteral("Değiştirilemez"));
    return false;
}

bool GuestListModel::removeRows(int row, int count, const QModelIndex& parent) {
    Q_UNUSED(row);
    Q_UNUSED(count);
    Q_UNUSED(parent);
    // Every removal is refused, whatever the range.
    m_interaction.showError(QStringLiteral("Silinemez"));
    return false;
}

} // namespace zenotra
