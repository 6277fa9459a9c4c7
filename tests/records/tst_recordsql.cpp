/*
 * Checks how RecordConnection::parse turns a connection string into an engine, a Qt driver and
 * connection fields, and which strings it refuses with an EException. It also checks how
 * RecordSchema maps panel box names to KIMLIK columns and the exact SQL texts RecordSql builds for
 * each engine. Each `_data` slot fills a table whose columns the matching test slot reads back by
 * name with QFETCH. The last slot uses a RecordTestEnv to store a protected connection string and
 * checks the password the record database actually connects with.
 */
#include "RecordTestEnv.h"

#include "records/RecordConnection.h"
#include "records/RecordSchema.h"
#include "records/RecordSql.h"
#include "workspace/EException.h"

#include <QTest>

using namespace zenotra;

// Connection strings choosing the engine, the box-to-column rule and the
// statement texts of each engine (SQL Server's are checked as text only).
class TestRecordSql : public QObject {
    Q_OBJECT
private slots:
    void connectionChoosesEngine_data();
    void connectionChoosesEngine();
    void jetAndUnknownStringsAreRefused_data();
    void jetAndUnknownStringsAreRefused();
    void boxToColumn_data();
    void boxToColumn();
    void listQueryParts_data();
    void listQueryParts();
    void sqlServerStatements();
    void typeTablePerEngine_data();
    void typeTablePerEngine();
    void protectedPasswordIsRevealedForConnecting();
};

// Each row pairs an input string with the fields parse is expected to produce. An empty host, user
// or password and a port of -1 mark fields the row expects to stay empty: file engines have none,
// and SQL Server carries its credentials inside the rebuilt ODBC string.
void TestRecordSql::connectionChoosesEngine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // The engine column is declared as int, so the enum values are cast here and cast back when
    // compared.
    const int sqlite = int(RecordEngine::Sqlite);
    const int pg = int(RecordEngine::PostgreSql);
    const int mssql = int(RecordEngine::SqlServer);
    QTest::newRow("default") << "Driver=QSQLITE;Data Source=/opt/z/db/MIRAVKIMLIK.sqlite" << sqlite
                             << "QSQLITE"
                             << "/opt/z/db/MIRAVKIMLIK.sqlite"
                             << "" << -1 << ""
                             << "";
    // A relative Data Source is resolved against the program folder passed to parse, so
    // "db/k.sqlite" with "/prog/" becomes "/prog/db/k.sqlite". Provider=SQLite selects the same
    // QSQLITE driver as Driver=QSQLITE.
    QTest::newRow("relative sqlite")
        << "Provider=SQLite;Data Source=db/k.sqlite" << sqlite << "QSQLITE"
        << "/prog/db/k.sqlite"
        << "" << -1 << ""
        << "";
    // With neither a Driver nor a Provider key, a lone Data Source is taken as an SQLite file.
    QTest::newRow("no driver, a file") << "Data Source=/x/k.db" << sqlite << "QSQLITE"
                                       << "/x/k.db"
                                       << "" << -1 << ""
                                       << "";
    // The quoted password holds the separator, so "gi;zli" must survive whole rather than being
    // split at the semicolon. Port=5433 is read as the integer port.
    QTest::newRow("qpsql")
        << "Driver=QPSQL;Host=db.otel;Port=5433;Database=kimlik;User ID=resepsiyon;"
           "Password=\"gi;zli\""
        << pg << "QPSQL"
        << "kimlik"
        << "db.otel" << 5433 << "resepsiyon"
        << "gi;zli";
    QTest::newRow("npgsql style") << "Provider=PostgreSQL;Server=10.0.0.5:5432;Initial Catalog=k;"
                                     "UID=u;PWD=p"
                                  << pg << "QPSQL"
                                  << "k"
                                  << "10.0.0.5" << 5432 << "u"
                                  << "p";
    // An OLE DB provider for SQL Server maps to QODBC, and the database name is a FreeTDS ODBC
    // string rebuilt from the parts. TDS_Version and ClientCharset are appended, and Persist
    // Security Info is not carried over.
    QTest::newRow("sqloledb") << "Provider=SQLOLEDB.1;Password=s3;Persist Security Info=True;"
                                 "User ID=sa;Initial Catalog=OTEL;Data Source=SRV\\SQLEXPRESS"
                              << mssql << "QODBC"
                              << "DRIVER={FreeTDS};SERVER=SRV\\SQLEXPRESS;DATABASE=OTEL;UID=sa;"
                                 "PWD=s3;TDS_Version=7.4;ClientCharset=UTF-8"
                              << "" << -1 << ""
                              << "";
    // Lower-case keys and provider still match. "srv,1433" is split into SERVER=srv and PORT=1433,
    // and since the input has no UID or PWD, none appear in the output.
    QTest::newRow("lower-case provider")
        << "provider=sqlncli11;server=srv,1433;database=d" << mssql << "QODBC"
        << "DRIVER={FreeTDS};SERVER=srv;PORT=1433;DATABASE=d;"
           "TDS_Version=7.4;ClientCharset=UTF-8"
        << "" << -1 << ""
        << "";
    // A braced ODBC value such as {a;b} is passed through with its braces, keeping its semicolon
    // inside the value.
    QTest::newRow("freetds, braced password")
        << "Driver={FreeTDS};Server=srv;Database=d;UID=u;PWD={a;b}" << mssql << "QODBC"
        << "DRIVER={FreeTDS};SERVER=srv;DATABASE=d;UID=u;PWD={a;b};TDS_Version=7.4;"
           "ClientCharset=UTF-8"
        << "" << -1 << ""
        << "";
}

void TestRecordSql::connectionChoosesEngine() {
    QFETCH(QString, text);
    QFETCH(int, engine);
    QFETCH(QString, driver);
    QFETCH(QString, database);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    // "/prog/" is the folder that relative Data Source paths are resolved against.
    const RecordConnection c = RecordConnection::parse(text, QStringLiteral("/prog/"));
    QCOMPARE(int(c.engine), engine);
    // serverMode() must be true for every engine except SQLite.
    QCOMPARE(c.serverMode(), engine != int(RecordEngine::Sqlite));
    QCOMPARE(c.qtDriver, driver);
    QCOMPARE(c.databaseName, database);
    QCOMPARE(c.hostName, host);
    QCOMPARE(c.port, port);
    QCOMPARE(c.userName, user);
    QCOMPARE(c.password, password);
    // The describe() text must never contain the password. The check is skipped for rows where no
    // password is expected.
    QVERIFY(password.isEmpty() || !c.describe().contains(password));
}

// Each row is a string that parse must reject, paired with a fragment that the EException message
// must contain.
void TestRecordSql::jetAndUnknownStringsAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // For Jet, the message is expected to name the Data Source path.
    QTest::newRow("windows default")
        << "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=C:\\Zenotra\\db\\"
           "MIRAVKIMLIK.MDB;Mode=Share Deny None;Extended Properties=\"\";Jet OLEDB:Engine Type=5"
        << "Access (Jet) veritabanını gösteriyor: C:\\Zenotra\\db\\MIRAVKIMLIK.MDB";
    QTest::newRow("lower-case jet") << "provider=microsoft.jet.oledb.4.0;data source=d:\\k.mdb"
                                    << "Access (Jet)";
    // A .MDB file is refused as Jet even when the driver named is QSQLITE.
    QTest::newRow("mdb under sqlite") << "Driver=QSQLITE;Data Source=/x/K.MDB"
                                      << "Access (Jet)";
    // An unrecognised driver is refused, and its name appears in the message.
    QTest::newRow("unknown") << "Driver=QMYSQL;Database=x"
                             << "tanınmıyor: QMYSQL";
    QTest::newRow("empty") << ""
                           << "boş ya da eksik";
}

// parse must throw. If it returns instead, QFAIL ends the test, and QVERIFY2 prints the actual
// message when the expected fragment is missing.
void TestRecordSql::jetAndUnknownStringsAreRefused() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        RecordConnection::parse(text, QStringLiteral("/prog/"));
        QFAIL("accepted");
    } catch (const EException& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

// The EDIT_ prefix is removed regardless of letter case ("Edit_ODANO" gives ODANO), and some boxes
// map to a differently named column (EDIT_TELEFON gives TEL). An empty result means the box has no
// column, as for a zone line, ERef or EDIT_NULL.
void TestRecordSql::boxToColumn_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::newRow("plain") << "EDIT_TCNO"
                           << "TCNO";
    QTest::newRow("two parts") << "EDIT_PASS_UYRUK"
                               << "PASS_UYRUK";
    QTest::newRow("second try") << "EDIT_C_VERILISTARIHI"
                                << "C_VERILISTARIHI";
    QTest::newRow("mixed case") << "Edit_ODANO"
                                << "ODANO";
    QTest::newRow("telephone") << "EDIT_TELEFON"
                               << "TEL";
    QTest::newRow("record number") << "EDIT_KIMLIKID"
                                   << "KIMLIKID";
    QTest::newRow("zone line") << "EDIT_PASS_LINE1"
                               << "";
    QTest::newRow("reference") << "ERef"
                               << "";
    QTest::newRow("null box") << "EDIT_NULL"
                              << "";
}

void TestRecordSql::boxToColumn() {
    QFETCH(QString, box);
    QFETCH(QString, column);
    QCOMPARE(RecordSchema::columnForBox(box), column);
}

// Each row gives an engine, the show-deleted and only-to-transfer toggles, and the full query
// text. Spacing matters because the comparison is plain string equality.
void TestRecordSql::listQueryParts_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("silinenler");
    QTest::addColumn<bool>("aktarilacaklar");
    QTest::addColumn<QString>("query");
    const int sqlite = int(RecordEngine::Sqlite);
    const int pg = int(RecordEngine::PostgreSql);
    const int mssql = int(RecordEngine::SqlServer);
    // On SQLite, deleted rows are hidden with SILINDI=False and the transfer filter adds
    // AKTARILDI=0. Showing deleted rows drops the SILINDI clause entirely.
    QTest::newRow("embedded default")
        << sqlite << false << false << "SELECT * FROM KIMLIK WHERE 1=1  AND (SILINDI=False) ";
    QTest::newRow("embedded both") << sqlite << false << true
                                   << "SELECT * FROM KIMLIK WHERE 1=1  AND (SILINDI=False)  AND "
                                      "AKTARILDI=0  ";
    QTest::newRow("embedded deleted shown")
        << sqlite << true << false << "SELECT * FROM KIMLIK WHERE 1=1 ";
    // SQL Server wraps each flag in ISNULL(...,0) and PostgreSQL uses COALESCE (with FALSE for the
    // boolean SILINDI), so a NULL flag counts as not deleted and not transferred.
    QTest::newRow("sql server default")
        << mssql << false << false << "SELECT * FROM KIMLIK WHERE 1=1  AND (ISNULL(SILINDI,0)=0)";
    QTest::newRow("sql server both") << mssql << false << true
                                     << "SELECT * FROM KIMLIK WHERE 1=1  AND (ISNULL(SILINDI,0)=0) "
                                        "AND ISNULL(AKTARILDI,0)=0  ";
    QTest::newRow("postgresql both") << pg << false << true
                                     << "SELECT * FROM KIMLIK WHERE 1=1  AND "
                                        "(COALESCE(SILINDI,FALSE)=FALSE) AND "
                                        "COALESCE(AKTARILDI,0)=0  ";
}

void TestRecordSql::listQueryParts() {
    QFETCH(int, engine);
    QFETCH(bool, silinenler);
    QFETCH(bool, aktarilacaklar);
    QFETCH(QString, query);
    QCOMPARE(RecordSql::listQuery(RecordEngine(engine), silinenler, aktarilacaklar), query);
}

// Only the statement texts are compared here; no SQL Server is started.
void TestRecordSql::sqlServerStatements() {
    const RecordEngine s = RecordEngine::SqlServer;
    // The upgrade turns AKTARILDI into INT on SQL Server, while SQLite has no upgrade statement
    // and gets an empty string.
    QCOMPARE(RecordSql::upgradeStatement(s),
             QStringLiteral("ALTER TABLE KIMLIK ALTER COLUMN AKTARILDI INT "));
    QCOMPARE(RecordSql::upgradeStatement(RecordEngine::Sqlite), QString());
    // The table name is bracketed and the column name is not; SQLite gets the same form with its
    // own type text.
    QCOMPARE(RecordSql::addColumnStatement(s, "KIMLIK", "TEL", "NVarChar (50)"),
             QStringLiteral("ALTER TABLE [KIMLIK] ADD TEL NVarChar (50)"));
    QCOMPARE(RecordSql::addColumnStatement(RecordEngine::Sqlite, "KIMLIK", "TEL", "Text (50)"),
             QStringLiteral("ALTER TABLE [KIMLIK] ADD TEL Text (50)"));
    // WHERE 1=0 returns no rows, only the column set of the table.
    QCOMPARE(RecordSql::probeStatement("KIMLIK"), QStringLiteral("SELECT * FROM KIMLIK WHERE 1=0"));
    // On SQL Server, the new KIMLIKID comes back from the INSERT itself through OUTPUT INSERTED.
    QCOMPARE(
        RecordSql::insertStatement(s, {"ADI", "SOYADI"}),
        QStringLiteral("INSERT INTO KIMLIK (ADI, SOYADI) OUTPUT INSERTED.KIMLIKID VALUES (?, ?)"));
    // The values are bound in the order the columns are listed, with KIMLIKID as the last
    // placeholder.
    QCOMPARE(RecordSql::updateStatement({"ADI", "TEL"}),
             QStringLiteral("UPDATE KIMLIK SET ADI = ?, TEL = ? WHERE KIMLIKID = ?"));
    // The where part and the extra condition are joined as given, then ordered by KIMLIKID. The
    // last two numbers become FETCH NEXT 200 and OFFSET 0.
    QCOMPARE(RecordSql::pageStatement(s, "WHERE 1=1 ", " AND KIMLIKID > ?", false, 200, 0),
             QStringLiteral("SELECT * FROM KIMLIK WHERE 1=1  AND KIMLIKID > ? ORDER BY KIMLIKID "
                            "OFFSET 0 ROWS FETCH NEXT 200 ROWS ONLY"));
    QCOMPARE(RecordSql::firstRowsById(s, 500),
             QStringLiteral(" ORDER BY KIMLIKID OFFSET 0 ROWS FETCH NEXT 500 ROWS ONLY"));
    // QODBC maps back to the SqlServer engine.
    QCOMPARE(engineOfQtDriver(QStringLiteral("QODBC")), s);
    // Only the start and end of the CREATE statement are pinned down. SURUM is NOT NULL DEFAULT 0,
    // so rows inserted without a stamp hold 0.
    const QString create = RecordSql::createTableStatement(s);
    QVERIFY(create.startsWith(
        QStringLiteral("CREATE TABLE KIMLIK (KIMLIKID INT IDENTITY(1,1) PRIMARY KEY, BELGETIPI "
                       "NVarChar (30), SERI NVarChar (15), ")));
    QVERIFY(create.endsWith(QStringLiteral("SILINDI BIT, PASS_NATIONALID NVarChar (50), PASS_IDNO "
                                           "NVarChar (50), AKTARILDI INTEGER, SURUM INTEGER NOT "
                                           "NULL DEFAULT 0)")));
    // The change stamp in words SQL Server takes: the check and the new
    // stamp in one statement, the index added only once.
    QCOMPARE(RecordSql::versionedUpdateStatement({"ADI"}),
             QStringLiteral("UPDATE KIMLIK SET ADI = ?, SURUM = (SELECT COALESCE(MAX(SURUM), 0) + "
                            "1 FROM KIMLIK) WHERE KIMLIKID = ? AND COALESCE(SURUM, 0) = ?"));
    // The sys.indexes guard makes a second run create nothing.
    QCOMPARE(RecordSql::versionIndexStatement(s),
             QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = "
                            "'KIMLIK_SURUM') CREATE INDEX KIMLIK_SURUM ON KIMLIK (SURUM)"));
    // One row returns the row count, the highest id and the highest stamp together.
    QCOMPARE(RecordSql::changeCheckStatement(s),
             QStringLiteral("SELECT COUNT(*), MAX(KIMLIKID), MAX(SURUM) FROM KIMLIK"));
    // SQL Server has no change-notice statements.
    QVERIFY(RecordSql::changeNoticeStatements(s).isEmpty());
    // The CREATE statement holds no bind placeholders.
    QVERIFY(!create.contains(u'?'));
}

// Each row gives a KIMLIK column with its expected type on SQL Server, SQLite and PostgreSQL.
// KIMLIKID gets no type here because the CREATE statement declares it with IDENTITY and PRIMARY
// KEY.
void TestRecordSql::typeTablePerEngine_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("sqlServer");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgresql");
    QTest::newRow("text") << "TEL"
                          << "NVarChar (50)"
                          << "Text (50)"
                          << "VARCHAR(50)";
    // Names and addresses get room for real names where we create the table.
    QTest::newRow("name") << "SOYADI"
                          << "NVarChar (25)"
                          << "Text (100)"
                          << "VARCHAR(100)";
    QTest::newRow("address") << "ADRES"
                             << "NVarChar (200)"
                             << "Text (500)"
                             << "VARCHAR(500)";
    QTest::newRow("auto-increment") << "KIMLIKID"
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("integer") << "AKTARILDI"
                             << "INTEGER"
                             << "INTEGER"
                             << "INTEGER";
    QTest::newRow("date-time") << "TARIH"
                               << "DATETIME"
                               << "DATETIME"
                               << "TIMESTAMP";
    QTest::newRow("boolean") << "SILINDI"
                             << "BIT"
                             << "BIT"
                             << "BOOLEAN";
}

void TestRecordSql::typeTablePerEngine() {
    QFETCH(QString, column);
    QFETCH(QString, sqlServer);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgresql);
    // find returns null for an unknown column, and QVERIFY stops the test before that pointer is
    // dereferenced.
    const RecordColumn* c = RecordSchema::find(column);
    QVERIFY(c);
    QCOMPARE(RecordSql::columnType(RecordEngine::SqlServer, *c), sqlServer);
    QCOMPARE(RecordSql::columnType(RecordEngine::Sqlite, *c), sqlite);
    QCOMPARE(RecordSql::columnType(RecordEngine::PostgreSql, *c), postgresql);
}

// The protected form of the string is what is stored and what connectionString() returns. Only
// connectionInForce() holds the plain password used to connect.
void TestRecordSql::protectedPasswordIsRevealedForConnecting() {
    RecordTestEnv env;
    const QString stored = env.secrets.protectConnectionString(
        QStringLiteral("Driver=QPSQL;Host=db;Database=k;User ID=u;Password=s3cret"));
    QVERIFY(!stored.contains("s3cret"));
    env.store.write(Keys::RecordConnectionString.sectionName(),
                    Keys::RecordConnectionString.keyName(), stored);
    QCOMPARE(env.recordDatabase->connectionString(), stored);
    QCOMPARE(env.recordDatabase->connectionInForce().password, QStringLiteral("s3cret"));
}

QTEST_GUILESS_MAIN(TestRecordSql)
#include "tst_recordsql.moc"
