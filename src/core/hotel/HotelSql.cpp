/*
 * Builds the SQL texts run on the hotel database, with every value left to a "?" bind. The engine
 * picks the dialect where SQL Server and PostgreSQL differ: LIKE or ILIKE, ISNULL with OUTPUT or
 * COALESCE with RETURNING, and the form of ALTER COLUMN.
 */
#include "hotel/HotelSql.h"

namespace zenotra {

namespace HotelSql {

QString likePrefix(const QString& text) {
    QString pattern;
    pattern.reserve(text.size() + 2);
    // "10_%" becomes "10!_!%%" and "a!b" becomes "a!!b%". Every other character is copied as it
    // is.
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'[' || c == likeEscape)
            pattern += likeEscape;
        pattern += c;
    }
    return pattern + u'%';
}

QString listStatement(RecordEngine engine, const GuestListFilter& filter, QVariantList& binds) {
    // PostgreSQL compares with ILIKE so that a prefix finds what SQL Server's
    // case-insensitive collation finds.
    const QString like =
        engine == RecordEngine::PostgreSql ? QStringLiteral(" ILIKE ") : QStringLiteral(" LIKE ");
    const QString escape = QStringLiteral(" ESCAPE '") + QChar(likeEscape) + u'\'';
    QString sql = QStringLiteral(
        "SELECT RES.ODANO, REZKISI.AD, REZKISI.SOYAD, REZKISI.SIRA, RES.KNO, RES.DURUM, "
        "RES.CITARIHI, RES.COUTTARIHI, REZKISI.REZKISIID, REZKISI.MID "
        "FROM REZKISI INNER JOIN RES ON REZKISI.KNO = RES.KNO "
        "WHERE RES.CITARIHI = ?");
    // CITARIHI must equal the arrival day at midnight, so the date is bound as that day's 00:00.
    binds << QDateTime(filter.arrival, QTime(0, 0));
    const std::pair<const QString*, const char*> prefixes[] = {{&filter.room, "RES.ODANO"},
                                                               {&filter.name, "REZKISI.AD"},
                                                               {&filter.surname, "REZKISI.SOYAD"}};
    // Each non-empty prefix adds its condition and its bind in the same step, which keeps the
    // binds in "?" order. Room "1", surname "Ka" and status "R" bind the arrival, "1%", "Ka%" and
    // "R".
    for (const auto& [text, column] : prefixes) {
        if (text->isEmpty())
            continue;
        sql += QStringLiteral(" AND ") + QLatin1String(column) + like + u'?' + escape;
        binds << likePrefix(*text);
    }
    if (!filter.status.isEmpty()) {
        sql += QStringLiteral(" AND RES.DURUM = ?");
        binds << filter.status;
    }
    return sql + QStringLiteral(" ORDER BY RES.ODANO, REZKISI.AD, REZKISI.SOYAD");
}

QString profileStatement() {
    return QStringLiteral("SELECT * FROM MISAFIR WHERE MID = ?");
}

// WHERE 1 = 0 returns no rows but still gives the column list. The table name is part of the text,
// not bound.
QString emptyRowsStatement(const QString& table) {
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0");
}

QString counterRowStatement() {
    return QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?");
}

// OUTPUT DELETED gives the value before the update and RETURNING gives the one after, hence the
// minus one. A counter at 41 becomes 42 and returns 41 on both engines; a NULL counter becomes 1
// and returns 0.
QString takeCounterStatement(RecordEngine engine) {
    if (engine == RecordEngine::SqlServer)
        return QStringLiteral("UPDATE SAYACLAR SET SIRANO = ISNULL(SIRANO, 0) + 1 "
                              "OUTPUT ISNULL(DELETED.SIRANO, 0) WHERE TABLENAME = ?");
    return QStringLiteral("UPDATE SAYACLAR SET SIRANO = COALESCE(SIRANO, 0) + 1 "
                          "WHERE TABLENAME = ? RETURNING SIRANO - 1");
}

QString columnSizeStatement() {
    // PostgreSQL keeps unquoted names in small letters, SQL Server as created.
    return QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS "
                          "WHERE UPPER(TABLE_NAME) = ? AND UPPER(COLUMN_NAME) = ?");
}

QStringList widenStatements(RecordEngine engine) {
    // PostgreSQL needs TYPE before the new type, while SQL Server takes the type directly.
    if (engine == RecordEngine::PostgreSql)
        return {QStringLiteral("ALTER TABLE MISAFIR ALTER COLUMN KIMLIKON TYPE VARCHAR(250)"),
                QStringLiteral("ALTER TABLE MISAFIR ALTER COLUMN KIMLIKARKA TYPE VARCHAR(250)")};
    return {QStringLiteral("ALTER TABLE MISAFIR ALTER COLUMN KIMLIKON NVARCHAR(250)"),
            QStringLiteral("ALTER TABLE MISAFIR ALTER COLUMN KIMLIKARKA NVARCHAR(250)")};
}

QString insertProfileStatement(const QStringList& columns) {
    // There is one mark more than the columns, for MID. Columns A and B give "(MID, A, B) VALUES
    // (?, ?, ?)", and no columns give "(MID) VALUES (?)". Names are used as given.
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    return QStringLiteral("INSERT INTO MISAFIR (MID") +
           (columns.isEmpty() ? QString()
                              : QStringLiteral(", ") + columns.join(QStringLiteral(", "))) +
           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
}

QString updateProfileStatement(const QStringList& columns) {
    // An empty list gives an empty SET, so writeProfile calls this only with at least one column.
    QStringList sets;
    for (const QString& column : columns)
        sets << column + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE MISAFIR SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE MID = ?");
}

QString updatePersonStatement() {
    return QStringLiteral("UPDATE REZKISI SET MID = ?, AD = ?, SOYAD = ? WHERE REZKISIID = ?");
}

QString personsStatement() {
    // In the order of the persons' keys, as SQL Server returns them from its
    // clustered key; PostgreSQL would otherwise move an updated row to the end.
    return QStringLiteral("SELECT AD, SOYAD FROM REZKISI WHERE KNO = ? ORDER BY REZKISIID");
}

QString namesTextStatement() {
    return QStringLiteral("UPDATE RES SET MADI1 = ? WHERE KNO = ?");
}

QString programDateStatement() {
    return QStringLiteral("SELECT TARIH FROM PTARIH");
}

QString checkInStatement() {
    return QStringLiteral("UPDATE RES SET DURUM = ? WHERE KNO = ? AND DURUM = ? "
                          "AND ODANO IS NOT NULL AND ODANO <> ''");
}

} // namespace HotelSql

} // namespace zenotra
