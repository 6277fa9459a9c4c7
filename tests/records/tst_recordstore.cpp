/*
 * Runs record-store tests against a real SQLite file and a real PostgreSQL server. A global
 * "engine" data column makes every slot run once per engine. initTestCase starts the PostgreSQL
 * server when its binaries are present and keeps any start error, and cleanupTestCase stops it.
 * Each test begins with REQUIRE_ENGINE, which skips or fails PostgreSQL rows as needed, and then
 * builds a fresh environment with makeEnv. Tests drive RecordBinding (save, show, clear, delete or
 * restore) through the FieldPanel boxes and check the results in RecordListModel and with direct
 * SQL on the same database through env->sql.
 */
#include "PostgresServer.h"
#include "RecordTestEnv.h"

#include "records/RecordSchema.h"
#include "records/RecordSql.h"
#include "settings/DataModule.h"
#include "workspace/EException.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace zenotra;

// The record store against a real SQLite file and a real PostgreSQL server:
// every test runs once per engine.
class TestRecordStore : public QObject {
    Q_OBJECT
private slots:
    // Global data: the "engine" column applies to every test slot, so each one runs once for
    // "sqlite" and once for "postgresql".
    void initTestCase_data();
    void initTestCase();
    void cleanupTestCase();

    void insertThenEditByRecordNumber();
    void listMovedStillSavesTheShownRecord();
    void valuesCutConvertedOrKept();
    void longValuesAreNeverCutSilently_data();
    void longValuesAreNeverCutSilently();
    void showRecordFillsPanelAndViews();
    void archiveImagesAreNamedRelativeToTheArchive();
    void deleteAndRestoreAskExactly();
    void togglePartsPerEngine();
    void alterTableAddsDroppedColumn();
    void oneTimeUpgradeFlag();
    void clearPanelStatus();
    void storingFailureAsksAndReports();
    void savingFailureSaysWhatFailed_data();
    void savingFailureSaysWhatFailed();
    void readOnlyFolderIsNamed_data();
    void readOnlyFolderIsNamed();
    void listReadsInPagesOnly();
    void refreshReadsConnectionStringAnew();
    void changeByAnotherDeskIsNeverOverwritten_data();
    void changeByAnotherDeskIsNeverOverwritten();
    void olderTableGainsTheChangeStamp();

private:
    // Builds a fresh RecordTestEnv for the current engine row.
    std::unique_ptr<RecordTestEnv> makeEnv();

    // One PostgreSQL server is shared by all PostgreSQL rows for the whole run.
    PostgresServer m_pg;
    // Empty when the server started or was never tried; otherwise it holds the start error.
    QString m_pgError;
};

void TestRecordStore::initTestCase_data() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

void TestRecordStore::initTestCase() {
    // The server is only started when its binaries exist. Otherwise m_pgError stays empty and
    // REQUIRE_ENGINE skips the PostgreSQL rows.
    if (PostgresServer::available())
        m_pgError = m_pg.start();
}

void TestRecordStore::cleanupTestCase() {
    m_pg.stop();
}

// An SQLite environment gets a fresh database of its own. A PostgreSQL environment shares the
// server, so KIMLIK is dropped first and the table is disconnected so the next use connects anew
// against the emptied database.
std::unique_ptr<RecordTestEnv> TestRecordStore::makeEnv() {
    QFETCH_GLOBAL(QString, engine);
    if (engine == QLatin1String("sqlite"))
        return std::make_unique<RecordTestEnv>();
    auto env = std::make_unique<RecordTestEnv>(m_pg.connectionString());
    env->sql(QStringLiteral("DROP TABLE IF EXISTS KIMLIK"));
    env->table->disconnect();
    return env;
}

// Wrapped in do/while(0) so the macro acts as a single statement. QSKIP and QVERIFY2 return from
// the calling test function itself.
#define REQUIRE_ENGINE()                                                                           \
    do {                                                                                           \
        QFETCH_GLOBAL(QString, engine);                                                            \
        if (engine == QLatin1String("postgresql")) {                                               \
            if (!PostgresServer::available())                                                      \
                QSKIP("PostgreSQL 15 binaries are not installed");                                 \
            QVERIFY2(m_pgError.isEmpty(), qPrintable(m_pgError));                                  \
        }                                                                                          \
    } while (0)

void TestRecordStore::insertThenEditByRecordNumber() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    t.openRecords();
    // On an empty table the list has no current row, so currentRow() is -1.
    QCOMPARE(t.recordList().currentRow(), -1);

    FieldPanel& p = env->panel();
    // The quote, the statement end and the comment marker must come back unchanged and must leave
    // the table in place.
    const QString hostile = QStringLiteral("O'Brien\"); DROP TABLE KIMLIK;--");
    p.setText("EDIT_ADRES", hostile);
    p.setText("EDIT_ADI", "AYŞE");
    p.setText("EDIT_SOYADI", "YILMAZ");
    p.setText("EDIT_DOGUMTARIHI", "01.02.1990");
    p.setText("EDIT_TELEFON", "5551234");
    p.setText("Edit_ODANO", "101");
    // The panel has no KIMLIKID yet, so the save inserts a record, writes the new id into
    // EDIT_KIMLIKID and makes it the list's current row.
    b.SaveRecord();
    const QString id = p.text("EDIT_KIMLIKID");
    QVERIFY(!id.isEmpty());
    QCOMPARE(env->count(), 1);
    QCOMPARE(t.recordList().rowCount(), 1);
    QCOMPARE(t.recordList().currentId(), id.toLongLong());

    // The new-record defaults, and the values as the database holds them.
    RecordListModel& list = t.recordList();
    QCOMPARE(list.currentValue("ADRES").toString(), hostile);
    QCOMPARE(list.currentValue("ADI").toString(), QStringLiteral("AYŞE"));
    QCOMPARE(list.currentValue("TEL").toString(), QStringLiteral("5551234"));
    QCOMPARE(list.currentValue("ODANO").toString(), QStringLiteral("101"));
    // "01.02.1990" is read day first, giving 1 February 1990 at midnight.
    QCOMPARE(list.currentValue("DOGUMTARIHI").toDateTime(), QDateTime(QDate(1990, 2, 1), QTime()));
    // A new record gets KAYITZAMANI set to env->now, TARIH set to its date at midnight and SAAT
    // holding its time.
    QCOMPARE(list.currentValue("KAYITZAMANI").toDateTime(), env->now);
    QCOMPARE(list.currentValue("TARIH").toDateTime(), QDateTime(env->now.date(), QTime()));
    QCOMPARE(list.currentValue("SAAT").toDateTime().time(), env->now.time());
    QCOMPARE(list.currentValue("SILINDI").toBool(), false);
    QCOMPARE(list.currentValue("AKTARILDI").toLongLong(), 0);

    // Saving the same panel again edits that record.
    p.setText("EDIT_SOYADI", "KAYA");
    // The panel now carries an id, so this save updates that record and the count stays at 1.
    b.SaveRecord();
    QCOMPARE(p.text("EDIT_KIMLIKID"), id);
    QCOMPARE(env->count(), 1);
    QCOMPARE(list.currentValue("SOYADI").toString(), QStringLiteral("KAYA"));
    QCOMPARE(env->sql("SELECT SOYADI FROM KIMLIK").toString(), QStringLiteral("KAYA"));

    // Dates are real date-time values in the database, not local text.
    t.RefreshRecordList();
    QCOMPARE(
        env->sql("SELECT COUNT(*) FROM KIMLIK WHERE DOGUMTARIHI < CURRENT_TIMESTAMP").toLongLong(),
        1);
}

void TestRecordStore::listMovedStillSavesTheShownRecord() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    FieldPanel& p = env->panel();
    p.setText("EDIT_ADI", "BIR");
    b.SaveRecord();
    const QString first = p.text("EDIT_KIMLIKID");
    // Clearing the panel empties its id, so the next save inserts a second record.
    b.ClearPanel();
    p.setText("EDIT_ADI", "IKI");
    b.SaveRecord();
    QCOMPARE(t.recordList().rowCount(), 2);

    t.recordList().setCurrentRow(0);
    // Loads the list's current row, row 0, into the panel, including its id.
    b.ShowRecord();
    QCOMPARE(p.text("EDIT_KIMLIKID"), first);
    QCOMPARE(p.text("EDIT_ADI"), QStringLiteral("BIR"));
    // The list moves on (the clerk's arrows, a reload): the panel keeps its record.
    t.recordList().setCurrentRow(1);
    p.setText("EDIT_SOYADI", "YENI");
    b.SaveRecord();
    QCOMPARE(env->count(), 2);
    QCOMPARE(p.text("EDIT_KIMLIKID"), first);
    QCOMPARE(env->sql("SELECT SOYADI FROM KIMLIK WHERE KIMLIKID = " + first).toString(),
             QStringLiteral("YENI"));
    // Only the shown record was updated; the other record's SOYADI is still NULL.
    QCOMPARE(env->sql("SELECT COUNT(*) FROM KIMLIK WHERE SOYADI IS NULL").toLongLong(), 1);
    // The list shows the saved values on the record's own row, not the selected one.
    QCOMPARE(t.recordList().currentRow(), 1);
    QCOMPARE(t.recordList().currentValue("SOYADI").toString(), QString());
    // rowValues gives row 0 in schema column order, so indexOf picks the SOYADI cell.
    QCOMPARE(t.recordList().rowValues(0).at(RecordSchema::indexOf("SOYADI")).toString(),
             QStringLiteral("YENI"));

    // After a reload the save still targets the id held in the panel.
    t.RefreshRecordList();
    p.setText("EDIT_SOYADI", "SON");
    b.SaveRecord();
    QCOMPARE(env->count(), 2);
    QCOMPARE(env->sql("SELECT SOYADI FROM KIMLIK WHERE KIMLIKID = " + first).toString(),
             QStringLiteral("SON"));

    // A record gone from the database: the panel is saved as a new one.
    env->sql("DELETE FROM KIMLIK WHERE KIMLIKID = " + first);
    b.SaveRecord();
    QCOMPARE(env->count(), 2);
    QVERIFY(p.text("EDIT_KIMLIKID") != first);
}

void TestRecordStore::valuesCutConvertedOrKept() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    FieldPanel& p = env->panel();
    // Thirty letters fit because SOYADI has 100 characters of room in the tables created here.
    p.setText("EDIT_SOYADI", QString(30, u'Ş'));
    p.setText("EDIT_MEDENIHALI", "EVLI");
    // An impossible date is stored as NULL rather than refused.
    p.setText("EDIT_DOGUMTARIHI", "31.02.1990"); // no such day
    p.setText("EDIT_TELEFON", "5551234");
    b.SaveRecord();
    RecordListModel& list = t.recordList();
    // Names have room in the tables we create; a one-letter code column keeps
    // the first letter.
    QCOMPARE(list.currentValue("SOYADI").toString(), QString(30, u'Ş'));
    QCOMPARE(list.currentValue("MEDENIHALI").toString(), QStringLiteral("E"));
    QVERIFY(list.currentValue("DOGUMTARIHI").isNull());

    // A shown record saved with an emptied box or a bad date keeps its values.
    p.setText("EDIT_DOGUMTARIHI", "5.3.1980");
    b.SaveRecord();
    QCOMPARE(list.currentValue("DOGUMTARIHI").toDateTime().date(), QDate(1980, 3, 5));
    b.ShowRecord();
    QCOMPARE(p.text("EDIT_DOGUMTARIHI"), QStringLiteral("05.03.1980"));
    // Emptying TEL on a shown record keeps the stored "5551234", and the count of 1 shows the save
    // was an update.
    p.setText("EDIT_TELEFON", "");
    p.setText("EDIT_DOGUMTARIHI", "1980-03-05");
    b.SaveRecord();
    QCOMPARE(env->count(), 1);
    QCOMPARE(env->sql("SELECT TEL FROM KIMLIK").toString(), QStringLiteral("5551234"));
    QCOMPARE(list.currentValue("DOGUMTARIHI").toDateTime().date(), QDate(1980, 3, 5));

    // The short date format follows the date separator setting.
    env->settings.dateSeparator = QStringLiteral("/");
    p.setText("EDIT_DOGUMTARIHI", "07/08/1975");
    b.SaveRecord();
    QCOMPARE(list.currentValue("DOGUMTARIHI").toDateTime().date(), QDate(1975, 8, 7));
    b.ShowRecord();
    QCOMPARE(p.text("EDIT_DOGUMTARIHI"), QStringLiteral("07/08/1975"));
}

void TestRecordStore::longValuesAreNeverCutSilently_data() {
    // When true, the test recreates SOYADI at 25 characters; the other columns give the typed
    // length and the length each engine is expected to store.
    QTest::addColumn<bool>("olderTable"); // SOYADI as the classic 25-character column
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("storedSqlite");
    QTest::addColumn<int>("storedPostgresql");
    QTest::newRow("36-letter surname") << false << 36 << 36 << 36;
    // 130 letters are cut to 100 on both engines.
    QTest::newRow("beyond the room") << false << 130 << 100 << 100;
    // On the 25-character table SQLite keeps all 36 letters, since it does not enforce a declared
    // length, while PostgreSQL's VARCHAR(25) holds 25.
    QTest::newRow("older table keeps its size") << true << 36 << 36 << 25;
}

void TestRecordStore::longValuesAreNeverCutSilently() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    QFETCH(bool, olderTable);
    QFETCH(int, length);
    QFETCH(int, storedSqlite);
    QFETCH(int, storedPostgresql);
    // Picks the expected stored length for this engine's row.
    const int stored = engine == QLatin1String("sqlite") ? storedSqlite : storedPostgresql;
    auto env = makeEnv();
    if (olderTable) {
        env->sql("DROP TABLE KIMLIK");
        // Builds this engine's CREATE statement and swaps SOYADI's (100) size for 25. The pattern
        // allows either "Text (100)" or "VARCHAR(100)".
        QString create = RecordSql::createTableStatement(env->recordDatabase->engine());
        create.replace(QRegularExpression("SOYADI [A-Za-z]+ ?\\(100\\)"),
                       engine == QLatin1String("sqlite") ? "SOYADI Text (25)"
                                                         : "SOYADI VARCHAR(25)");
        // Fails here if the pattern matched nothing, rather than running the rest of the test
        // against the wrong table.
        QVERIFY(create.contains("(25)"));
        env->sql(create);
        // Disconnecting makes the next open read the recreated table.
        env->table->disconnect();
    }
    FieldPanel& p = env->panel();
    const QString surname = QString(length, u'Ş');
    p.setText("EDIT_SOYADI", surname);
    p.setText("EDIT_ADI", "AYSE");
    // SaveRecord returns the warning text, which is empty when nothing had to be cut.
    const QString warning = env->binding->SaveRecord();
    QCOMPARE(env->table->recordList().currentValue("SOYADI").toString(), surname.left(stored));
    // The panel keeps the full text even when the stored value was cut.
    QCOMPARE(p.text("EDIT_SOYADI"), surname);
    if (stored == length) {
        QCOMPARE(warning, QString());
        // Only the box whose value was cut turns the warning colour; EDIT_ADI stays normal.
        QVERIFY(p.box("EDIT_SOYADI")->colour != FieldPanel::warningColour());
    } else {
        QCOMPARE(warning,
                 QStringLiteral("Uyarı: Soyadı alanı kayda sığmadı; kısaltılarak kaydedildi."));
        QCOMPARE(env->workspace.status(), warning);
        QCOMPARE(p.box("EDIT_SOYADI")->colour, FieldPanel::warningColour());
        QCOMPARE(p.box("EDIT_ADI")->colour, FieldPanel::normalColour());
    }
}

void TestRecordStore::showRecordFillsPanelAndViews() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    FieldPanel& p = env->panel();
    // An 8x6 image saved as the front picture, while the back path points to no file.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString front = env->dir.filePath("on.png");
    QVERIFY(image.save(front));
    p.setText("EDIT_ONYUZ", front);
    p.setText("EDIT_ARKAYUZ", env->dir.filePath("missing.jpg"));
    p.setText("EDIT_ADI", "AYSE");
    p.setText("EDIT_CITARIHI", "16.12.2026");
    b.SaveRecord();
    const QString id = p.text("EDIT_KIMLIKID");
    // COUTTARIHI is set directly with a time of day, so it is shown with seconds while the
    // date-only CITARIHI is not.
    env->sql(QStringLiteral("UPDATE KIMLIK SET COUTTARIHI = '2026-12-18 11:45:00'"));
    t.RefreshRecordList();
    b.ClearPanel();
    // Clearing the panel also empties the front image holder.
    QVERIFY(env->workspace.image(ImageHolder::On).isNull());

    b.ShowRecord();
    QCOMPARE(p.text("EDIT_KIMLIKID"), id);
    QCOMPARE(p.text("EDIT_ADI"), QStringLiteral("AYSE"));
    QCOMPARE(p.text("EDIT_CITARIHI"), QStringLiteral("16.12.2026"));
    QCOMPARE(p.text("EDIT_COUTTARIHI"), QStringLiteral("18.12.2026 11:45:00"));
    QCOMPARE(p.text("EDIT_SOYADI"), QString());
    // The front image is loaded at its 8x6 size. The missing back file leaves its holder empty and
    // raises no message.
    QCOMPARE(env->workspace.image(ImageHolder::On).size(), QSize(8, 6));
    QVERIFY(env->workspace.image(ImageHolder::Arka).isNull());
    QVERIFY(env->interaction.messages.isEmpty());
}

void TestRecordStore::archiveImagesAreNamedRelativeToTheArchive() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    FieldPanel& p = env->panel();
    // archiveRoot ends in a slash, and the stored relative name is whatever follows that folder.
    env->settings.archiveRoot = env->folder() + "Arsiv/";
    QVERIFY(QDir().mkpath(env->folder() + "Arsiv/2026/12/16"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString front = env->folder() + "Arsiv/2026/12/16/kimlik1.jpg";
    const QString back = env->dir.filePath("elle/secilen.png"); // not in the archive
    QVERIFY(QDir().mkpath(QFileInfo(back).absolutePath()));
    QVERIFY(image.save(front) && image.save(back));
    p.setText("EDIT_ONYUZ", front);
    p.setText("EDIT_ARKAYUZ", back);
    b.SaveRecord();
    // The front image lies under the archive root and is stored relative to it; the back image
    // lies outside and keeps its full path.
    QCOMPARE(env->sql("SELECT ONYUZ FROM KIMLIK").toString(),
             QStringLiteral("2026/12/16/kimlik1.jpg"));
    QCOMPARE(env->sql("SELECT ARKAYUZ FROM KIMLIK").toString(), back);

    // The image view, printing and the transfer see the full path; a record
    // of an older version keeps its full path and reads as before.
    for (const QString& stored : {QStringLiteral("2026/12/16/kimlik1.jpg"), front}) {
        env->sql("UPDATE KIMLIK SET ONYUZ = '" + stored + "'");
        t.RefreshRecordList();
        b.ClearPanel();
        b.ShowRecord();
        QCOMPARE(p.text("EDIT_ONYUZ"), front);
        QCOMPARE(p.text("EDIT_ARKAYUZ"), back);
        QCOMPARE(env->workspace.image(ImageHolder::On).size(), QSize(8, 6));
        // boxText turns both the relative and the full stored form into the same full path.
        QCOMPARE(b.boxText("ONYUZ", stored), front);
    }
}

void TestRecordStore::deleteAndRestoreAskExactly() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    FieldPanel& p = env->panel();
    p.setText("EDIT_ADI", "AYSE");
    p.setText("EDIT_SOYADI", "YILMAZ");
    b.SaveRecord();
    const QString id = p.text("EDIT_KIMLIKID");

    // Answering no leaves the record in place. The question is built from the first name, surname
    // and id.
    env->interaction.answers = {false};
    b.KayitSilveyaGeriAl();
    QCOMPARE(env->interaction.questions.last(),
             QStringLiteral("AYSE YILMAZ Ait ") + id +
                 QStringLiteral("ID Nolu Kimlik Kaydını  Silmek  İstiyor musunuz ? "));
    QCOMPARE(t.recordList().rowCount(), 1);

    // Answering yes only marks the record deleted, so the row stays in the table.
    env->interaction.answers = {true};
    b.KayitSilveyaGeriAl();
    QCOMPARE(t.recordList().rowCount(), 0); // the default filter hides it
    QCOMPARE(env->count(), 1);              // but the row stays

    // With deleted records shown, the same action restores, and the question switches to the
    // restore wording.
    env->workspace.toggles().silinenler = true;
    t.RefreshRecordList();
    QCOMPARE(t.recordList().rowCount(), 1);
    env->interaction.answers = {true};
    b.KayitSilveyaGeriAl();
    QCOMPARE(env->interaction.questions.last(),
             QStringLiteral("AYSE YILMAZ Ait ") + id +
                 QStringLiteral("ID Nolu Kimlik Kaydını  Geri Almak  İstiyor musunuz ? "));
    QCOMPARE(t.recordList().currentValue("SILINDI").toBool(), false);
    env->workspace.toggles().silinenler = false;
    t.RefreshRecordList();
    QCOMPARE(t.recordList().rowCount(), 1);
    // The panel still shows the record: this desk's own deletion and
    // restoring are no other desk's change.
    p.setText("EDIT_SOYADI", "KAYA");
    // Counts the questions asked so far, since this save must ask none.
    const qsizetype asked = env->interaction.questions.size();
    b.SaveRecord();
    QCOMPARE(env->interaction.questions.size(), asked);
    QCOMPARE(env->sql("SELECT SOYADI FROM KIMLIK").toString(), QStringLiteral("KAYA"));
}

void TestRecordStore::togglePartsPerEngine() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    // Three records are saved, each inserted with AKTARILDI 0.
    for (const char* name : {"A", "B", "C"}) {
        b.ClearPanel();
        env->panel().setText("EDIT_ADI", name);
        b.SaveRecord();
    }
    // A stays 0, B becomes NULL and C becomes 2.
    env->sql("UPDATE KIMLIK SET AKTARILDI = NULL WHERE ADI = 'B'");
    env->sql("UPDATE KIMLIK SET AKTARILDI = 2 WHERE ADI = 'C'");
    env->workspace.toggles().sadeceAktarilacaklar = true;
    t.RefreshRecordList();
    // The server side counts an empty AKTARILDI as not transferred; the
    // embedded (Jet) side does not list it.
    QCOMPARE(t.recordList().rowCount(), engine == QLatin1String("sqlite") ? 1 : 2);
    env->workspace.toggles().sadeceAktarilacaklar = false;
    t.RefreshRecordList();
    QCOMPARE(t.recordList().rowCount(), 3);
}

void TestRecordStore::alterTableAddsDroppedColumn() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    env->panel().setText("EDIT_ADI", "ESKI");
    b.SaveRecord();
    // Two columns are removed behind the program, and the disconnect forces the next open to read
    // the changed table.
    env->sql("ALTER TABLE KIMLIK DROP COLUMN TEL");
    env->sql("ALTER TABLE KIMLIK DROP COLUMN PASS_IDNO");
    t.disconnect();

    // Opening fails while columns are missing. AlterTable adds them back and reopens without
    // showing any message.
    QVERIFY_THROWS_EXCEPTION(EException, t.openRecords());
    t.AlterTable(QStringLiteral("KIMLIK"));
    QVERIFY(env->interaction.messages.isEmpty());
    QVERIFY(t.recordList().isOpen());
    QCOMPARE(t.recordList().rowCount(), 1);
    // ShowRecord refills the panel from the record and empties TEL, so the value is typed again
    // before saving.
    env->panel().setText("EDIT_TELEFON", "5550000");
    b.ShowRecord();
    env->panel().setText("EDIT_TELEFON", "5550000");
    b.SaveRecord();
    QCOMPARE(env->sql("SELECT TEL FROM KIMLIK").toString(), QStringLiteral("5550000"));
}

void TestRecordStore::oneTimeUpgradeFlag() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    auto env = makeEnv();
    const bool pg = engine == QLatin1String("postgresql");
    if (pg) { // an older table whose AKTARILDI holds text
        env->recordDatabase->connect();
        env->sql("ALTER TABLE KIMLIK ALTER COLUMN AKTARILDI TYPE VARCHAR(10)");
        env->table->disconnect();
    }
    // Each start-up step is injected as a lambda that calls the real database or table, so
    // DataModuleCreate runs the real work.
    DataModule dm(env->store, env->workspace, env->interaction);
    RecordDatabase& db = *env->recordDatabase;
    RecordTable& t = *env->table;
    dm.steps().buildConnection = [&db] { db.buildConnection(); };
    dm.steps().upgradeColumns = [&db] { db.upgradeColumns(); };
    dm.steps().openRecords = [&t] { t.openRecords(); };
    dm.steps().alterAndReopen = [&t] { t.AlterTable(QStringLiteral("KIMLIK")); };
    // Reads the upgrade flag, defaulting to "0" when it was never written.
    auto flag = [&env] {
        return env->store.text(Keys::UpgradeDone.sectionName(), Keys::UpgradeDone.keyName(), "0");
    };
    QCOMPARE(flag(), QStringLiteral("0"));
    // A successful start-up writes "1". On PostgreSQL the text AKTARILDI becomes integer, which
    // information_schema reports under lower-case names because PostgreSQL folds unquoted
    // identifiers.
    QVERIFY2(dm.DataModuleCreate(), qPrintable(dm.startupError()));
    QCOMPARE(flag(), QStringLiteral("1"));
    QVERIFY(t.recordList().isOpen());
    if (pg)
        QCOMPARE(env->sql("SELECT data_type FROM information_schema.columns WHERE "
                          "table_name = 'kimlik' AND column_name = 'aktarildi'")
                     .toString(),
                 QStringLiteral("integer"));

    // An unreachable database ends the start-up and leaves the flag for next time.
    RecordTestEnv down(
        pg ? QStringLiteral("Driver=QPSQL;Host=127.0.0.1;Port=1;Database=x")
           : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\a.MDB"));
    DataModule dm2(down.store, down.workspace, down.interaction);
    // Only the upgrade step is injected for the failing start-up.
    dm2.steps().upgradeColumns = [&down] { down.recordDatabase->upgradeColumns(); };
    // The failed start-up reports exactly one error and leaves the flag at "0".
    QVERIFY(!dm2.DataModuleCreate());
    QCOMPARE(down.interaction.errors.size(), 1);
    QCOMPARE(down.store.text(Keys::UpgradeDone.sectionName(), Keys::UpgradeDone.keyName(), "0"),
             QStringLiteral("0"));
}

void TestRecordStore::clearPanelStatus() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    RecordBinding& b = *env->binding;
    // The status must name 400, the workspace's last scan resolution, not the 600 from settings.
    env->settings.defaultScanner = QStringLiteral("test:0");
    env->settings.resolution = 600;
    env->workspace.setScanResolution(400); // the last scan's, which the status names
    for (int i = 0; i < 2; ++i) {
        b.ClearPanel();
        env->panel().setText("EDIT_ADI", "X");
        b.SaveRecord();
    }
    env->workspace.setImage(ImageHolder::On, QImage(4, 4, QImage::Format_RGB32));
    // The back page is active and an image is held, so the test can show ClearPanel resetting
    // both.
    env->workspace.setActivePage(SidePage::Back);
    bool focused = false;
    // ClearPanel calls this callback to move focus to the record list.
    b.setFocusRecordList([&focused] { focused = true; });
    b.ClearPanel();
    // After two saves the status shows 2 records and 2 listed.
    QCOMPARE(
        env->workspace.status(),
        QStringLiteral("Seçili Tarayıcı : test:0 Çözünürlük : 400 Kayıt Sayısı:2 Listelenen :2"));
    QCOMPARE(env->panel().text("EDIT_KIMLIKID"), QString());
    QCOMPARE(env->panel().text("EDIT_ADI"), QString());
    QVERIFY(env->workspace.image(ImageHolder::On).isNull());
    QCOMPARE(env->workspace.activePage(), SidePage::Front);
    QVERIFY(focused);
    // The panel no longer belongs to a record: the next save inserts.
    env->panel().setText("EDIT_ADI", "Y");
    b.SaveRecord();
    QCOMPARE(env->count(), 3);
    // The counts on the status line follow the list: after a save, after a delete.
    QCOMPARE(
        env->workspace.status(),
        QStringLiteral("Seçili Tarayıcı : test:0 Çözünürlük : 400 Kayıt Sayısı:3 Listelenen :3"));
    // After the deletion the record stays in the table, yet both counts on the status line drop
    // from 3 to 2.
    env->interaction.answers << true;
    b.KayitSilveyaGeriAl();
    QCOMPARE(env->table->recordList().rowCount(), 2);
    QCOMPARE(
        env->workspace.status(),
        QStringLiteral("Seçili Tarayıcı : test:0 Çözünürlük : 400 Kayıt Sayısı:2 Listelenen :2"));
    // A message on the status line stays until the next one.
    env->workspace.ShowStatus("Okuma tamamlandı.");
    env->panel().setText("EDIT_ADI", "Z");
    b.SaveRecord();
    QCOMPARE(env->workspace.status(), QStringLiteral("Okuma tamamlandı."));
}

void TestRecordStore::storingFailureAsksAndReports() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    t.openRecords();
    // Makes the database refuse ADI 'RED': a trigger raising an abort on SQLite, a CHECK
    // constraint named refuse on PostgreSQL.
    if (engine == QLatin1String("sqlite"))
        env->sql("CREATE TRIGGER refuse BEFORE INSERT ON KIMLIK WHEN NEW.ADI = 'RED' "
                 "BEGIN SELECT RAISE(ABORT, 'kayit reddedildi'); END");
    else
        env->sql("ALTER TABLE KIMLIK ADD CONSTRAINT refuse CHECK (ADI <> 'RED')");
    env->panel().setText("EDIT_ADI", "RED");
    // Answers yes to the close-and-open question asked after the failure.
    env->interaction.answers = {true};
    // The save throws after asking exactly once, and the question carries the database's own error
    // text: the trigger message on SQLite or the constraint name on PostgreSQL.
    QVERIFY_THROWS_EXCEPTION(EException, b.SaveRecord());
    QCOMPARE(env->interaction.questions.size(), 1);
    QVERIFY(env->interaction.questions.first().endsWith(" Close & Open ?"));
    QVERIFY(env->interaction.questions.first().contains(
        engine == QLatin1String("sqlite") ? "kayit reddedildi" : "refuse"));
    // Nothing is stored, the panel gets no id and the list stays open.
    QCOMPARE(env->count(), 0);
    QCOMPARE(env->panel().text("EDIT_KIMLIKID"), QString());
    QVERIFY(t.recordList().isOpen());
}

void TestRecordStore::savingFailureSaysWhatFailed_data() {
    // Each row names a fault to set up and the fragment its save message must contain.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("disk full") << "full"
                               << "Disk dolu";
    QTest::newRow("read-only") << "readonly"
                               << "Kimlik veritabanı salt okunur";
    QTest::newRow("locked longer than the busy time-out")
        << "locked"
        << "başka bir istasyon tarafından kilitli";
}

// The start-up said only "... unable to open database file".
void TestRecordStore::readOnlyFolderIsNamed_data() {
    // Opening WriteOnly is what creates the empty file for that row.
    QTest::addColumn<bool>("emptyFile"); // else no database file yet
    QTest::newRow("no database file") << false;
    QTest::newRow("empty database file") << true;
}

void TestRecordStore::readOnlyFolderIsNamed() {
    QFETCH_GLOBAL(QString, engine);
    QFETCH(bool, emptyFile);
    // Only SQLite keeps its database in a folder of this computer.
    if (engine != QLatin1String("sqlite"))
        QSKIP("a folder of this computer holds SQLite's file alone");
    RecordTestEnv env;
    const QString folder = env.folder() + QStringLiteral("db");
    QVERIFY(QDir().mkpath(folder));
    if (emptyFile) {
        QFile file(folder + QStringLiteral("/MIRAVKIMLIK.sqlite"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The folder is made read-only, and the scope guard restores its permissions however the test
    // ends.
    const auto writable = QFile::permissions(folder);
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, writable); });
    // If writing still succeeds, permissions are not enforced for this user, so the test is
    // skipped.
    QFile probe(folder + QStringLiteral("/deneme"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QSKIP("this user (root) writes in a read-only folder anyway");
    }
    try {
        // Connecting must throw a message that names the folder with native separators.
        env.recordDatabase->connect();
        QFAIL("connected");
    } catch (const EException& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Kimlik veritabanına yazılamıyor: %1 klasörüne bu kullanıcı "
                                "yazamıyor (salt okunur). Klasöre yazma izni verin ya da "
                                "Zenotra'yı yazabildiği bir program klasöründe başlatın.")
                     .arg(QDir::toNativeSeparators(folder)));
    }
}

void TestRecordStore::savingFailureSaysWhatFailed() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    const bool sqlite = engine == QLatin1String("sqlite");
    // The disk-full fault is set up only on SQLite.
    if (!sqlite && fault == QLatin1String("full"))
        QSKIP("a server's disk cannot be filled here");
    auto env = makeEnv();
    RecordBinding& b = *env->binding;
    FieldPanel& p = env->panel();
    p.setText("EDIT_ADI", "AYSE");
    // One record is stored first, so the later count can show that a failed save added nothing.
    b.SaveRecord();

    // Another station on the same database.
    struct Station {
        QSqlDatabase db;
        // The handle is released before removeDatabase, since Qt warns when a copy of a connection
        // still exists at removal.
        ~Station() {
            const QString name = db.connectionName();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    } station{QSqlDatabase::cloneDatabase(QSqlDatabase::database(env->recordDatabase->connect()),
                                          QStringLiteral("other_station"))};
    QVERIFY(station.db.open());
    QSqlQuery q(station.db);
    if (fault == QLatin1String("full")) {
        // The file may not grow beyond the pages it has.
        env->sql(QStringLiteral("PRAGMA max_page_count = %1")
                     .arg(env->sql("PRAGMA page_count").toLongLong()));
    } else if (fault == QLatin1String("readonly")) {
        // Read-only mode is set for this environment's own connection.
        env->sql(sqlite ? "PRAGMA query_only = 1" : "SET default_transaction_read_only = on");
    } else {
        // The other station takes the write lock (BEGIN IMMEDIATE on SQLite, an explicit EXCLUSIVE
        // lock on PostgreSQL), so saves wait 100 ms and then fail.
        env->sql(sqlite ? "PRAGMA busy_timeout = 100" : "SET lock_timeout = '100ms'");
        QVERIFY(q.exec(sqlite ? "BEGIN IMMEDIATE" : "BEGIN"));
        if (!sqlite)
            QVERIFY(q.exec("LOCK TABLE KIMLIK IN EXCLUSIVE MODE"));
    }

    QString message;
    // Up to 50 saves are tried, each about 710 characters with ADRES varying by i. In the full
    // case, early inserts can still fit in free space within existing pages, so the loop runs
    // until one fails.
    for (int i = 0; i < 50 && message.isEmpty(); ++i) {
        b.ClearPanel();
        p.setText("EDIT_ADI", "AYSE");
        p.setText("EDIT_ADRES", QString(200, QChar(u'A' + i % 26)));
        p.setText("EDIT_ONYUZ", QString(255, u'B'));
        p.setText("EDIT_ARKAYUZ", QString(255, u'C'));
        try {
            b.SaveRecord();
        } catch (const EException& e) {
            message = e.message();
        }
    }
    // The message starts with the fixed prefix and contains the fault's fragment, and the failed
    // save leaves the panel without an id.
    QVERIFY2(message.startsWith("Kimlik kaydı kaydedilemedi: "), qPrintable(message));
    QVERIFY2(message.contains(expected), qPrintable(message));
    QCOMPARE(p.text("EDIT_KIMLIKID"), QString());
    // After the other station's rollback, the count of 1 shows the failed save stored nothing. The
    // full case is left out because earlier saves may have succeeded.
    if (fault != QLatin1String("full")) {
        q.exec("ROLLBACK");
        QCOMPARE(env->count(), 1);
    }
}

void TestRecordStore::listReadsInPagesOnly() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    RecordTable& t = *env->table;
    t.openRecords();
    // 1000 rows; every seventh deleted.
    QSqlDatabase db = QSqlDatabase::database(env->recordDatabase->connect(), false);
    // All 1000 inserts run in one transaction.
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO KIMLIK (ADI, SILINDI, AKTARILDI) VALUES (?, ?, 0)");
    for (int i = 1; i <= 1000; ++i) {
        q.addBindValue(QString::number(i));
        // Every seventh record is marked deleted.
        q.addBindValue(i % 7 == 0);
        QVERIFY(q.exec());
    }
    db.commit();
    RecordListModel& list = t.recordList();
    // Pages of 25 rows, with at most 3 pages held at once.
    list.setPageSize(25);
    list.setMaxPages(3);
    t.RefreshRecordList();
    // 1000 - 142 = 858 records that are not deleted.
    const int expected = 1000 - 1000 / 7;
    QCOMPARE(list.rowCount(), expected);
    // The last row is current, and it holds "1000" because 1000 is not a multiple of 7.
    QCOMPARE(list.currentRow(), expected - 1);
    QCOMPARE(list.currentValue("ADI").toString(), QStringLiteral("1000"));
    QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    QCOMPARE(list.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Soyadı"));
    QCOMPARE(list.headerData(14, Qt::Horizontal).toString(), QStringLiteral("NKO_IL"));

    // Row n holds the n-th record that is not deleted, wherever the reads start.
    auto nth = [](int row) {
        int seen = -1;
        for (int i = 1;; ++i) {
            if (i % 7 != 0 && ++seen == row)
                return i;
        }
    };
    const int adi = RecordSchema::indexOf("ADI");
    // The rows jump back and forth, so pages are dropped and read again, and no more than 3 are
    // ever held.
    for (int row :
         {0, 1, 24, 25, 26, 430, 429, 431, 800, 799, expected - 26, expected - 1, 3, 500}) {
        QCOMPARE(list.data(list.index(row, adi)).toString(), QString::number(nth(row)));
        QVERIFY(list.heldPages() <= 3);
    }
    // A full sweep over every row must match as well.
    for (int row = 0; row < expected; ++row)
        QCOMPARE(list.data(list.index(row, adi)).toString(), QString::number(nth(row)));
    QVERIFY(list.heldPages() <= 3);
}

void TestRecordStore::refreshReadsConnectionStringAnew() {
    QFETCH_GLOBAL(QString, engine);
    if (engine != QLatin1String("sqlite"))
        QSKIP("one engine shows it");
    auto env = makeEnv();
    RecordTable& t = *env->table;
    RecordBinding& b = *env->binding;
    env->panel().setText("EDIT_ADI", "BIR");
    b.SaveRecord();
    QCOMPARE(t.recordList().rowCount(), 1);
    // A relative path to a second file is written into the store; refreshing reads the string
    // anew, creates that file under the environment folder and lists nothing.
    env->store.write(Keys::RecordConnectionString.sectionName(),
                     Keys::RecordConnectionString.keyName(),
                     QStringLiteral("Driver=QSQLITE;Data Source=db/IKINCI.sqlite"));
    t.RefreshRecordList();
    QCOMPARE(t.recordList().rowCount(), 0);
    QVERIFY(QFileInfo::exists(env->folder() + "db/IKINCI.sqlite"));
}

void TestRecordStore::changeByAnotherDeskIsNeverOverwritten_data() {
    QTest::addColumn<bool>("showTheirs");
    QTest::newRow("the other desk's version shown") << true;
    QTest::newRow("the clerk keeps the panel") << false;
}

void TestRecordStore::changeByAnotherDeskIsNeverOverwritten() {
    REQUIRE_ENGINE();
    QFETCH(bool, showTheirs);
    auto env = makeEnv();
    RecordBinding& b = *env->binding;
    FieldPanel& p = env->panel();
    p.setText("EDIT_ADI", "AYSE");
    p.setText("EDIT_SOYADI", "YILMAZ");
    b.SaveRecord();
    const QString id = p.text("EDIT_KIMLIKID");

    // The second desk shows the same record and stores a change.
    auto other = env->otherDesk();
    other->table->openRecords();
    QCOMPARE(other->table->recordList().currentId(), id.toLongLong());
    other->binding->ShowRecord();
    other->panel().setText("EDIT_SOYADI", "KAYA");
    // The second desk's save moves the record's change stamp past the one this desk showed.
    other->binding->SaveRecord();

    // This desk still shows the record as it saved it: its save is refused
    // and the clerk is told.
    p.setText("EDIT_SOYADI", "DEMIR");
    p.setText("EDIT_TELEFON", "5551234");
    // The answer decides whether the panel is refilled with the other desk's version.
    env->interaction.answers = {showTheirs};
    QString error;
    try {
        b.SaveRecord();
    } catch (const EException& e) {
        error = e.message();
    }
    // The save is refused and asks exactly one question that names the id. Neither DEMIR nor the
    // phone number reaches the database.
    QVERIFY2(error.startsWith("Kimlik kaydı kaydedilmedi: "), qPrintable(error));
    QCOMPARE(env->interaction.questions,
             QStringList{id + QStringLiteral(" numaralı kimlik kaydı siz gösterdikten sonra "
                                             "başka bir masada değiştirildi; sizin "
                                             "değişiklikleriniz kaydedilmedi. Diğer masanın "
                                             "kaydettiği hâli gösterilsin mi?")});
    QCOMPARE(env->sql("SELECT SOYADI FROM KIMLIK").toString(), QStringLiteral("KAYA"));
    QVERIFY(env->sql("SELECT TEL FROM KIMLIK").isNull());
    // The list row now shows the other desk's stored value.
    QCOMPARE(env->table->recordList().currentValue("SOYADI").toString(), QStringLiteral("KAYA"));
    QCOMPARE(p.text("EDIT_KIMLIKID"), id);

    // Shown: the panel holds the other desk's version. Kept: the clerk has
    // been told, and the next save writes the panel over it.
    QCOMPARE(p.text("EDIT_SOYADI"), showTheirs ? QStringLiteral("KAYA") : QStringLiteral("DEMIR"));
    // The panel now carries the current stamp, so this save goes through.
    b.SaveRecord();
    QCOMPARE(env->sql("SELECT SOYADI FROM KIMLIK").toString(),
             showTheirs ? QStringLiteral("KAYA") : QStringLiteral("DEMIR"));
    QCOMPARE(env->count(), 1);

    // The second desk's panel is now the stale one.
    other->panel().setText("EDIT_ADI", "FATMA");
    // The second desk's stamp is stale now, so its save is refused with one question and ADI is
    // not changed.
    QVERIFY_THROWS_EXCEPTION(EException, other->binding->SaveRecord());
    QCOMPARE(other->interaction.questions.size(), 1);
    QCOMPARE(env->sql("SELECT ADI FROM KIMLIK").toString(), QStringLiteral("AYSE"));
}

void TestRecordStore::olderTableGainsTheChangeStamp() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    env->panel().setText("EDIT_ADI", "ESKI");
    env->binding->SaveRecord();
    // A table of an older program, which knows no stamp and keeps inserting
    // without one.
    env->sql("DROP INDEX KIMLIK_SURUM");
    env->sql("ALTER TABLE KIMLIK DROP COLUMN SURUM");
    env->table->disconnect();
    // Opening fails without SURUM. AlterTable adds it back without a message, and the existing row
    // gets the default 0.
    QVERIFY_THROWS_EXCEPTION(EException, env->table->openRecords());
    env->table->AlterTable(QStringLiteral("KIMLIK"));
    QVERIFY(env->interaction.messages.isEmpty());
    // An insert that leaves out SURUM also gets 0, so two rows hold 0.
    env->sql("INSERT INTO KIMLIK (ADI, SILINDI) VALUES ('ESKI PROGRAM', FALSE)");
    QCOMPARE(env->sql("SELECT COUNT(*) FROM KIMLIK WHERE SURUM = 0").toLongLong(), 2);

    // Both rows are saved over with a check like any other.
    env->table->RefreshRecordList();
    RecordListModel& list = env->table->recordList();
    QCOMPARE(list.rowCount(), 2);
    // Each row is shown and saved, passing the stamp check with its 0 stamp and receiving a new
    // stamp above 0.
    for (int row = 0; row < 2; ++row) {
        list.setCurrentRow(row);
        env->binding->ShowRecord();
        env->panel().setText("EDIT_SOYADI", "YENI");
        env->binding->SaveRecord();
    }
    QCOMPARE(
        env->sql("SELECT COUNT(*) FROM KIMLIK WHERE SOYADI = 'YENI' AND SURUM > 0").toLongLong(),
        2);
}

QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
