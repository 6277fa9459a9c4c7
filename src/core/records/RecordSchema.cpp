/*
 * Defines every column of the KIMLIK table once, in table order, as a function-local static list,
 * with lookups over it. indexOf scans that list ignoring case; find and columnForBox build on
 * indexOf, and columnForBox turns a field box name into the schema's own spelling of a column.
 * Callers such as the record store index rows by the position indexOf returns, so the order of the
 * list matters as much as its contents. displayLabel supplies list headings, using the column name
 * when no label is set.
 */
#include "records/RecordSchema.h"

#include "workspace/FieldBoxNames.h"

namespace zenotra {

// A null or empty label falls back to the name: NKO_IL has "" and so shows as "NKO_IL".
QString RecordColumn::displayLabel() const {
    return label && *label ? QString::fromUtf8(label) : columnName();
}

namespace RecordSchema {

const QList<RecordColumn>& columns() {
    using K = ColumnKind;
    // Built once on first call; trailing aggregate fields are roomySize and defaultValue: SOYADI
    // gets 25 characters, or 100 where names get room, and SURUM gets the default "0". Rows are
    // read by position in this list, so inserting or reordering entries shifts every index.
    static const QList<RecordColumn> all = {
        {"KIMLIKID", K::AutoIncrement, 0, "ID"},
        {"BELGETIPI", K::Text, 30, "Belge Tipi"},
        {"SERI", K::Text, 15, "Seri"},
        {"SERINO", K::Text, 15, "Seri No"},
        {"TCNO", K::Text, 25, "TC No"},
        {"SOYADI", K::Text, 25, "Soyadı", 100},
        {"ADI", K::Text, 25, "Adı", 100},
        {"BABAADI", K::Text, 25, "Baba Adı", 100},
        {"ANAADI", K::Text, 25, "Ana Adı", 100},
        {"DOGUMYERI", K::Text, 25, "Doğum Yeri", 100},
        {"DOGUMTARIHI", K::DateTime, 0, "D. Tarihi"},
        {"MEDENIHALI", K::Text, 1, "Mhali"},
        {"DINI", K::Text, 15, "Dini"},
        {"KANGRUBU", K::Text, 10, "Kan Gurubu"},
        {"NKO_IL", K::Text, 15, ""},
        {"NKO_ILCE", K::Text, 20, ""},
        {"NKO_MAHALLEKOY", K::Text, 20, ""},
        {"NKO_CILTNO", K::Text, 8, ""},
        {"NKO_AILESIRANO", K::Text, 8, ""},
        {"NKO_SIRANO", K::Text, 8, ""},
        {"C_VERILDIGIYER", K::Text, 15, ""},
        {"C_VERILISNEDENI", K::Text, 15, ""},
        {"C_KAYITNO", K::Text, 10, ""},
        {"C_VERILISTARIHI", K::DateTime, 0, ""},
        {"SB_VERILDIGIILILCE", K::Text, 15, ""},
        {"SB_BELGENO", K::Text, 15, ""},
        {"SB_SINIF", K::Text, 5, ""},
        {"SB_DUZENLEYEN", K::Text, 15, ""},
        {"SB_VERILDIGITARIH", K::DateTime, 0, ""},
        {"KAYITZAMANI", K::DateTime, 0, ""},
        {"KAYITEDEN", K::Text, 30, ""},
        {"KAYITNOTU", K::Text, 255, ""},
        {"CEP", K::Text, 20, ""},
        {"ONYUZ", K::Text, 255, ""},
        {"ARKAYUZ", K::Text, 255, ""},
        {"PASS_NO", K::Text, 50, "Pass No"},
        {"PASS_EXPIRE", K::DateTime, 0, ""},
        {"PASS_UYRUK", K::Text, 15, "Uyruk"},
        {"PASS_CINSIYET", K::Text, 15, "Cins"},
        {"TEL", K::Text, 50, ""},
        {"EMAIL", K::Text, 50, ""},
        {"ADRES", K::Text, 200, "", 500},
        {"ODANO", K::Text, 50, ""},
        {"CITARIHI", K::DateTime, 0, ""},
        {"COUTTARIHI", K::DateTime, 0, ""},
        {"YAKINLARI", K::Text, 200, ""},
        {"TARIH", K::DateTime, 0, "Tarih"},
        {"SAAT", K::DateTime, 0, "Saat"},
        {"SILINDI", K::Boolean, 0, ""},
        {"PASS_NATIONALID", K::Text, 50, ""},
        {"PASS_IDNO", K::Text, 50, ""},
        {"AKTARILDI", K::Integer, 0, ""},
        {"SURUM", K::Integer, 0, "", 0, "0"},
    };
    return all;
}

int indexOf(const QString& name) {
    const QList<RecordColumn>& all = columns();
    // First match wins; an unknown or empty name runs through every entry and gives -1.
    for (int i = 0; i < all.size(); ++i) {
        if (name.compare(QLatin1String(all.at(i).name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const RecordColumn* find(const QString& name) {
    const int i = indexOf(name);
    // The pointer points into the static list, so it stays valid for the rest of the program.
    return i < 0 ? nullptr : &columns().at(i);
}

// Both names are matched without regard to case, so "dini" counts as special too.
bool isSpecialCategory(const QString& column) {
    return column.compare(QLatin1String("DINI"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("KANGRUBU"), Qt::CaseInsensitive) == 0;
}

QString columnForBox(const QString& boxName) {
    // The telephone box is mapped explicitly before any splitting of its name.
    if (boxName.compare(Box::EDIT_TELEFON, Qt::CaseInsensitive) == 0)
        return QStringLiteral("TEL");
    // Example: "EDIT_SOYADI" leaves "SOYADI", found at once; "A_B_ADI" leaves "B_ADI", not a
    // column, so the second cut tries "ADI". Only two cuts are tried; a name with no "_" gives
    // empty.
    const qsizetype first = boxName.indexOf(u'_');
    if (first < 0)
        return QString();
    QString rest = boxName.mid(first + 1);
    // columnName() returns the schema's upper-case spelling whatever case the box name used.
    if (const RecordColumn* c = find(rest))
        return c->columnName();
    const qsizetype next = rest.indexOf(u'_');
    if (next < 0)
        return QString();
    rest = rest.mid(next + 1);
    if (const RecordColumn* c = find(rest))
        return c->columnName();
    return QString();
}

} // namespace RecordSchema

} // namespace zenotra
