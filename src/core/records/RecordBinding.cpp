/*
 * Binds the field panel to the record table in both directions. Stored column values become box
 * texts, and box texts become column values for an insert or update. The binding remembers which
 * record the panel holds and the version stamp that record had when it was last shown or saved.
 * SaveRecord passes that stamp to the table's update, and a refused update goes to
 * changedElsewhere. The scanner and count text on the status line is rebuilt from the list model's
 * signals, and those connections are dropped in the destructor.
 */
#include "records/RecordBinding.h"

#include "workspace/FieldBoxNames.h"

#include "acquire/ArchivePath.h"

#include <QLocale>

#include "records/RecordDatabase.h"
#include "records/RecordSchema.h"
#include "records/RecordTable.h"
#include "records/RecordValues.h"
#include "settings/Settings.h"
#include "settings/ShortDate.h"
#include "workspace/DocumentTypeNames.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/Interaction.h"

#include <QImage>

namespace zenotra {

namespace {

// The version column's index is looked up once. A row too short to hold it, such as an empty row,
// gives version 0.
qint64 versionOf(const QList<QVariant>& row) {
    static const int at = RecordSchema::indexOf(RecordSchema::versionColumn());
    return at < row.size() ? row.at(at).toLongLong() : 0;
}

} // namespace

RecordBinding::RecordBinding(RecordTable& table, DocumentWorkspace& workspace,
                             Interaction& interaction, const Settings& settings)
    : m_table(table), m_workspace(workspace), m_interaction(interaction), m_settings(settings) {
    RecordListModel& list = m_table.recordList();
    // A filter change rewrites the status line outright, unlike refreshCounts, which only touches
    // a status line already showing the counts.
    m_listWatch << QObject::connect(&list, &RecordListModel::filterChanged,
                                    [this] { m_workspace.ShowStatus(scannerStatusText()); });
    // The counts on the status line follow every change of the list (a save,
    // a delete, a refresh), as the list's footer does.
    auto refresh = [this] { refreshCounts(); };
    m_listWatch << QObject::connect(&list, &QAbstractItemModel::modelReset, refresh)
                << QObject::connect(&list, &QAbstractItemModel::rowsInserted, refresh)
                << QObject::connect(&list, &QAbstractItemModel::rowsRemoved, refresh);
}

RecordBinding::~RecordBinding() {
    // The lambdas capture this. Disconnecting stops the list from calling into a destroyed
    // binding.
    for (const QMetaObject::Connection& c : std::as_const(m_listWatch))
        QObject::disconnect(c);
}

// The status line is recognised by the prefix and " Kayıt Sayısı:" that scannerStatusText writes,
// so changing that text means changing both places.
void RecordBinding::refreshCounts() {
    // Only a status line that shows the counts is brought up to date; a read's
    // result or a warning stays until the next message.
    if (m_workspace.status().startsWith(QStringLiteral("Seçili Tarayıcı : ")) &&
        m_workspace.status().contains(QStringLiteral(" Kayıt Sayısı:")))
        m_workspace.ShowStatus(scannerStatusText());
}

// The id comes from the panel's id box. Empty, non-numeric or negative text gives -1, meaning no
// stored record: "" gives -1 and " 42 " gives 42.
qint64 RecordBinding::shownId() const {
    bool ok = false;
    const qint64 id = m_workspace.panel().text(RecordSchema::idBox()).trimmed().toLongLong(&ok);
    return ok && id >= 0 ? id : -1;
}

// Without an id, an empty row is returned and the table is not queried.
RecordListModel::Row RecordBinding::shownRecord() const {
    const qint64 id = shownId();
    if (id < 0)
        return {};
    return m_table.record(id);
}

// A value at midnight shows the date alone; any other time appends HH:mm:ss after a space.
QString RecordBinding::dateTimeText(const QDateTime& value) const {
    if (!value.isValid())
        return QString();
    QString text = ShortDate::text(value.date(), m_settings.dateSeparator);
    if (value.time() != QTime(0, 0))
        text += u' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// A null value shows as an empty box. Booleans are written as "True" and "False", which panelValue
// reads back through its lowercase "true" test. Image columns show the path resolved against the
// archive.
QString RecordBinding::boxText(const QString& column, const QVariant& value) const {
    if (value.isNull())
        return QString();
    const RecordColumn* c = RecordSchema::find(column);
    if (c && c->kind == ColumnKind::DateTime)
        return dateTimeText(value.toDateTime());
    if (c && c->kind == ColumnKind::Boolean)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isImageColumn(column))
        return ArchivePath::of(m_settings).resolved(value.toString());
    return value.toString();
}

// Only these two columns hold image paths.
bool RecordBinding::isImageColumn(const QString& column) {
    return column == QLatin1String("ONYUZ") || column == QLatin1String("ARKAYUZ");
}

// use tells the caller whether the column is written at all, and cut tells whether the text was
// shortened to fit. Auto-increment columns are never written.
QVariant RecordBinding::panelValue(const QString& column, const QString& text, bool& use,
                                   bool& cut) const {
    use = true;
    cut = false;
    const RecordColumn* c = RecordSchema::find(column);
    switch (c->kind) {
    case ColumnKind::Text: {
        // An image path is first turned into its stored archive form and then cut to the room the
        // database gives this column.
        const QString stored = RecordValues::cutToSize(
            isImageColumn(column) ? ArchivePath::of(m_settings).stored(text) : text,
            m_table.database().textRoom(*c));
        // A one-character column holds a code: the first letter is its value.
        cut = stored.size() < text.size() && c->size > 1;
        return stored;
    }
    case ColumnKind::Integer: {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        // Text that is not a number is still written, as 0.
        return ok ? v : 0;
    }
    case ColumnKind::DateTime: {
        const QDate date = ShortDate::parse(text, m_settings.dateSeparator);
        // A date that does not parse leaves the column out of the write, so an edit keeps the
        // stored date.
        if (!date.isValid()) {
            use = false;
            return QVariant();
        }
        return RecordValues::bindDateTime(m_table.database().engine(), date.startOfDay());
    }
    case ColumnKind::Boolean: {
        const QString t = text.trimmed().toLower();
        // Only "1" or "true", trimmed and in any case, give true; any other text stores false.
        return QVariant(t == QLatin1String("1") || t == QLatin1String("true"));
    }
    case ColumnKind::AutoIncrement:
        break;
    }
    use = false;
    return QVariant();
}

// SaveRecord updates the record the panel shows when it still exists and inserts a new one
// otherwise. It returns the cut-to-size warning, or an empty text when nothing was cut.
QString RecordBinding::SaveRecord() {
    RecordListModel& list = m_table.recordList();
    if (!list.isOpen())
        m_table.openRecords();
    FieldPanel& panel = m_workspace.panel();

    // The panel keeps the number of the record it shows until it is cleared:
    // a save updates that record wherever the list's selection went.
    qint64 id = shownId();
    RecordListModel::Row stored;
    if (id >= 0) {
        try {
            stored = m_table.record(id);
        } catch (const std::exception&) {
            // The record is gone from the database: the panel becomes a new one.
            stored.clear();
        }
    }
    // edit is also false when the id box is empty or its record has been removed.
    const bool edit = !stored.isEmpty();

    QStringList columns;
    QVariantList values;
    QStringList cutBoxes;
    for (const FieldBox& box : panel.boxes()) {
        const QString column = RecordSchema::columnForBox(box.name);
        if (box.text.isEmpty()) {
            // An emptied image box clears the record's path: the image was
            // left out of the archive (or is about to go), and the record must
            // stop naming its file before the file is deleted.
            if (edit && isImageColumn(column) && !columns.contains(column)) {
                columns << column;
                values << QString();
            }
            // Any other empty box is skipped, so emptying a text box leaves that column's stored
            // value unchanged in an edit.
            continue;
        }
        // When two boxes map to the same column, the first box in panel order supplies the value.
        if (column.isEmpty() || column == RecordSchema::idColumn() || columns.contains(column))
            continue;
        // Special-category columns are left out of the write unless the settings keep them.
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
        // A panel filled by a read of this record (not shown from the list)
        // takes the stamp the record had when the read began.
        const qint64 version = m_panelId == id ? m_panelVersion : versionOf(stored);
        // A false result from update is taken to mean another desk changed the record after this
        // panel's stamp.
        if (!m_table.update(id, version, columns, values))
            changedElsewhere(id);
    } else {
        // insert returns the new record's id, which is read back below.
        id = m_table.insert(columns, values);
    }
    // Reading the row back gives the panel the id and stamp the database now holds. m_panelId then
    // equals id, so the next save of this panel passes this stamp.
    remember(m_table.record(id));
    panel.setText(RecordSchema::idBox(), QString::number(id));
    return warnCut(cutBoxes);
}

// The id is taken from column 0; an empty row or a null id gives -1.
void RecordBinding::remember(const QList<QVariant>& row) {
    m_panelId = row.isEmpty() || row.at(0).isNull() ? -1 : row.at(0).toLongLong();
    m_panelVersion = versionOf(row);
}

void RecordBinding::changedElsewhere(qint64 id) {
    // The list's current row is the record as the other desk left it. The
    // clerk who keeps the panel has now seen that it changed: the next save
    // writes over that version.
    const RecordListModel::Row theirs = m_table.record(id);
    remember(theirs);
    // Both answers end in RaiseUserError, so SaveRecord stops before refreshing the panel. A yes
    // replaces the boxes with the other desk's values; a no leaves the clerk's own values in the
    // boxes.
    const bool show = m_interaction.ShowQuestion(
        QStringLiteral("%1 numaralı kimlik kaydı siz gösterdikten sonra başka bir masada "
                       "değiştirildi; sizin değişiklikleriniz kaydedilmedi. Diğer masanın "
                       "kaydettiği hâli gösterilsin mi?")
            .arg(id));
    if (show) {
        showValues(theirs);
        RaiseUserError(QStringLiteral("Kimlik kaydı kaydedilmedi: başka bir masanın kaydettiği "
                                      "hâli gösteriliyor."));
    }
    RaiseUserError(QStringLiteral("Kimlik kaydı kaydedilmedi: kayıt başka bir masada "
                                  "değiştirildi. Kendi değerlerinizi onun üzerine yazmak için "
                                  "yeniden kaydedin."));
}

// Each cut box is coloured as a warning and named by its label, or by its column's display label
// when the box has none. One name and several names get different wording. The warning goes to the
// status line and is also returned.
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

// A closed list passes an empty row, so only the images are reloaded from the box texts. An empty
// list passes a row of nulls the size of the schema, so every mapped box is emptied.
void RecordBinding::ShowRecord() {
    const RecordListModel& list = m_table.recordList();
    if (!list.isOpen()) {
        showValues({});
        return;
    }
    // An empty list has no current record: its boxes show nothing.
    showValues(list.currentRow() >= 0 ? list.currentValues()
                                      : RecordListModel::Row(RecordSchema::columns().size()));
}

// When no record has this id, false is returned and the panel is left unchanged.
bool RecordBinding::showStored(qint64 id) {
    const std::optional<RecordListModel::Row> row = m_table.find(id);
    if (!row)
        return false;
    showValues(*row);
    return true;
}

// An empty row leaves the box texts and the remembered id untouched. The images are always cleared
// and then reloaded from the paths in the front and back boxes; a path that fails to load leaves
// its holder blank.
void RecordBinding::showValues(const RecordListModel::Row& row) {
    FieldPanel& panel = m_workspace.panel();
    if (!row.isEmpty()) {
        QStringList names;
        for (const FieldBox& box : panel.boxes())
            names << box.name;
        for (const QString& box : names) {
            const QString column = RecordSchema::columnForBox(box);
            const int i = RecordSchema::indexOf(column);
            // A box whose column is not in the schema keeps its text.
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
    m_workspace.setImageNote(imagesNotKept() ? DocumentTypeNames::imagesNotKeptText() : QString());
    // The shown values are marked as unedited, so they do not count as the clerk's edits.
    panel.markUnedited();
}

// True only when both image boxes are empty and the document type is listed in noArchiveTypes,
// compared case-insensitively after trimming.
bool RecordBinding::imagesNotKept() const {
    const FieldPanel& panel = m_workspace.panel();
    return panel.text(Box::EDIT_ONYUZ).isEmpty() && panel.text(Box::EDIT_ARKAYUZ).isEmpty() &&
           m_settings.noArchiveTypes.contains(panel.text(Box::EDIT_BELGETIPI).trimmed(),
                                              Qt::CaseInsensitive);
}

// The listed count comes from m_listedCounter when it is set, otherwise from the list's row count.
// The resolution is written in the locale's shortest form.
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

// Clearing the boxes also empties the id box, so shownId gives -1 and the next SaveRecord inserts
// a new record.
void RecordBinding::ClearPanel() {
    m_workspace.setImage(ImageHolder::On, QImage());
    m_workspace.setImage(ImageHolder::Arka, QImage());
    m_workspace.setImageNote(QString());
    m_workspace.panel().clearAll();
    m_panelId = -1;
    m_workspace.setActivePage(SidePage::Front);
    m_workspace.ShowStatus(scannerStatusText());
    if (m_focusRecordList)
        m_focusRecordList();
}

// Toggles the deleted flag of the list's current row after the clerk confirms. The question uses "
// Geri Almak " for a row that is already deleted and " Silmek " otherwise.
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
    // setDeleted writes the opposite of the row's SILINDI value and returns the record's new
    // stamp.
    const qint64 stamp = m_table.setDeleted(id, !silindi);
    // A panel showing the record as it was deleted is still in step with it:
    // the deletion is this desk's own.
    if (m_panelId == id && m_panelVersion == versionOf(row))
        m_panelVersion = stamp;
    m_workspace.ShowStatus(scannerStatusText());
}

} // namespace zenotra
