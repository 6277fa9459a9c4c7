#include "records/RecordBinding.h"

#include "workspace/FieldBoxNames.h"

#include <QLocale>

#include "records/RecordDatabase.h"
#include "records/RecordSchema.h"
#include "records/RecordTable.h"
#include "records/RecordValues.h"
#include "settings/Settings.h"
#include "settings/ShortDate.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/Interaction.h"

#include <QImage>

namespace zenotra {

namespace {

qint64 versionOf(const QList<QVariant>& row) {
    static const int at = RecordSchema::indexOf(RecordSchema::versionColumn());
    return at < row.size() ? row.at(at).toLongLong() : 0;
}

} // namespace

RecordBinding::RecordBinding(RecordTable& table, DocumentWorkspace& workspace,
                             Interaction& interaction, const Settings& settings)
    : m_table(table), m_workspace(workspace), m_interaction(interaction), m_settings(settings) {
    m_filterShown = QObject::connect(&m_table.recordList(), &RecordListModel::filterChanged,
                                     [this] { m_workspace.ShowStatus(scannerStatusText()); });
}

RecordBinding::~RecordBinding() {
    QObject::disconnect(m_filterShown);
}

QString RecordBinding::dateTimeText(const QDateTime& value) const {
    if (!value.isValid())
        return QString();
    QString text = ShortDate::text(value.date(), m_settings.dateSeparator);
    if (value.time() != QTime(0, 0))
        text += u' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

QString RecordBinding::boxText(const QString& column, const QVariant& value) const {
    if (value.isNull())
        return QString();
    const RecordColumn* c = RecordSchema::find(column);
    if (c && c->kind == ColumnKind::DateTime)
        return dateTimeText(value.toDateTime());
    if (c && c->kind == ColumnKind::Boolean)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

QVariant RecordBinding::panelValue(const QString& column, const QString& text, bool& use,
                                   bool& cut) const {
    use = true;
    cut = false;
    const RecordColumn* c = RecordSchema::find(column);
    switch (c->kind) {
    case ColumnKind::Text: {
        const QString stored = RecordValues::cutToSize(text, m_table.database().textRoom(*c));
        // A one-character column holds a code: the first letter is its value.
        cut = stored.size() < text.size() && c->size > 1;
        return stored;
    }
    case ColumnKind::Integer: {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    case ColumnKind::DateTime: {
        const QDate date = ShortDate::parse(text, m_settings.dateSeparator);
        if (!date.isValid()) {
            use = false;
            return QVariant();
        }
        return RecordValues::bindDateTime(m_table.database().engine(), date.startOfDay());
    }
    case ColumnKind::Boolean: {
        const QString t = text.trimmed().toLower();
        return QVariant(t == QLatin1String("1") || t == QLatin1String("true"));
    }
    case ColumnKind::AutoIncrement:
        break;
    }
    use = false;
    return QVariant();
}

QString RecordBinding::SaveRecord() {
    RecordListModel& list = m_table.recordList();
    if (!list.isOpen())
        m_table.openRecords();
    FieldPanel& panel = m_workspace.panel();

    bool edit = false;
    qint64 id = -1;
    try {
        id = list.currentId();
        edit = id >= 0 && panel.text(RecordSchema::idBox()) == QString::number(id);
    } catch (const std::exception&) {
        m_table.RefreshRecordList();
        edit = false;
    }

    QStringList columns;
    QVariantList values;
    QStringList cutBoxes;
    for (const FieldBox& box : panel.boxes()) {
        const QString column = RecordSchema::columnForBox(box.name);
        if (box.text.isEmpty()) {
            // An emptied image box clears the record's path: the image was
            // left out of the archive (or is about to go), and the record must
            // stop naming its file before the file is deleted.
            const bool image =
                column == QLatin1String("ONYUZ") || column == QLatin1String("ARKAYUZ");
            if (edit && image && !columns.contains(column)) {
                columns << column;
                values << QString();
            }
            continue;
        }
        if (column.isEmpty() || column == RecordSchema::idColumn() || columns.contains(column))
            continue;
        if (!m_settings.keepSpecialCategory && RecordSchema::isSpecialCategory(column))
            continue;
        bool use = false;
        bool cut = false;
        const QVariant v = panelValue(column, box.text, use, cut);
        if (!use)
            continue;
        columns << column;
        values << v;
        if (cut)
            cutBoxes << box.name;
    }

    if (edit) {
        const qint64 version = m_panelId == id ? m_panelVersion : versionOf(list.currentValues());
        if (!m_table.update(id, version, columns, values))
            changedElsewhere(id);
    } else {
        id = m_table.insert(columns, values);
    }
    remember(list.currentValues());
    panel.setText(RecordSchema::idBox(), QString::number(id));
    return warnCut(cutBoxes);
}

void RecordBinding::remember(const QList<QVariant>& row) {
    m_panelId = row.isEmpty() || row.at(0).isNull() ? -1 : row.at(0).toLongLong();
    m_panelVersion = versionOf(row);
}

void RecordBinding::changedElsewhere(qint64 id) {
    // The list's current row is the record as the other desk left it. The
    // clerk who keeps the panel has now seen that it changed: the next save
    // writes over that version.
    remember(m_table.recordList().currentValues());
    const bool show = m_interaction.ShowQuestion(
        QStringLiteral("%1 numaralı kimlik kaydı siz gösterdikten sonra başka bir masada "
                       "değiştirildi; sizin değişiklikleriniz kaydedilmedi. Diğer masanın "
                       "kaydettiği hâli gösterilsin mi?")
            .arg(id));
    if (show) {
        ShowRecord();
        RaiseUserError(QStringLiteral("Kimlik kaydı kaydedilmedi: başka bir masanın kaydettiği "
                                      "hâli gösteriliyor."));
    }
    RaiseUserError(QStringLiteral("Kimlik kaydı kaydedilmedi: kayıt başka bir masada "
                                  "değiştirildi. Kendi değerlerinizi onun üzerine yazmak için "
                                  "yeniden kaydedin."));
}

QString RecordBinding::warnCut(const QStringList& boxes) {
    if (boxes.isEmpty())
        return QString();
    FieldPanel& panel = m_workspace.panel();
    QStringList names;
    for (const QString& name : boxes) {
        panel.setColour(name, FieldPanel::warningColour());
        const FieldBox* box = panel.box(name);
        const RecordColumn* column = RecordSchema::find(RecordSchema::columnForBox(name));
        names << (box && !box->label.isEmpty() ? box->label : column->displayLabel());
    }
    QString warning =
        names.size() == 1
            ? QStringLiteral("Uyarı: %1 alanı kayda sığmadı; kısaltılarak kaydedildi.")
                  .arg(names.first())
            : QStringLiteral("Uyarı: %1 alanları kayda sığmadı; kısaltılarak kaydedildi.")
                  .arg(names.join(QStringLiteral(", ")));
    m_workspace.ShowStatus(warning);
    return warning;
}

void RecordBinding::ShowRecord() {
    FieldPanel& panel = m_workspace.panel();
    const RecordListModel& list = m_table.recordList();
    if (list.isOpen()) {
        // An empty list has no current record: its boxes show nothing.
        const RecordListModel::Row row = list.currentRow() >= 0
                                             ? list.currentValues()
                                             : RecordListModel::Row(RecordSchema::columns().size());
        QStringList names;
        for (const FieldBox& box : panel.boxes())
            names << box.name;
        for (const QString& box : names) {
            const QString column = RecordSchema::columnForBox(box);
            const int i = RecordSchema::indexOf(column);
            if (i >= 0)
                panel.setText(box, boxText(column, row.at(i)));
        }
        remember(row);
    }
    m_workspace.setImage(ImageHolder::On, QImage());
    m_workspace.setImage(ImageHolder::Arka, QImage());
    const QString front = panel.text(Box::EDIT_ONYUZ);
    const QString back = panel.text(Box::EDIT_ARKAYUZ);
    if (!front.isEmpty()) {
        const QImage image(front);
        if (!image.isNull())
            m_workspace.setImage(ImageHolder::On, image);
    }
    if (!back.isEmpty()) {
        const QImage image(back);
        if (!image.isNull())
            m_workspace.setImage(ImageHolder::Arka, image);
    }
    m_workspace.fitToView(ImageHolder::On);
    m_workspace.fitToView(ImageHolder::Arka);
}

QString RecordBinding::scannerStatusText() const {
    const RecordListModel& list = m_table.recordList();
    // A search whose rows show before their count says so until it is in.
    const QString listed =
        list.isCounting() ? QStringLiteral("…")
                          : QString::number(m_listedCounter ? m_listedCounter() : list.rowCount());
    return QStringLiteral("Seçili Tarayıcı : ") + m_settings.defaultScanner +
           QStringLiteral(" Çözünürlük : ") +
           QLocale().toString(m_workspace.scanResolution(), 'g', QLocale::FloatingPointShortest) +
           QStringLiteral(" Kayıt Sayısı:") + QString::number(m_table.recordCount()) +
           QStringLiteral(" Listelenen :") + listed;
}

void RecordBinding::ClearPanel() {
    m_workspace.setImage(ImageHolder::On, QImage());
    m_workspace.setImage(ImageHolder::Arka, QImage());
    m_workspace.panel().clearAll();
    m_panelId = -1;
    m_workspace.setActivePage(SidePage::Front);
    m_workspace.ShowStatus(scannerStatusText());
    if (m_focusRecordList)
        m_focusRecordList();
}

void RecordBinding::KayitSilveyaGeriAl() {
    const RecordListModel& list = m_table.recordList();
    if (!list.isOpen() || list.currentRow() < 0)
        return;
    const RecordListModel::Row row = list.currentValues();
    auto value = [&row](const char* column) {
        return row.at(RecordSchema::indexOf(QLatin1String(column)));
    };
    const qint64 id = value("KIMLIKID").toLongLong();
    const bool silindi = value("SILINDI").toBool();
    const QString verb = silindi ? QStringLiteral(" Geri Almak ") : QStringLiteral(" Silmek ");
    const QString question = value("ADI").toString() + u' ' + value("SOYADI").toString() +
                             QStringLiteral(" Ait ") + QString::number(id) +
                             QStringLiteral("ID Nolu Kimlik Kaydını ") + verb +
                             QStringLiteral(" İstiyor musunuz ? ");
    if (!m_interaction.ShowQuestion(question))
        return;
    const qint64 stamp = m_table.setDeleted(id, !silindi);
    // A panel showing the record as it was deleted is still in step with it:
    // the deletion is this desk's own.
    if (m_panelId == id && m_panelVersion == versionOf(row))
        m_panelVersion = stamp;
}

} // namespace zenotra
