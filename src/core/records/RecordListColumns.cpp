/*
 * Keeps the record grid's column lists and the clerk's choice of shown columns. order() puts a
 * fixed set of names first and appends every remaining schema column. visible() parses the stored
 * comma-separated text against the schema and falls back to shownAtFirst(), while storeVisible()
 * writes a list back as given. searchable() narrows a shown list to the columns the search can
 * match.
 */
#include "records/RecordListColumns.h"

#include "records/RecordSchema.h"
#include "settings/SettingsStore.h"

namespace zenotra {

namespace RecordListColumns {

namespace {

// These name the settings section and key that visible() and storeVisible() share.
const QString kSection = QStringLiteral("Kayit Listesi");
const QString kKey = QStringLiteral("Gorunen Sutunlar");

} // namespace

const QStringList& shownAtFirst() {
    static const QStringList shown = {QStringLiteral("KIMLIKID"),    QStringLiteral("TARIH"),
                                      QStringLiteral("ADI"),         QStringLiteral("SOYADI"),
                                      QStringLiteral("DOGUMTARIHI"), QStringLiteral("BELGETIPI"),
                                      QStringLiteral("TCNO"),        QStringLiteral("PASS_NO"),
                                      QStringLiteral("PASS_UYRUK"),  QStringLiteral("DOGUMYERI")};
    return shown;
}

const QStringList& order() {
    // The lambda runs once, on the first call, so the schema is read only then and the same list
    // is returned afterwards.
    static const QStringList all = [] {
        QStringList o = {QStringLiteral("KIMLIKID"),   QStringLiteral("TARIH"),
                         QStringLiteral("SERI"),       QStringLiteral("ADI"),
                         QStringLiteral("SOYADI"),     QStringLiteral("DOGUMTARIHI"),
                         QStringLiteral("BELGETIPI"),  QStringLiteral("TCNO"),
                         QStringLiteral("SERINO"),     QStringLiteral("PASS_NO"),
                         QStringLiteral("PASS_UYRUK"), QStringLiteral("BABAADI"),
                         QStringLiteral("ANAADI"),     QStringLiteral("DOGUMYERI")};
        // The rest follow in the table's order.
        for (const RecordColumn& c : RecordSchema::columns()) {
            // Names already placed by the fixed part are skipped, so each column appears exactly
            // once.
            if (!o.contains(c.columnName()))
                o << c.columnName();
        }
        return o;
    }();
    return all;
}

QStringList searchable(const QStringList& visible) {
    QStringList text;
    for (const QString& name : visible) {
        // Names unknown to the schema are dropped, and so are integer, boolean and auto-increment
        // columns.
        const RecordColumn* c = RecordSchema::find(name);
        if (c && (c->kind == ColumnKind::Text || c->kind == ColumnKind::DateTime))
            text << c->columnName();
    }
    return text;
}

QStringList visible(const SettingsStore& store) {
    // An empty or whitespace-only setting gives the default columns.
    const QString stored = store.text(kSection, kKey, QString()).trimmed();
    if (stored.isEmpty())
        return shownAtFirst();
    QStringList columns;
    // For a stored "ADI,,TCNO,ADI", the empty part is skipped and the second ADI is dropped,
    // giving ADI, TCNO. The schema's own column name is kept rather than the stored text.
    for (const QString& part : stored.split(u',', Qt::SkipEmptyParts)) {
        const RecordColumn* c = RecordSchema::find(part.trimmed());
        if (c && !columns.contains(c->columnName()))
            columns << c->columnName();
    }
    // When no part names a known column, the defaults are used again, so this never returns an
    // empty list.
    return columns.isEmpty() ? shownAtFirst() : columns;
}

void storeVisible(const SettingsStore& store, const QStringList& columns) {
    // The list is written without checks; visible() cleans it on the next read.
    store.write(kSection, kKey, columns.join(u','));
}

} // namespace RecordListColumns

} // namespace zenotra
