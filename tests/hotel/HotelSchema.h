#pragma once

#include <QDateTime>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zenotra {

// A hotel database of our own in the front-office program's shape: the tables
// and columns the guest list uses, on a PostgreSQL server a test started.
// `HotelSchema::reset` drops and creates them, with the profile counter at 1.
namespace HotelSchema {

inline QStringList createStatements() {
    return {
        QStringLiteral("DROP TABLE IF EXISTS RES, REZKISI, MISAFIR, SAYACLAR, PTARIH"),
        QStringLiteral("CREATE TABLE RES (KNO INTEGER PRIMARY KEY, ODANO VARCHAR(15), "
                       "DURUM VARCHAR(1), CITARIHI TIMESTAMP, COUTTARIHI TIMESTAMP, "
                       "MADI1 VARCHAR(200))"),
        QStringLiteral("CREATE INDEX RES_CITARIHI ON RES (CITARIHI)"),
        QStringLiteral("CREATE TABLE REZKISI (REZKISIID SERIAL PRIMARY KEY, KNO INTEGER, "
                       "SIRA INTEGER, AD VARCHAR(30), SOYAD VARCHAR(30), MID INTEGER)"),
        QStringLiteral("CREATE INDEX REZKISI_KNO ON REZKISI (KNO)"),
        QStringLiteral(
            "CREATE TABLE MISAFIR (MID INTEGER PRIMARY KEY, AD VARCHAR(30), SOYAD VARCHAR(30), "
            "KIMLIKON VARCHAR(100), KIMLIKARKA VARCHAR(100), KIMLIKTURU VARCHAR(30), "
            "KIMLIKNO VARCHAR(30), VATNO VARCHAR(20), DOGUMTARIHI TIMESTAMP, UYRUK VARCHAR(30), "
            "TEL1 VARCHAR(30), EMAIL VARCHAR(60), BABAADI VARCHAR(30), DOGUMYERI VARCHAR(30), "
            "ANNEADI VARCHAR(30), MHALI VARCHAR(15), NKOIL VARCHAR(30), NKOILCE VARCHAR(30), "
            "NKOMAHALLE VARCHAR(60), NCILT VARCHAR(10), NAILESIRA VARCHAR(10), "
            "NSIRANO VARCHAR(10), ADRES1 VARCHAR(120), ADRES2 VARCHAR(60), ULKE VARCHAR(30), "
            "CINSIYETI VARCHAR(1))"),
        QStringLiteral("CREATE TABLE SAYACLAR (TABLENAME VARCHAR(30) PRIMARY KEY, SIRANO INTEGER)"),
        QStringLiteral("INSERT INTO SAYACLAR VALUES ('MISAFIR', 1)"),
        QStringLiteral("CREATE TABLE PTARIH (TARIH TIMESTAMP)"),
    };
}

// Runs `sql` with `binds`; returns the query (positioned before its first row)
// or an empty text in `error`.
inline QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {},
                     QString* error = nullptr) {
    QSqlQuery q(db);
    // The PostgreSQL driver cannot prepare statements without parameters (DDL).
    bool ok = false;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        if (error)
            *error = q.lastError().text();
        else
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    return q;
}

inline QVariant value(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q = run(db, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

inline bool reset(const QSqlDatabase& db) {
    for (const QString& sql : createStatements()) {
        QString error;
        run(db, sql, {}, &error);
        if (!error.isEmpty()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
            return false;
        }
    }
    return true;
}

// A reservation with its persons (AD, SOYAD in SIRA order); returns nothing.
inline void addReservation(const QSqlDatabase& db, int kno, const QString& room,
                           const QString& status, const QDateTime& arrival,
                           const QList<QPair<QString, QString>>& persons) {
    run(db,
        QStringLiteral("INSERT INTO RES (KNO, ODANO, DURUM, CITARIHI, COUTTARIHI) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {kno, room.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(room), status,
         arrival.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
         arrival.addDays(3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    int sira = 1;
    for (const auto& [ad, soyad] : persons)
        run(db, QStringLiteral("INSERT INTO REZKISI (KNO, SIRA, AD, SOYAD) VALUES (?, ?, ?, ?)"),
            {kno, sira++, ad, soyad});
}

} // namespace HotelSchema

} // namespace zenotra
