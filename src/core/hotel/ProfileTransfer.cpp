/*
 * Moves one identity record into a guest profile. readOptions turns the [Rezervasyon] settings
 * into Options, and profileColumns maps the record's columns onto MISAFIR columns. run checks the
 * configured address columns, asks the clerk, takes a new MID only when no profile exists, and
 * hands one ProfileWrite to the database. usedColumns runs profileColumns on empty input to list
 * every MISAFIR column the transfer can write, next to the fixed columns of the other tables.
 */
#include "hotel/ProfileTransfer.h"

#include "hotel/HotelDatabase.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

#include <QDateTime>

namespace zenotra {

namespace {

// A column missing from the map yields an empty string, because an invalid QVariant converts to an
// empty QString.
QString text(const QVariantMap& values, const char* column) {
    return values.value(QLatin1String(column)).toString();
}

// True for a null QVariant and for any value whose text is empty, so a null QDateTime also counts
// as empty.
bool empty(const QVariant& value) {
    return value.isNull() || value.toString().isEmpty();
}

// Reads the key's own section and name, and falls back to its default text when the store has no
// value.
QString readText(const SettingsStore& store, const SettingKey& key) {
    return store.text(key.sectionName(), key.keyName(), key.defaultText());
}

} // namespace

// A flag is on only for the exact text "1"; any other text, "true" or " 1" included, turns it off.
// Column names are trimmed and upper-cased.
ProfileTransfer::Options ProfileTransfer::readOptions(const SettingsStore& store) {
    using namespace Keys;
    Options o;
    o.fillAddress = readText(store, AdresIlIlce) == u"1";
    o.address1Column = readText(store, Adres1Alani).trimmed().toUpper();
    o.address2Column = readText(store, Adres2Alani).trimmed().toUpper();
    o.rewriteNames = readText(store, MadiDegistir) == u"1";
    o.surnameFirst = readText(store, MadiSoyadAd) == u"1";
    return o;
}

QList<QPair<QString, QVariant>> ProfileTransfer::profileColumns(const QVariantMap& identity,
                                                                const QVariantMap& existing,
                                                                const Options& options) {
    QList<QPair<QString, QVariant>> columns;
    // Working copy of the stored profile that each set call updates, so the address checks below
    // see values written earlier in this same call.
    QVariantMap profile = existing;
    // A returning guest's stored values stay where this record has none: a
    // document without a telephone or address never blanks the profile's.
    const bool stored = !existing.isEmpty();
    // Each column is appended once; setting the same column again replaces its value in place and
    // keeps its first position. Example: with address1Column ADRES1 on a new profile, ADRES1 is
    // first set to an empty ADRES, then refilled with NKO_IL at the same spot.
    auto set = [&](const QString& column, const QVariant& value) {
        if (stored && empty(value))
            return;
        for (auto& c : columns) {
            if (c.first == column) {
                c.second = value;
                profile.insert(column, value);
                return;
            }
        }
        columns.append({column, value});
        profile.insert(column, value);
    };
    // A passport number takes precedence over the serial number for KIMLIKNO.
    const QString passNo = text(identity, "PASS_NO");
    // An absent or unparsable date gives an invalid QDateTime, which is written below as a null
    // QDateTime value rather than as empty text.
    const QDateTime birth = identity.value(QStringLiteral("DOGUMTARIHI")).toDateTime();

    set(QStringLiteral("KIMLIKON"), text(identity, "ONYUZ"));
    set(QStringLiteral("KIMLIKARKA"), text(identity, "ARKAYUZ"));
    set(QStringLiteral("AD"), text(identity, "ADI"));
    set(QStringLiteral("SOYAD"), text(identity, "SOYADI"));
    set(QStringLiteral("KIMLIKTURU"), text(identity, "BELGETIPI"));
    set(QStringLiteral("KIMLIKNO"), passNo.isEmpty() ? text(identity, "SERINO") : passNo);
    set(QStringLiteral("VATNO"), text(identity, "TCNO"));
    set(QStringLiteral("DOGUMTARIHI"),
        birth.isValid() ? QVariant(birth) : QVariant(QMetaType::fromType<QDateTime>()));
    set(QStringLiteral("UYRUK"), text(identity, "PASS_UYRUK"));
    set(QStringLiteral("TEL1"), text(identity, "TEL"));
    set(QStringLiteral("EMAIL"), text(identity, "EMAIL"));
    set(QStringLiteral("BABAADI"), text(identity, "BABAADI"));
    set(QStringLiteral("DOGUMYERI"), text(identity, "DOGUMYERI"));
    set(QStringLiteral("ANNEADI"), text(identity, "ANAADI"));
    set(QStringLiteral("MHALI"), text(identity, "MEDENIHALI"));
    set(QStringLiteral("NKOIL"), text(identity, "NKO_IL"));
    set(QStringLiteral("NKOILCE"), text(identity, "NKO_ILCE"));
    set(QStringLiteral("NKOMAHALLE"), text(identity, "NKO_MAHALLEKOY"));
    set(QStringLiteral("NCILT"), text(identity, "NKO_CILTNO"));
    set(QStringLiteral("NAILESIRA"), text(identity, "NKO_AILESIRANO"));
    set(QStringLiteral("NSIRANO"), text(identity, "NKO_SIRANO"));
    set(QStringLiteral("ADRES1"), text(identity, "ADRES"));
    set(QStringLiteral("ULKE"), text(identity, "PASS_UYRUK"));
    // Fills an address column only while it is still empty after ADRES1 was set above; an empty
    // configured name turns that half off.
    if (options.fillAddress) {
        if (!options.address1Column.isEmpty() && empty(profile.value(options.address1Column)))
            set(options.address1Column, text(identity, "NKO_IL"));
        if (!options.address2Column.isEmpty() && empty(profile.value(options.address2Column)))
            set(options.address2Column, text(identity, "NKO_ILCE"));
    }
    // M becomes E and F becomes K; any other text, empty included, passes through unchanged.
    QString sex = text(identity, "PASS_CINSIYET");
    if (sex == u"M")
        sex = QStringLiteral("E");
    else if (sex == u"F")
        sex = QStringLiteral("K");
    set(QStringLiteral("CINSIYETI"), sex);
    // For a new profile every column above is present, with empty text where the record has no
    // value; for a stored profile only columns with a value are present.
    return columns;
}

// With an empty record and no stored profile, set takes the new-profile path and returns every
// fixed column name. The address columns are then added only when filling is on, and only if not
// already listed, as ADRES1 is.
QList<QPair<QString, QStringList>> ProfileTransfer::usedColumns(const Options& options) {
    Options fixed = options;
    fixed.fillAddress = false;
    QStringList profile{QStringLiteral("MID")};
    for (const auto& column : profileColumns({}, {}, fixed))
        profile << column.first;
    if (options.fillAddress) {
        for (const QString& column : {options.address1Column, options.address2Column}) {
            if (!column.isEmpty() && !profile.contains(column))
                profile << column;
        }
    }
    return {{QStringLiteral("RES"), {"KNO", "ODANO", "DURUM", "CITARIHI", "COUTTARIHI", "MADI1"}},
            {QStringLiteral("REZKISI"), {"REZKISIID", "KNO", "SIRA", "AD", "SOYAD", "MID"}},
            {QStringLiteral("MISAFIR"), profile},
            {QStringLiteral("SAYACLAR"), {"TABLENAME", "SIRANO"}},
            {QStringLiteral("PTARIH"), {"TARIH"}}};
}

ProfileTransfer::ProfileTransfer(HotelDatabase& database, Interaction& interaction)
    : m_database(database), m_interaction(interaction) {}

QString ProfileTransfer::unknownColumnText(const QString& key, const QString& column) {
    return QStringLiteral("[Rezervasyon] \"%1\" ayarındaki \"%2\" otel veritabanının MISAFIR "
                          "tablosunda bir sütun adı değil; ayarı MISAFIR tablosunun bir "
                          "sütununun adıyla düzeltiniz. Aktarım yapılmadı.")
        .arg(key, column);
}

// Compares each upper-cased configured name with the MISAFIR columns the database reports. An
// empty name is skipped, and the first unknown name raises.
void ProfileTransfer::checkAddressColumns(const Options& options) {
    if (!options.fillAddress)
        return;
    const QHash<QString, QString> columns = m_database.columns(QStringLiteral("MISAFIR"));
    const std::pair<const SettingKey*, const QString*> named[] = {
        {&Keys::Adres1Alani, &options.address1Column},
        {&Keys::Adres2Alani, &options.address2Column}};
    for (const auto& [key, column] : named) {
        if (!column->isEmpty() && !columns.contains(column->toUpper()))
            RaiseUserError(unknownColumnText(key->keyName(), *column));
    }
}

qint64 ProfileTransfer::run(const GuestRow& row, const QVariantMap& identity,
                            const Options& options) {
    // The settings name two of the columns: they are checked before anything
    // is asked, taken or written.
    checkAddressColumns(options);
    // A null MID asks for profile 0; whether profile() finds one decides between overwriting and
    // creating.
    const qint64 wanted = row.mid.isNull() ? 0 : row.mid.toLongLong();
    const std::optional<QVariantMap> existing = m_database.profile(wanted);
    qint64 mid = wanted;
    // Declining either question raises before any write. Only the create path takes a new profile
    // number, and only after the clerk agrees.
    if (existing) {
        if (!m_interaction.ShowQuestion(
                row.guestName() +
                QStringLiteral(
                    " ait misafir kartı bulundu ; Kimlik Bilgilieri Üzerine yazılacak ?")))
            RaiseUserError(cancelledText());
    } else {
        if (!m_interaction.ShowQuestion(
                row.guestName() +
                QStringLiteral(" ait misafir kartı yaratılıp kimlik bilgileri aktarılacak ?")))
            RaiseUserError(cancelledText());
        mid = m_database.takeProfileNumber();
    }

    // A negative size skips the check. If the front-image text is longer than KIMLIKON allows and
    // the clerk agrees, the columns are widened and the transfer stops with widenedText so it can
    // be run again. If the clerk declines, the write goes ahead.
    const int size = m_database.columnSize(QStringLiteral("MISAFIR"), QStringLiteral("KIMLIKON"));
    if (size >= 0 && size < text(identity, "ONYUZ").size() &&
        m_interaction.ShowQuestion(QStringLiteral(
            "Misafir Tablosunda KIMLIKON alanı kısa geldi ;uzunluğu artırılsın mı  ? "))) {
        m_database.widenImageColumns();
        RaiseUserError(widenedText());
    }

    ProfileWrite write;
    write.newProfile = !existing;
    write.mid = mid;
    // value_or gives an empty map for a new profile, which makes profileColumns write every
    // column.
    write.columns = profileColumns(identity, existing.value_or(QVariantMap()), options);
    write.rezKisiId = row.rezKisiId;
    // Nor is the reservation person's name blanked by a record without one.
    write.ad = text(identity, "ADI").isEmpty() ? row.ad : text(identity, "ADI");
    write.soyad = text(identity, "SOYADI").isEmpty() ? row.soyad : text(identity, "SOYADI");
    write.kno = row.kno;
    write.rewriteNames = options.rewriteNames;
    write.surnameFirst = options.surnameFirst;
    m_database.writeProfile(write);
    // The requested MID when the profile was found, otherwise the newly taken number.
    return mid;
}

} // namespace zenotra
