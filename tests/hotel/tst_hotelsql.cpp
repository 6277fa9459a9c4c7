/*
 * Checks the SQL text and bind values that HotelSql builds, the column list that ProfileTransfer
 * derives from an identity record, the guest-name text of HotelDatabase, and that the example
 * schema files declare every column the transfer uses. Most cases are data-driven: each _data slot
 * fills rows and its twin fetches them and compares the result with an expected string or map. The
 * schema check parses the CREATE TABLE blocks of both example files, requires them to declare the
 * same tables and columns, and then looks up each table and column that usedColumns reports.
 */
#include "hotel/HotelDatabase.h"
#include "hotel/HotelSql.h"
#include "hotel/ProfileTransfer.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace zenotra;

class TestHotelSql : public QObject {
    Q_OBJECT
private slots:
    void likePrefix_data();
    void likePrefix();
    void sqlServerStatements_data();
    void sqlServerStatements();
    void listBindsEveryValue();
    void profileColumns_data();
    void profileColumns();
    void namesText_data();
    void namesText();
    void exampleSchemasNameTheUsedColumns();
};

namespace {

// The tables of a schema file and their columns (names in capitals), as its
// CREATE TABLE statements declare them.
QMap<QString, QSet<QString>> declaredTables(const QString& sql) {
    // The lazy body stops at the first newline followed by ");", so a statement ends only where
    // its closing sits at the start of a line, not at a ");" inside a column line.
    static const QRegularExpression create(QStringLiteral("CREATE TABLE (\\w+) \\((.*?)\\n\\);"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QMap<QString, QSet<QString>> tables;
    for (auto it = create.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // operator[] creates the entry, so a table whose body yields no columns still appears, and
        // a repeated table name merges its columns into one set.
        QSet<QString>& columns = tables[m.captured(1).toUpper()];
        for (const QString& line : m.captured(2).split(u'\n', Qt::SkipEmptyParts)) {
            // The first space-separated word of each line counts as the column, so "  ad
            // NVARCHAR(50)," gives "ad", stored as "AD"; any other line, such as a constraint,
            // adds its first word too.
            const QString column = line.trimmed().section(u' ', 0, 0);
            if (!column.isEmpty())
                columns << column.toUpper();
        }
    }
    return tables;
}

QString exampleFile(const char* name) {
    // ZENOTRA_EXAMPLES_DIR is joined to "/" as adjacent string literals; a file that cannot be
    // opened yields an empty string, which declares no tables.
    QFile file(QStringLiteral(ZENOTRA_EXAMPLES_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void TestHotelSql::likePrefix_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("plain") << "Ah"
                           << "Ah%";
    QTest::newRow("apostrophe") << "O'Brien"
                                << "O'Brien%";
    // Each LIKE wildcard in the text gets a "!" before it and one "%" is appended for the prefix
    // match, so "50%" becomes "50!%%".
    QTest::newRow("percent") << "50%"
                             << "50!%%";
    QTest::newRow("underscore") << "a_b"
                                << "a!_b%";
    // SQL Server reads "[" as the start of a character class in LIKE, so it is escaped as well;
    // "]" is left as it is.
    QTest::newRow("bracket of SQL Server") << "[A]"
                                           << "![A]%";
    // The escape character itself is doubled, or the trailing "!" of "Hey!" would escape the
    // appended "%".
    QTest::newRow("escape character") << "Hey!"
                                      << "Hey!!%";
}

void TestHotelSql::likePrefix() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QCOMPARE(HotelSql::likePrefix(text), pattern);
}

void TestHotelSql::sqlServerStatements_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    // Every filter is set so that all five conditions appear, in their fixed order; the values go
    // into binds, which this row does not check.
    GuestListFilter filter;
    filter.arrival = QDate(2026, 5, 1);
    filter.room = QStringLiteral("1");
    filter.name = QStringLiteral("A");
    filter.surname = QStringLiteral("B");
    filter.status = QStringLiteral("R");
    QVariantList binds;
    QTest::newRow("list with every filter")
        << HotelSql::listStatement(RecordEngine::SqlServer, filter, binds)
        << "SELECT RES.ODANO, REZKISI.AD, REZKISI.SOYAD, REZKISI.SIRA, RES.KNO, RES.DURUM, "
           "RES.CITARIHI, RES.COUTTARIHI, REZKISI.REZKISIID, REZKISI.MID FROM REZKISI INNER "
           "JOIN RES ON REZKISI.KNO = RES.KNO WHERE RES.CITARIHI = ? AND RES.ODANO LIKE ? "
           "ESCAPE '!' AND REZKISI.AD LIKE ? ESCAPE '!' AND REZKISI.SOYAD LIKE ? ESCAPE '!' AND "
           "RES.DURUM = ? ORDER BY RES.ODANO, REZKISI.AD, REZKISI.SOYAD";
    // One UPDATE whose OUTPUT returns the value from before the increment both reads and advances
    // the counter with no separate SELECT; a NULL counter reads as 0 and is stored as 1.
    QTest::newRow("counter read and advanced at once")
        << HotelSql::takeCounterStatement(RecordEngine::SqlServer)
        << "UPDATE SAYACLAR SET SIRANO = ISNULL(SIRANO, 0) + 1 OUTPUT ISNULL(DELETED.SIRANO, 0) "
           "WHERE TABLENAME = ?";
    // The statement list is joined with newlines so that it compares as one string.
    QTest::newRow("widening") << HotelSql::widenStatements(RecordEngine::SqlServer).join(u'\n')
                              << "ALTER TABLE MISAFIR ALTER COLUMN KIMLIKON NVARCHAR(250)\n"
                                 "ALTER TABLE MISAFIR ALTER COLUMN KIMLIKARKA NVARCHAR(250)";
    QTest::newRow("check-in")
        << HotelSql::checkInStatement()
        << "UPDATE RES SET DURUM = ? WHERE KNO = ? AND DURUM = ? AND ODANO IS NOT NULL AND "
           "ODANO <> ''";
    // MID comes first, both as a column and as a placeholder, ahead of the given columns.
    QTest::newRow("new profile") << HotelSql::insertProfileStatement({"AD", "SOYAD"})
                                 << "INSERT INTO MISAFIR (MID, AD, SOYAD) VALUES (?, ?, ?)";
    // MID moves into the WHERE clause, so its bind comes after those of the SET columns.
    QTest::newRow("profile update") << HotelSql::updateProfileStatement({"AD", "SOYAD"})
                                    << "UPDATE MISAFIR SET AD = ?, SOYAD = ? WHERE MID = ?";
}

void TestHotelSql::sqlServerStatements() {
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(statement, expected);
}

void TestHotelSql::listBindsEveryValue() {
    GuestListFilter filter;
    filter.arrival = QDate(2026, 5, 1);
    filter.name = QStringLiteral("O'B");
    QVariantList binds;
    // With PostgreSQL the conditions use ILIKE, which is what the check for ODANO below looks for.
    const QString sql = HotelSql::listStatement(RecordEngine::PostgreSql, filter, binds);
    // The apostrophe may reach the database only as a bound value, never inside the statement
    // text.
    QVERIFY(!sql.contains(QStringLiteral("O'B")));
    QVERIFY(!sql.contains(QStringLiteral("ODANO ILIKE"))); // empty boxes add nothing
    QVERIFY(!sql.contains(QStringLiteral("DURUM =")));
    // Binds follow the placeholder order: the arrival date as a QDateTime at midnight, then the
    // name as its escaped prefix pattern.
    QCOMPARE(binds,
             (QVariantList{QDateTime(QDate(2026, 5, 1), QTime(0, 0)), QStringLiteral("O'B%")}));
}

void TestHotelSql::profileColumns_data() {
    QTest::addColumn<QVariantMap>("identity");
    QTest::addColumn<QVariantMap>("existing");
    QTest::addColumn<bool>("fillAddress");
    QTest::addColumn<QVariantMap>("expected");
    const QVariantMap card{
        {"SERINO", "A12B34567"}, {"ADRES", ""},
        {"NKO_IL", "İZMİR"},     {"NKO_ILCE", "KONAK"},
        {"PASS_CINSIYET", "F"},  {"DOGUMTARIHI", QDateTime(QDate(1980, 2, 1), QTime(0, 0))}};
    // ADRES is empty, so with fillAddress the province and district fill ADRES1 and ADRES2; SERINO
    // becomes KIMLIKNO and PASS_CINSIYET F is stored as K.
    QTest::newRow("identity card: serial, province into the empty address, F as K")
        << card << QVariantMap() << true
        << QVariantMap{{"KIMLIKNO", "A12B34567"},
                       {"ADRES1", "İZMİR"},
                       {"ADRES2", "KONAK"},
                       {"CINSIYETI", "K"},
                       {"DOGUMTARIHI", QDateTime(QDate(1980, 2, 1), QTime(0, 0))}};
    QVariantMap passport{{"SERINO", "X"},     {"PASS_NO", "U1234567"}, {"ADRES", "Bahçe Sk. 3"},
                         {"NKO_IL", "İZMİR"}, {"NKO_ILCE", "KONAK"},   {"PASS_CINSIYET", "M"}};
    // PASS_NO is taken over SERINO for KIMLIKNO; ADRES2 is already stored, so it is not written,
    // and a record without DOGUMTARIHI writes no such column.
    QTest::newRow("passport: its number, the address kept, a stored district not written, M as E")
        << passport << QVariantMap{{"ADRES2", "Alsancak"}} << true
        << QVariantMap{{"KIMLIKNO", "U1234567"},
                       {"ADRES1", "Bahçe Sk. 3"},
                       {"ADRES2", QVariant()},
                       {"CINSIYETI", "E"},
                       {"DOGUMTARIHI", QVariant()}};
    // QVariant(): the column is not written at all.
    QTest::newRow("existing profile: no empty value overwrites a stored one")
        << card << QVariantMap{{"TEL1", "0232 444 55 66"}, {"ADRES1", "Kordon 5"}, {"AD", "ESKİ"}}
        << true
        << QVariantMap{{"TEL1", QVariant()}, {"EMAIL", QVariant()}, {"ADRES1", QVariant()},
                       {"AD", QVariant()},   {"ADRES2", "KONAK"},   {"KIMLIKNO", "A12B34567"},
                       {"CINSIYETI", "K"}};
    // With nothing stored, TEL1, EMAIL, AD and ADRES1 are still written, as empty strings rather
    // than left out.
    QTest::newRow("new profile: every column, empty ones too")
        << card << QVariantMap() << false
        << QVariantMap{{"TEL1", ""}, {"EMAIL", ""}, {"AD", ""}, {"ADRES1", ""}};
    // X has no mapping and passes through unchanged; with ADRES empty and fillAddress off, ADRES1
    // is written empty and ADRES2 not at all.
    passport.insert("PASS_CINSIYET", "X");
    passport.insert("ADRES", "");
    QTest::newRow("option off, other sex as it is")
        << passport << QVariantMap() << false
        << QVariantMap{{"ADRES1", ""}, {"ADRES2", QVariant()}, {"CINSIYETI", "X"}};
}

void TestHotelSql::profileColumns() {
    QFETCH(QVariantMap, identity);
    QFETCH(QVariantMap, existing);
    QFETCH(bool, fillAddress);
    QFETCH(QVariantMap, expected);
    ProfileTransfer::Options options;
    options.fillAddress = fillAddress;
    const auto columns = ProfileTransfer::profileColumns(identity, existing, options);
    QVariantMap written;
    // columns is an ordered list of (column, value) pairs; a column that appears twice fails with
    // its name.
    for (const auto& [column, value] : columns) {
        QVERIFY2(!written.contains(column), qPrintable(column));
        written.insert(column, value);
    }
    // When KIMLIKON is written it must lead the list, while CINSIYETI must close it in every case.
    if (written.contains("KIMLIKON"))
        QCOMPARE(columns.first().first, QStringLiteral("KIMLIKON"));
    QCOMPARE(columns.last().first, QStringLiteral("CINSIYETI"));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // An invalid QVariant in expected means the column must be absent; a valid one must be
        // present with an equal value and the same nullness, so an empty string and a null one
        // differ.
        QVERIFY2(written.contains(it.key()) == it.value().isValid(), qPrintable(it.key()));
        QCOMPARE(written.value(it.key()), it.value());
        QCOMPARE(written.value(it.key()).isNull(), it.value().isNull());
    }
}

void TestHotelSql::namesText_data() {
    QTest::addColumn<bool>("surnameFirst");
    QTest::addColumn<QString>("expected");
    // Guests are joined with " / ", and the two parts of a name with one space.
    QTest::newRow("surname first") << true << "YILMAZ AYŞE / YILMAZ ALİ";
    QTest::newRow("name first") << false << "AYŞE YILMAZ / ALİ YILMAZ";
}

void TestHotelSql::namesText() {
    QFETCH(bool, surnameFirst);
    QFETCH(QString, expected);
    QCOMPARE(HotelDatabase::namesText({{"AYŞE", "YILMAZ"}, {"ALİ", "YILMAZ"}}, surnameFirst),
             expected);
    // An empty guest list gives a null QString.
    QCOMPARE(HotelDatabase::namesText({}, surnameFirst), QString());
}

void TestHotelSql::exampleSchemasNameTheUsedColumns() {
    // No SQL Server here: its schema is held to the PostgreSQL one, which
    // tst_hoteldatabase loads and transfers into.
    const QString postgres = exampleFile("otel-postgresql.sql");
    const QString sqlServer = exampleFile("otel-sqlserver.sql");
    const QMap<QString, QSet<QString>> tables = declaredTables(postgres);
    // Both files must declare exactly the same tables and columns, compared in capitals.
    QCOMPARE(declaredTables(sqlServer), tables);
    // Each table and column that ProfileTransfer touches under default options must be declared; a
    // failure names it as table.column.
    for (const auto& [table, columns] : ProfileTransfer::usedColumns(ProfileTransfer::Options())) {
        QVERIFY2(tables.contains(table), qPrintable(table));
        for (const QString& column : columns)
            QVERIFY2(tables.value(table).contains(column), qPrintable(table + u'.' + column));
    }
    // The counter row of new profiles and the business date.
    for (const QString& sql : {postgres, sqlServer}) {
        // Both schema files must seed the counter row that new profiles take their numbers from,
        // and a PTARIH row.
        QVERIFY(sql.contains("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('MISAFIR', 1);"));
        QVERIFY(sql.contains("INSERT INTO PTARIH (TARIH) VALUES ("));
    }
}

QTEST_GUILESS_MAIN(TestHotelSql)
#include "tst_hotelsql.moc"
