#pragma once

#include "hotel/GuestRow.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace zenotra {

class HotelDatabase;
class Interaction;
class SettingsStore;

// "Aktar" of the guest list: writes the stored identity record into the guest
// profile of the chosen reservation person (creating it after the clerk
// agrees), links the person to it and rewrites the reservation's names text.
class ProfileTransfer {
public:
    struct Options {
        bool fillAddress = true; // province and district into empty address columns
        QString address1Column = QStringLiteral("ADRES1");
        QString address2Column = QStringLiteral("ADRES2");
        bool rewriteNames = true; // MADI1 after the transfer
        bool surnameFirst = true; // MADI1 as "SOYAD AD"
    };
    // The [Rezervasyon] options as the settings file holds them now.
    static Options readOptions(const SettingsStore& store);

    // The profile columns and values taken from `identity` (the record's
    // columns by name) in writing order; `existing` is the profile as stored
    // (empty for a new one), consulted for the address columns that are only
    // filled while empty. A missing birth date is written as NULL into a new
    // profile; an existing profile gets no column this record has no value
    // for, so nothing stored is overwritten with an empty value.
    static QList<QPair<QString, QVariant>> profileColumns(const QVariantMap& identity,
                                                          const QVariantMap& existing,
                                                          const Options& options);

    // Every table and column the guest list and this transfer use, the
    // address columns the options name included.
    static QList<QPair<QString, QStringList>> usedColumns(const Options& options);

    static QString cancelledText() { return QStringLiteral("Aktarım İptal Edildi"); }
    static QString widenedText() {
        return QStringLiteral("Misafir Tablosu Update Edildi Aktarma İşlemini Tekrar Deneyiniz");
    }
    static QString doneText() { return QStringLiteral("Profil Bilgileri Aktarıldı"); }
    // A [Rezervasyon] setting `key` naming `column`, which MISAFIR lacks.
    static QString unknownColumnText(const QString& key, const QString& column);

    ProfileTransfer(HotelDatabase& database, Interaction& interaction);

    // The questions and writes for `row`; returns the profile's MID. Raises
    // EException when the clerk declines, after the columns were widened, and
    // on a database error; then nothing of the three writes is left done.
    qint64 run(const GuestRow& row, const QVariantMap& identity, const Options& options);

private:
    // The address columns the settings name must be columns of MISAFIR, as
    // the database driver records the table; raises EException otherwise.
    void checkAddressColumns(const Options& options);

    HotelDatabase& m_database;
    Interaction& m_interaction;
};

} // namespace zenotra
