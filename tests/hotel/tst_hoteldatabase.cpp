/*
 * Runs the hotel database code against a PostgreSQL server that the test starts. initTestCase
 * starts that server once and opens the "fixture" connection, which seeds tables and reads results
 * back. init resets the schema before every test, then adds seven reservations and a program date.
 * Each test opens its own HotelDatabase over connection() and drives the guest list, profile
 * transfer, check-in or GuestList commands. It then checks the tables through sql(), so each test
 * depends on both connections reaching the same tables.
 */
#include "FakeInteraction.h"
#include "HotelSchema.h"
#include "PostgresServer.h"

#include "hotel/GuestCheckIn.h"
#include "hotel/GuestList.h"
#include "hotel/HotelDatabase.h"
#include "hotel/ProfileTransfer.h"
#include "records/TransferRecord.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <memory>

using namespace zenotra;

namespace {

// The day the program date and most fixture reservations fall on; list filters, transfers and
// check-ins use it.
const QDate kToday(2026, 5, 12);
const QDateTime kMidnight(kToday, QTime(0, 0));

// The stored identity record of the transfer, and its counter.
class FakeTransferRecord : public TransferRecord {
public:
    QVariantMap values;
    int counted = 0;
    void saveUnsavedPanel() override {}
    QList<ColumnText> storedColumns() override { return {}; }
    QVariantMap storedValues() override { return values; }
    void countTransfer() override { ++counted; }
};

// Identity values under the record's column names. Transfers turn SERINO into KIMLIKNO,
// PASS_CINSIYET "F" into CINSIYETI "K", and the null DOGUMTARIHI into a NULL column.
QVariantMap identityCard() {
    return {{"ADI", "AYŞE"},
            {"SOYADI", "O'NEİL"},
            {"SERINO", "A12B34567"},
            {"TCNO", "10000000146"},
            {"BELGETIPI", "KIMLIK"},
            {"NKO_IL", "İZMİR"},
            {"NKO_ILCE", "KONAK"},
            {"PASS_CINSIYET", "F"},
            {"ONYUZ", "/arsiv/1_on.jpg"},
            {"ARKAYUZ", "/arsiv/1_arka.jpg"},
            {"DOGUMTARIHI", QDateTime()}};
}

} // namespace

class TestHotelDatabase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void listFilters_data();
    void listFilters();
    void transfer_data();
    void transfer();
    void namesTextOfTheReservation_data();
    void namesTextOfTheReservation();
    void addressColumnsFromSettings_data();
    void addressColumnsFromSettings();
    void schemaProblems();
    void widthQuestion_data();
    void widthQuestion();
    void failureBetweenWritesLeavesNone();
    void concurrentStationsTakeDistinctNumbers();
    void checkIn_data();
    void checkIn();
    void connectFailures_data();
    void connectFailures();
    void guestListCommands();
    void exampleSchemaServesTransferAndCheckIn();

private:
    // The connection opened in initTestCase; seeding and checks go through it, never through the
    // HotelDatabase under test.
    QSqlDatabase fixture() const { return QSqlDatabase::database(QStringLiteral("fixture")); }
    GuestRow rowOf(HotelDatabase& db, const QString& ad);
    QString connection() const { return m_server.connectionString(); }
    // First column of the first row, or an invalid QVariant when no row comes back, which reads as
    // an empty string, 0 or null.
    QVariant sql(const QString& text, const QVariantList& binds = {}) const {
        return HotelSchema::value(fixture(), text, binds);
    }

    // One server for the whole run; its port and user feed both the fixture connection and
    // connection().
    PostgresServer m_server;
};

void TestHotelDatabase::initTestCase() {
    // Without the server binaries every test in the class is skipped rather than failed.
    if (!PostgresServer::available())
        QSKIP("PostgreSQL 15 server binaries are not installed");
    const QString error = m_server.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Registered under "fixture" so fixture() can fetch it from any test; the hotel tables are
    // created in the postgres database it opens.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fixture"));
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(m_server.port());
    db.setDatabaseName(QStringLiteral("postgres"));
    db.setUserName(PostgresServer::user());
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
}

void TestHotelDatabase::init() {
    // reset drops and recreates every table, so each test starts with no profiles and the MISAFIR
    // counter at 1.
    QVERIFY(HotelSchema::reset(fixture()));
    const QSqlDatabase db = fixture();
    // Room 101: two persons; 102 checked in; 10% and 1_2 for the LIKE
    // escapes; 104 arrives at noon; 105 has no room; one tomorrow.
    HotelSchema::addReservation(db, 1, "101", "R", kMidnight,
                                {{"AYŞE", "O'NEİL"}, {"ALİ", "O'NEİL"}});
    HotelSchema::addReservation(db, 2, "102", "I", kMidnight, {{"Can", "Demir"}});
    HotelSchema::addReservation(db, 3, "10%", "R", kMidnight, {{"Ela_Nur", "Kaya"}});
    HotelSchema::addReservation(db, 4, "1_2", "R", kMidnight, {{"ElaXNur", "Kaya"}});
    HotelSchema::addReservation(db, 5, "104", "R", kMidnight.addSecs(12 * 3600),
                                {{"Noon", "Late"}});
    HotelSchema::addReservation(db, 6, QString(), "R", kMidnight, {{"Oda", "Yok"}});
    HotelSchema::addReservation(db, 7, "201", "R", kMidnight.addDays(1), {{"Yarın", "Gelen"}});
    // The program date is midnight of the day, so reservation 5, arriving at noon, fails the date
    // check in checkIn.
    HotelSchema::run(db, "INSERT INTO PTARIH VALUES (?)", {"2026-05-12 00:00:00"});
}

// The first row the day's list gives for name filter ad, or a default-constructed GuestRow when
// nothing matches.
GuestRow TestHotelDatabase::rowOf(HotelDatabase& db, const QString& ad) {
    GuestListFilter filter;
    filter.arrival = kToday;
    filter.name = ad;
    const QList<GuestRow> rows = db.list(filter);
    return rows.isEmpty() ? GuestRow() : rows.first();
}

void TestHotelDatabase::listFilters_data() {
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("names");
    // Expected order: "10%" before "101" before "102" before "1_2", with the roomless reservation
    // last. Within room 101, ALİ comes before AYŞE. Noon and the next day's guest are never listed
    // here.
    QTest::newRow("the day, every status, by room")
        << ""
        << ""
        << ""
        << "" << QStringList{"Ela_Nur", "ALİ", "AYŞE", "Can", "ElaXNur", "Oda"};
    QTest::newRow("status R") << ""
                              << ""
                              << ""
                              << "R" << QStringList{"Ela_Nur", "ALİ", "AYŞE", "ElaXNur", "Oda"};
    // Room filters as a prefix: "10" takes 10%, 101 and 102, but not 1_2.
    QTest::newRow("room prefix") << "10"
                                 << ""
                                 << ""
                                 << "" << QStringList{"Ela_Nur", "ALİ", "AYŞE", "Can"};
    // If % were a wildcard, "10%" would also take 101 and 102.
    QTest::newRow("percent is a character") << "10%"
                                            << ""
                                            << ""
                                            << "" << QStringList{"Ela_Nur"};
    // Likewise, an unescaped _ would let "Ela_" also match ElaXNur.
    QTest::newRow("underscore is a character") << ""
                                               << "Ela_"
                                               << ""
                                               << "" << QStringList{"Ela_Nur"};
    // The apostrophe reaches the server as data; both O'NEİL persons are in reservation 1, which
    // has status R.
    QTest::newRow("apostrophe") << ""
                                << ""
                                << "O'N"
                                << "R" << QStringList{"ALİ", "AYŞE"};
    // The lowercase name still finds Can; guestListCommands relies on the same when it locates
    // "o'n".
    QTest::newRow("name, letter case ignored") << ""
                                               << "can"
                                               << ""
                                               << "" << QStringList{"Can"};
    QTest::newRow("nothing") << ""
                             << "Z"
                             << ""
                             << "" << QStringList{};
}

void TestHotelDatabase::listFilters() {
    QFETCH(QString, room);
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QString, status);
    QFETCH(QStringList, names);
    HotelDatabase db;
    db.open(connection());
    // Brace initialisation follows GuestListFilter's member order; the arrival day is always today
    // here.
    GuestListFilter filter{room, name, surname, kToday, status};
    QStringList listed;
    for (const GuestRow& r : db.list(filter))
        listed << r.ad;
    QCOMPARE(listed, names);
}

void TestHotelDatabase::transfer_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    // existing decides whether AYŞE's REZKISI row already links to a profile; answer is the
    // clerk's reply to the single question asked.
    QTest::newRow("new profile created and linked")
        << false << true
        << "AYŞE O'NEİL ait misafir kartı yaratılıp kimlik bilgileri aktarılacak ?";
    QTest::newRow("new profile declined")
        << false << false
        << "AYŞE O'NEİL ait misafir kartı yaratılıp kimlik bilgileri aktarılacak ?";
    QTest::newRow("existing profile overwritten")
        << true << true
        << "AYŞE O'NEİL ait misafir kartı bulundu ; Kimlik Bilgilieri Üzerine yazılacak ?";
    QTest::newRow("existing profile declined")
        << true << false
        << "AYŞE O'NEİL ait misafir kartı bulundu ; Kimlik Bilgilieri Üzerine yazılacak ?";
}

void TestHotelDatabase::transfer() {
    QFETCH(bool, existing);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    if (existing) {
        // A returning guest: the card carries no telephone or address.
        HotelSchema::run(fixture(),
                         "INSERT INTO MISAFIR (MID, AD, ADRES1, ADRES2, TEL1, EMAIL) VALUES "
                         "(77, 'ESKİ', 'Kordon 5', 'Alsancak', '0232 444 55 66', 'a@b.com.tr')");
        // The MID link is what makes the transfer find card 77 and ask to overwrite it instead of
        // creating one.
        HotelSchema::run(fixture(), "UPDATE REZKISI SET MID = 77 WHERE AD = 'AYŞE'");
    }
    HotelDatabase db;
    db.open(connection());
    // answers are consumed in order, one per question, and every question asked is recorded in
    // questions.
    FakeInteraction clerk;
    clerk.answers = {answer};
    const GuestRow row = rowOf(db, "AYŞE");
    try {
        // A decline throws EException carrying cancelledText, so both decline rows finish in the
        // catch branch.
        const qint64 mid = ProfileTransfer(db, clerk).run(row, identityCard(), {});
        QVERIFY(answer);
        QCOMPARE(mid, existing ? 77 : 1);
    } catch (const EException& e) {
        QVERIFY(!answer);
        QCOMPARE(e.message(), ProfileTransfer::cancelledText());
    }
    QCOMPARE(clerk.questions, QStringList{question});
    const qint64 mid = existing ? 77 : 1;
    // The counter holds the next number. It moves from 1 to 2 only when profile 1 is created;
    // overwriting card 77, or declining, takes no number.
    QCOMPARE(sql("SELECT SIRANO FROM SAYACLAR").toInt(), existing || !answer ? 1 : 2);
    QCOMPARE(sql("SELECT COUNT(*) FROM MISAFIR").toInt(), existing ? 1 : int(answer));
    // On a decline the existing card keeps ESKİ; with no card, MID 1 returns no row, which reads
    // as an empty string.
    QCOMPARE(sql("SELECT AD FROM MISAFIR WHERE MID = ?", {mid}).toString(), answer     ? "AYŞE"
                                                                            : existing ? "ESKİ"
                                                                                       : "");
    // MADI1 is rewritten only after a yes, surname first under default options, joining both
    // persons of reservation 1 with " / ".
    QCOMPARE(sql("SELECT MADI1 FROM RES WHERE KNO = 1").toString(),
             answer ? "O'NEİL AYŞE / O'NEİL ALİ" : "");
    if (!answer)
        return;
    QCOMPARE(sql("SELECT MID FROM REZKISI WHERE REZKISIID = ?", {row.rezKisiId}).toLongLong(), mid);
    // KIMLIKNO takes SERINO and CINSIYETI takes "K" for "F". A new card gets NKO_IL and NKO_ILCE
    // as its address, while card 77 keeps Kordon 5 and Alsancak.
    QCOMPARE(sql("SELECT KIMLIKNO || '|' || CINSIYETI || '|' || ADRES1 || '|' || ADRES2 "
                 "FROM MISAFIR WHERE MID = ?",
                 {mid})
                 .toString(),
             existing ? "A12B34567|K|Kordon 5|Alsancak" : "A12B34567|K|İZMİR|KONAK");
    // Telephone and e-mail are not written from the identity data: NULL on the new card, unchanged
    // on the existing one.
    QCOMPARE(sql("SELECT COALESCE(TEL1, '-') || '|' || COALESCE(EMAIL, '-') FROM MISAFIR "
                 "WHERE MID = ?",
                 {mid})
                 .toString(),
             existing ? "0232 444 55 66|a@b.com.tr" : "-|-");
    // No birth date: NULL, never the zero date-time.
    QVERIFY(sql("SELECT DOGUMTARIHI FROM MISAFIR WHERE MID = ?", {mid}).isNull());
}

void TestHotelDatabase::namesTextOfTheReservation_data() {
    QTest::addColumn<QString>("surnameFirst");
    QTest::addColumn<QString>("rewrite");
    QTest::addColumn<QString>("madi");
    // The two settings are stored as the text "1" or "0". The transferred person takes the card's
    // name, so AYŞE's part of MADI1 becomes ZEYNEP DEMİR while ALİ stays.
    QTest::newRow("surname first") << "1"
                                   << "1"
                                   << "DEMİR ZEYNEP / O'NEİL ALİ";
    QTest::newRow("name first") << "0"
                                << "1"
                                << "ZEYNEP DEMİR / ALİ O'NEİL";
    // With rewriting off, MADI1 stays NULL, which reads as an empty string.
    QTest::newRow("not rewritten") << "1"
                                   << "0"
                                   << "";
}

void TestHotelDatabase::namesTextOfTheReservation() {
    QFETCH(QString, surnameFirst);
    QFETCH(QString, rewrite);
    QFETCH(QString, madi);
    QTemporaryDir dir;
    // Settings live in a temporary folder, and readOptions turns the two keys into transfer
    // options.
    SettingsStore store(dir.path() + u'/', nullptr);
    store.write(Keys::MadiSoyadAd.sectionName(), Keys::MadiSoyadAd.keyName(), surnameFirst);
    store.write(Keys::MadiDegistir.sectionName(), Keys::MadiDegistir.keyName(), rewrite);
    HotelDatabase db;
    db.open(connection());
    FakeInteraction clerk;
    clerk.answers = {true};
    QVariantMap identity = identityCard();
    identity.insert("ADI", "ZEYNEP");
    identity.insert("SOYADI", "DEMİR");
    ProfileTransfer(db, clerk).run(rowOf(db, "AYŞE"), identity,
                                   ProfileTransfer::readOptions(store));
    QCOMPARE(sql("SELECT MADI1 FROM RES WHERE KNO = 1").toString(), madi);
}

void TestHotelDatabase::addressColumnsFromSettings_data() {
    QTest::addColumn<QString>("column1");
    QTest::addColumn<QString>("column2");
    QTest::addColumn<QString>("refused"); // the setting's key; empty: written
    QTest::addColumn<QString>("written"); // the column that receives the province
    // The test itself adds "EV ADRESI"; a name with a space needs quoting, so written carries the
    // quoted form for the final SELECT.
    QTest::newRow("a column whose name needs quoting") << "EV ADRESI"
                                                       << "ADRES2"
                                                       << ""
                                                       << "\"EV ADRESI\"";
    // Column text carrying SQL is refused, and the message names the setting it came from, here
    // the first address column.
    QTest::newRow("SQL in the update form") << "ADRES1 = NULL, AD"
                                            << "ADRES2"
                                            << "Misafir Adres1 ALANI"
                                            << "";
    QTest::newRow("SQL in the insert form") << "ADRES1"
                                            << "ADRES2) VALUES (9, 'x'); DROP TABLE RES; --"
                                            << "Misafir Adres2 ALANI"
                                            << "";
    // POSTAKODU is a plain name but not a MISAFIR column, so it is refused the same way as the
    // injected text.
    QTest::newRow("a column the table lacks") << "POSTAKODU"
                                              << "ADRES2"
                                              << "Misafir Adres1 ALANI"
                                              << "";
}

void TestHotelDatabase::addressColumnsFromSettings() {
    QFETCH(QString, column1);
    QFETCH(QString, column2);
    QFETCH(QString, refused);
    QFETCH(QString, written);
    // Added in every row; init's reset drops MISAFIR, so the column never carries over between
    // rows.
    HotelSchema::run(fixture(), "ALTER TABLE MISAFIR ADD COLUMN \"EV ADRESI\" VARCHAR(60)");
    HotelDatabase db;
    db.open(connection());
    FakeInteraction clerk;
    clerk.answers = {true};
    ProfileTransfer::Options options;
    options.address1Column = column1;
    options.address2Column = column2;
    try {
        QCOMPARE(ProfileTransfer(db, clerk).run(rowOf(db, "AYŞE"), identityCard(), options), 1);
        QVERIFY(refused.isEmpty());
    } catch (const EException& e) {
        // A key ending in "1 ALANI" names the first column setting and any other key the second,
        // so the expected message uses the refused column's text.
        const QString column = refused.endsWith("1 ALANI") ? column1 : column2;
        QCOMPARE(e.message(), ProfileTransfer::unknownColumnText(refused, column));
    }
    // RES still holds its seven reservations, so the insert-form text did not drop the table.
    QCOMPARE(sql("SELECT COUNT(*) FROM RES").toInt(), 7);
    if (!refused.isEmpty()) {
        // Refused before anything was asked, taken or written.
        QCOMPARE(clerk.questions, QStringList{});
        QCOMPARE(sql("SELECT SIRANO FROM SAYACLAR").toInt(), 1);
        QCOMPARE(sql("SELECT COUNT(*) FROM MISAFIR").toInt(), 0);
        return;
    }
    // written is pasted into the SQL as is, so the quoted name selects the column containing a
    // space.
    QCOMPARE(sql("SELECT " + written + " FROM MISAFIR WHERE MID = 1").toString(), "İZMİR");
}

void TestHotelDatabase::schemaProblems() {
    HotelDatabase db;
    db.open(connection());
    ProfileTransfer::Options options;
    // With default options the fresh schema reports nothing; the steps below then create one
    // problem of each kind.
    QCOMPARE(db.schemaProblems(ProfileTransfer::usedColumns(options)), QStringList{});
    HotelSchema::run(fixture(), "ALTER TABLE MISAFIR DROP COLUMN TEL1");
    HotelSchema::run(fixture(), "ALTER TABLE RES DROP COLUMN MADI1");
    HotelSchema::run(fixture(), "DELETE FROM SAYACLAR");
    HotelSchema::run(fixture(), "DELETE FROM PTARIH");
    HotelSchema::run(fixture(), "DROP TABLE REZKISI");
    // EV ADRESI is not added in this test, so naming it as the second address column adds it to
    // MISAFIR's missing columns, after TEL1.
    options.address2Column = "EV ADRESI";
    QCOMPARE(db.schemaProblems(ProfileTransfer::usedColumns(options)),
             (QStringList{"Otel veritabanının RES tablosunda şu sütunlar yok: MADI1.",
                          "Otel veritabanında REZKISI tablosu yok.",
                          "Otel veritabanının MISAFIR tablosunda şu sütunlar yok: TEL1, EV ADRESI.",
                          "Otel veritabanının SAYACLAR tablosunda TABLENAME değeri MISAFIR olan "
                          "satır yok; yeni misafir numarası alınamaz.",
                          "Otel veritabanının PTARIH tablosunda program tarihi yok; CheckIn "
                          "yapılamaz."}));
}

void TestHotelDatabase::widthQuestion_data() {
    QTest::addColumn<bool>("widen");
    QTest::newRow("widened, then stopped") << true;
    QTest::newRow("declined: the long path does not fit") << false;
}

void TestHotelDatabase::widthQuestion() {
    QFETCH(bool, widen);
    HotelDatabase db;
    db.open(connection());
    FakeInteraction clerk;
    // The first yes accepts creating the profile; the second answer replies to the question about
    // the too-short KIMLIKON column.
    clerk.answers = {true, widen};
    QVariantMap identity = identityCard();
    // 101 characters, against the schema's VARCHAR(100).
    identity.insert("ONYUZ", QString(101, u'x'));
    try {
        // Either way this run throws: after widening, the transfer stops with widenedText instead
        // of writing; when declined, the server rejects the long value.
        ProfileTransfer(db, clerk).run(rowOf(db, "AYŞE"), identity, {});
        QFAIL("the transfer went through");
    } catch (const EException& e) {
        if (widen)
            QCOMPARE(e.message(), ProfileTransfer::widenedText());
        else
            QVERIFY2(e.message().startsWith("Otel veritabanı işlemi yapılamadı"),
                     qPrintable(e.message()));
    }
    QCOMPARE(clerk.questions.value(1),
             "Misafir Tablosunda KIMLIKON alanı kısa geldi ;uzunluğu artırılsın mı  ? ");
    // Both image columns become 250 together, although only KIMLIKON was too long.
    QCOMPARE(db.columnSize("MISAFIR", "KIMLIKON"), widen ? 250 : 100);
    QCOMPARE(db.columnSize("MISAFIR", "KIMLIKARKA"), widen ? 250 : 100);
    // No profile is written in either case, yet the counter has already moved from 1 to 2.
    QCOMPARE(sql("SELECT COUNT(*) FROM MISAFIR").toInt(), 0);
    QCOMPARE(sql("SELECT SIRANO FROM SAYACLAR").toInt(), 2); // that number is never used
    if (widen) {                                             // the clerk repeats "Aktar"
        clerk.answers = {true};
        // The retry takes number 2, because number 1 was drawn by the stopped run, and the
        // 101-character path now fits.
        QCOMPARE(ProfileTransfer(db, clerk).run(rowOf(db, "AYŞE"), identity, {}), 2);
    }
}

void TestHotelDatabase::failureBetweenWritesLeavesNone() {
    // The names text, the last of the three writes, is refused by the server.
    HotelSchema::run(fixture(),
                     "ALTER TABLE RES ADD CONSTRAINT MADI_KISA CHECK (length(MADI1) < 5)");
    HotelDatabase db;
    db.open(connection());
    FakeInteraction clerk;
    clerk.answers = {true};
    const GuestRow row = rowOf(db, "AYŞE");
    QVERIFY_THROWS_EXCEPTION(EException, ProfileTransfer(db, clerk).run(row, identityCard(), {}));
    // None of the three writes survives: no MISAFIR row, no MID link, and the person's name
    // unchanged.
    QCOMPARE(sql("SELECT COUNT(*) FROM MISAFIR").toInt(), 0);
    QVERIFY(sql("SELECT MID FROM REZKISI WHERE REZKISIID = ?", {row.rezKisiId}).isNull());
    QCOMPARE(sql("SELECT AD FROM REZKISI WHERE REZKISIID = ?", {row.rezKisiId}).toString(), "AYŞE");
    // The connection is usable afterwards.
    QCOMPARE(rowOf(db, "AYŞE").rezKisiId, row.rezKisiId);
}

void TestHotelDatabase::concurrentStationsTakeDistinctNumbers() {
    // 8 stations × 50 rounds = 400 persons in one reservation, each transferred exactly once.
    constexpr int stations = 8;
    constexpr int rounds = 50;
    QList<QPair<QString, QString>> persons;
    for (int i = 0; i < stations * rounds; ++i)
        persons.append({QStringLiteral("K%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("Grup")});
    HotelSchema::addReservation(fixture(), 100, "900", "R", kMidnight.addDays(5), persons);
    // One list for every station, taken before any writes: a list taken later
    // may come in another order (updated rows move) and hand one row to two
    // stations.
    GuestListFilter filter;
    filter.arrival = kToday.addDays(5);
    const QList<GuestRow> rows = [&] {
        HotelDatabase db;
        db.open(connection());
        return db.list(filter);
    }();
    QCOMPARE(rows.size(), stations * rounds);
    QSet<qint64> numbers;
    QMutex lock;
    QStringList failures;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int s = 0; s < stations; ++s) {
        // Each thread opens its own HotelDatabase. rows is shared read-only, and station s takes
        // rows s*50 to s*50+49; e.g. station 2 takes rows 100 to 149.
        threads.emplace_back(QThread::create([&, s] {
            try {
                HotelDatabase db;
                db.open(connection());
                FakeInteraction clerk;
                ProfileTransfer::Options options;
                // With rewriteNames off, the RES row shared by all 400 persons is not rewritten by
                // every transfer.
                options.rewriteNames = false;
                for (int r = 0; r < rounds; ++r) {
                    clerk.answers = {true};
                    const GuestRow& row = rows.at(s * rounds + r);
                    const qint64 mid = ProfileTransfer(db, clerk).run(row, identityCard(), options);
                    // The lock guards numbers and failures, which every thread writes to.
                    QMutexLocker locker(&lock);
                    numbers.insert(mid);
                }
            } catch (const EException& e) {
                QMutexLocker locker(&lock);
                failures << e.message();
            }
        }));
        threads.back()->start();
    }
    for (auto& t : threads)
        QVERIFY(t->wait(120000));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // 400 distinct numbers in memory and in MISAFIR, and a counter of 1 + 400 = 401, show that no
    // number was handed out twice or skipped.
    QCOMPARE(numbers.size(), stations * rounds);
    QCOMPARE(sql("SELECT COUNT(DISTINCT MID) FROM MISAFIR").toInt(), stations * rounds);
    QCOMPARE(sql("SELECT SIRANO FROM SAYACLAR").toInt(), 1 + stations * rounds);
}

void TestHotelDatabase::checkIn_data() {
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("durum");
    QTest::newRow("checked in") << "AYŞE"
                                << "Oda CheckIn Yapıldı"
                                << "I";
    // The roomless reservation is refused for its missing room, and Can's reservation because its
    // status is already I.
    QTest::newRow("no room") << "Oda"
                             << "Oda Tanımlı Olmadığı İçin CheckIn Yapılamaz !"
                             << "R";
    QTest::newRow("already in") << "Can"
                                << "Rezervasyon Durumu R Olmadan CheckIn Yapılamaz  !"
                                << "I";
    QTest::newRow("program date at another time of day")
        << "Noon"
        << "Program Tarihi CheckIn Tarihinden Farklıdır !"
        << "R";
}

void TestHotelDatabase::checkIn() {
    QFETCH(QString, ad);
    QFETCH(QString, outcome);
    QFETCH(QString, durum);
    HotelDatabase db;
    db.open(connection());
    GuestListFilter filter;
    filter.arrival = kToday;
    GuestRow row;
    for (const GuestRow& r : db.list(filter))
        if (r.ad == ad)
            row = r;
    if (ad == u"Noon") { // listed by the day it arrives; the program date says midnight
        row.kno = 5;
        row.odaNo = "104";
        row.durum = "R";
        row.ciTarihi = kMidnight.addSecs(12 * 3600);
    }
    // A name missing from the list leaves row default-constructed and fails here, not inside
    // GuestCheckIn.
    QVERIFY(row.kno > 0);
    QString result;
    try {
        // Refusals arrive as EException, and their message is compared like the success text.
        result = GuestCheckIn::run(db, row);
    } catch (const EException& e) {
        result = e.message();
    }
    QCOMPARE(result, outcome);
    QCOMPARE(sql("SELECT DURUM FROM RES WHERE KNO = ?", {row.kno}).toString(), durum);
    // Once in, the same row (its status read before) changes nothing more.
    if (durum == u"I" && ad == u"AYŞE")
        QCOMPARE(GuestCheckIn::run(db, row), QString());
}

void TestHotelDatabase::connectFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    QTest::newRow("nothing listens") << "refused"
                                     << "Otel veritabanına bağlanılamadı";
    QTest::newRow("server never answers") << "silent"
                                          << "Otel veritabanı 2 saniye içinde yanıt vermedi";
    QTest::newRow("no string") << "empty"
                               << "Otel veritabanı bağlantısı tanımlanmamış";
    QTest::newRow("embedded engine") << "sqlite"
                                     << "Otel veritabanı bağlantı cümlesi bir SQL Server";
}

void TestHotelDatabase::connectFailures() {
    QFETCH(QString, kind);
    QFETCH(QString, start);
    QTcpServer silent; // accepts the connection in the kernel and says nothing
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // Stays empty for kind "empty".
    QString text;
    if (kind == u"refused") {
        // A port the system just handed out, then closed, is one where nothing listens.
        const quint16 port = silent.serverPort();
        silent.close();
        text = QStringLiteral("Driver=QPSQL;Host=127.0.0.1;Port=%1;Database=x;User ID=x").arg(port);
    } else if (kind == u"silent") {
        // Connect Timeout=2 is the 2 that the expected message starts with.
        text = QStringLiteral("Driver=QPSQL;Host=127.0.0.1;Port=%1;Database=x;User ID=x;"
                              "Connect Timeout=2")
                   .arg(silent.serverPort());
    } else if (kind == u"sqlite") {
        // The QSQLITE engine is refused by kind, with no server involved.
        text = QStringLiteral("Driver=QSQLITE;Data Source=x.sqlite");
    }
    HotelDatabase db;
    try {
        db.open(text);
        QFAIL("connected");
    } catch (const EException& e) {
        QVERIFY2(e.message().startsWith(start), qPrintable(e.message()));
    }
    // After any failure, db reports itself closed.
    QVERIFY(!db.isOpen());
}

void TestHotelDatabase::guestListCommands() {
    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    // GuestList reads the connection string from settings through secrets, so it is stored in
    // protected form.
    SecretStore secrets(dir.filePath("keys"));
    store.write(Keys::HotelConnectionStr.sectionName(), Keys::HotelConnectionStr.keyName(),
                secrets.protectConnectionString(connection() + ";Password=unused"));
    FakeTransferRecord record;
    record.values = identityCard();
    // GuestList runs its commands in the background and emits finished after each one, which the
    // spy waits for.
    GuestList list(store, secrets, clerk, record);
    QSignalSpy finished(&list, &GuestList::finished);

    list.open(kToday);
    QVERIFY(list.busy());
    list.transfer(); // ignored while the list is being read
    QVERIFY(finished.wait(15000));
    QVERIFY2(clerk.errors.isEmpty(), qPrintable(clerk.errors.join(u'\n')));
    // Opening sets the status filter to R, so five of the day's six listed reservations remain;
    // Can's is I.
    QCOMPARE(list.model().rowCount(), 5); // today's "R" reservations
    QCOMPARE(list.filter().status, "R");

    QVERIFY(list.locate(GuestListModel::SOYAD, "o'n"));
    QCOMPARE(list.model().row(list.currentRow())->ad, "ALİ");
    // The card names AYŞE, so the transfer renames ALİ's person row; that is why the relisted
    // current row reads AYŞE with MID 1.
    clerk.answers = {true};
    list.transfer();
    QVERIFY(finished.wait(15000));
    QVERIFY2(clerk.errors.isEmpty(), qPrintable(clerk.errors.join(u'\n')));
    QCOMPARE(clerk.messages, QStringList{ProfileTransfer::doneText()});
    QCOMPARE(record.counted, 1);
    // Listed again and on the same person, now with the profile's number and name.
    const GuestRow* row = list.model().row(list.currentRow());
    QCOMPARE(row->ad, "AYŞE");
    QCOMPARE(row->mid.toLongLong(), 1);

    list.filter().status.clear();
    list.filter().room = "102";
    list.list();
    QVERIFY(finished.wait(15000));
    QCOMPARE(list.model().rowCount(), 1);
    // Can's reservation is already I, so the refusal lands in clerk.errors rather than escaping as
    // an exception.
    list.checkIn();
    QVERIFY(finished.wait(15000));
    QCOMPARE(clerk.errors, QStringList{"Rezervasyon Durumu R Olmadan CheckIn Yapılamaz  !"});
}

void TestHotelDatabase::exampleSchemaServesTransferAndCheckIn() {
    // The schema an installer is given, on a database without the fixture's
    // tables: its statements end a line with ";", comments start with "--".
    HotelSchema::run(fixture(), "DROP TABLE IF EXISTS RES, REZKISI, MISAFIR, SAYACLAR, PTARIH");
    QFile file(ZENOTRA_EXAMPLES_DIR "/otel-postgresql.sql");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString statement;
    int statements = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Text after "--" on a line is dropped; a line ending in ";" closes the statement gathered
        // so far.
        const QString code = line.section(QStringLiteral("--"), 0, 0).trimmed();
        if (code.isEmpty())
            continue;
        // Lines are joined with spaces, so one statement may span several lines.
        statement += code + u' ';
        if (code.endsWith(u';')) {
            QString error;
            HotelSchema::run(fixture(), statement, {}, &error);
            QVERIFY2(error.isEmpty(), qPrintable(statement + error));
            statement.clear();
            ++statements;
        }
    }
    // Leftover text would be a statement without its closing semicolon.
    QVERIFY(statement.isEmpty());
    QVERIFY(statements >= 9);

    HotelDatabase db;
    db.open(connection());
    QCOMPARE(db.schemaProblems(ProfileTransfer::usedColumns(ProfileTransfer::Options())),
             QStringList{});
    // The file must seed a program date at midnight, or the closing check-in would be refused as
    // the Noon row is in checkIn.
    const QDateTime day = db.programDate();
    QCOMPARE(day.time(), QTime(0, 0));
    HotelSchema::addReservation(fixture(), 1, "301", "R", day, {{"AYŞE", "O'NEİL"}});
    GuestListFilter filter;
    filter.arrival = day.date();
    const QList<GuestRow> rows = db.list(filter);
    QCOMPARE(rows.size(), 1);
    FakeInteraction clerk;
    clerk.answers = {true};
    // Profile number 1, and the counter at 2 afterwards, show that the file seeds the MISAFIR
    // counter at 1.
    QCOMPARE(ProfileTransfer(db, clerk).run(rows.first(), identityCard(), {}), 1);
    // The creation question only: the image columns are wide enough.
    QCOMPARE(clerk.questions.size(), 1);
    QCOMPARE(sql("SELECT AD || ' ' || KIMLIKNO || ' ' || KIMLIKON FROM MISAFIR WHERE MID = 1")
                 .toString(),
             "AYŞE A12B34567 /arsiv/1_on.jpg");
    QCOMPARE(sql("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'MISAFIR'").toInt(), 2);
    // Under default options the names text is rewritten surname first, here for the one person.
    QCOMPARE(sql("SELECT MADI1 FROM RES WHERE KNO = 1").toString(), "O'NEİL AYŞE");
    QCOMPARE(GuestCheckIn::run(db, db.list(filter).first()), QString("Oda CheckIn Yapıldı"));
}

QTEST_GUILESS_MAIN(TestHotelDatabase)
#include "tst_hoteldatabase.moc"
