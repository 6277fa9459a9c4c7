#include "PostgresServer.h"
#include "RecordTestEnv.h"

#include "SqliteSearchFunctions.h"
#include "records/RecordListColumns.h"
#include "records/RecordListModel.h"
#include "records/RecordSchema.h"
#include "records/RecordSql.h"
#include "records/RecordValues.h"

#include <QColor>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <atomic>

using namespace zenotra;

namespace {

// The search function made slow (a millisecond a row) and counted, so that
// a row-by-row search lasts long enough to be overtaken.
class SlowSearchFunctions : public SqliteSearchFunctions {
public:
    bool install(const QString& connectionName) override {
        const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
        sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
        return sqlite3_create_function_v2(db, "ZENOTRA_CONTAINS", -1, SQLITE_UTF8, this, contains,
                                          nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    std::atomic<int> calls{0};

private:
    static void contains(sqlite3_context* context, int, sqlite3_value**) {
        static_cast<SlowSearchFunctions*>(sqlite3_user_data(context))->calls++;
        QThread::msleep(1);
        sqlite3_result_int(context, 1);
    }
};

} // namespace

// The record list's own filter (search row, heading filters, the day) and the
// toggles' rows and marks, against a real SQLite file and a real PostgreSQL
// server: every test runs once per engine.
class TestRecordList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void cleanupTestCase();

    void searchIgnoresCaseOfTurkishLetters_data();
    void searchIgnoresCaseOfTurkishLetters();
    void searchFindsDatesAndNumbersAsListed_data();
    void searchFindsDatesAndNumbersAsListed();
    void searchTakesWildcardsLiterally_data();
    void searchTakesWildcardsLiterally();
    void headingFilterAndSearchCombine();
    void dayFilterAndCountsOnTheStatusLine();
    void togglesChangeRowsAndMarks_data();
    void togglesChangeRowsAndMarks();
    void searchIndexFollowsEveryWrite();
    void shortSearchThroughIndexIsExact_data();
    void shortSearchThroughIndexIsExact();
    void olderDatabaseGainsTheSearchIndex();
    void newestRequestedSearchWins();
    void countsLeaveOutDeletedRows_data();
    void countsLeaveOutDeletedRows();
    void newerSearchInterruptsStaleOne();
    void longSearchShowsRowsBeforeItsCount_data();
    void longSearchShowsRowsBeforeItsCount();
    void openReadsOnlyTheRowsOfItsFilter();
    void recordStoredDuringSearchStaysListed();
    void serverSearchUsesTrigramIndex();
    void serverSearchWithoutTrigramRights();
    void listFollowsOtherDesks();
    void followKeepsWhatTheClerkDidMeanwhile();

private:
    std::unique_ptr<RecordTestEnv> makeEnv();
    static void add(RecordTestEnv& env, const QString& adi, const QString& soyadi,
                    const QString& belge = QString());
    static int search(RecordTestEnv& env, const QString& text);

    PostgresServer m_pg;
    QString m_pgError;
    SqliteSearchFunctions m_functions;
};

void TestRecordList::initTestCase_data() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

void TestRecordList::initTestCase() {
    if (PostgresServer::available())
        m_pgError = m_pg.start();
}

void TestRecordList::cleanupTestCase() {
    m_pg.stop();
}

#define REQUIRE_ENGINE()                                                                           \
    do {                                                                                           \
        QFETCH_GLOBAL(QString, engine);                                                            \
        if (engine == QLatin1String("postgresql")) {                                               \
            if (!PostgresServer::available())                                                      \
                QSKIP("PostgreSQL 15 binaries are not installed");                                 \
            QVERIFY2(m_pgError.isEmpty(), qPrintable(m_pgError));                                  \
        }                                                                                          \
    } while (0)

std::unique_ptr<RecordTestEnv> TestRecordList::makeEnv() {
    QFETCH_GLOBAL(QString, engine);
    std::unique_ptr<RecordTestEnv> env;
    if (engine == QLatin1String("sqlite")) {
        env = std::make_unique<RecordTestEnv>();
    } else {
        env = std::make_unique<RecordTestEnv>(m_pg.connectionString());
        env->sql(QStringLiteral("DROP TABLE IF EXISTS KIMLIK"));
        env->table->disconnect();
    }
    env->recordDatabase->setSearchFunctions(&m_functions);
    env->table->openRecords();
    return env;
}

void TestRecordList::add(RecordTestEnv& env, const QString& adi, const QString& soyadi,
                         const QString& belge) {
    QStringList columns{QStringLiteral("ADI"), QStringLiteral("SOYADI")};
    QVariantList values{adi, soyadi};
    if (!belge.isEmpty()) {
        columns << QStringLiteral("BELGETIPI");
        values << belge;
    }
    env.table->insert(columns, values);
}

// Rows listed after typing `text` into the search row over the columns shown
// at first; reopens the list, as the window does.
int TestRecordList::search(RecordTestEnv& env, const QString& text) {
    RecordListModel& list = env.table->recordList();
    RecordListFilter f = list.filter();
    f.searchText = text;
    f.searchColumns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
    list.setFilter(f);
    return list.rowCount();
}

void TestRecordList::searchIgnoresCaseOfTurkishLetters_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    // Stored: IŞIK, İNCE, ŞAHİN, çiğdem öztürk, SMITH.
    QTest::newRow("dotless lower finds I") << "ışık"
                                           << "IŞIK";
    QTest::newRow("dotted upper finds i") << "İnCE"
                                          << "İNCE";
    QTest::newRow("lower finds Ş and İ") << "şahin"
                                         << "ŞAHİN";
    QTest::newRow("upper finds lower Ç Ğ") << "ÇİĞDEM"
                                           << "çiğdem";
    QTest::newRow("upper finds lower Ö Ü") << "ÖZTÜRK"
                                           << "çiğdem";
    QTest::newRow("Turkish keyboard finds ASCII I") << "smıth"
                                                    << "SMITH";
    QTest::newRow("substring") << "hİ"
                               << "ŞAHİN";
}

void TestRecordList::searchIgnoresCaseOfTurkishLetters() {
    REQUIRE_ENGINE();
    QFETCH(QString, typed);
    QFETCH(QString, found);
    auto env = makeEnv();
    add(*env, "AHMET", "IŞIK");
    add(*env, "ELİF", "İNCE");
    add(*env, "MEHMET", "ŞAHİN");
    add(*env, "çiğdem", "öztürk");
    add(*env, "JOHN", "SMITH");
    QCOMPARE(search(*env, typed), 1);
    const RecordListModel::Row row = env->table->recordList().rowValues(0);
    QVERIFY(row.contains(found));
    QCOMPARE(search(*env, QString()), 5);
}

void TestRecordList::searchFindsDatesAndNumbersAsListed_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // the name of the one guest found; empty: none
    // Stored: AYŞE born 09.07.1971 with T.C. 10000000146, recorded 16.12.2026;
    // JOHN born 30.03.1985 with passport U1234567, recorded 17.12.2025;
    // ELİF without dates of her own, recorded 16.12.2026.
    QTest::newRow("birth date as listed") << "09.07.1971"
                                          << "AYŞE";
    QTest::newRow("year") << "1971"
                          << "AYŞE";
    QTest::newRow("across month and year") << "07.19"
                                           << "AYŞE";
    QTest::newRow("two digits") << "85"
                                << "JOHN";
    QTest::newRow("day and month of the record's date") << "17.12"
                                                        << "JOHN";
    QTest::newRow("record's date") << "17.12.2025"
                                   << "JOHN";
    QTest::newRow("stored form is not what the list shows") << "1971-07"
                                                            << "";
    QTest::newRow("part of a T.C. number") << "00000146"
                                           << "AYŞE";
    QTest::newRow("part of a passport number") << "u123"
                                               << "JOHN";
}

void TestRecordList::searchFindsDatesAndNumbersAsListed() {
    REQUIRE_ENGINE();
    QFETCH(QString, typed);
    QFETCH(QString, found);
    auto env = makeEnv();
    const RecordEngine engine = env->recordDatabase->engine();
    const auto born = [engine](int y, int m, int d) {
        return RecordValues::bindDateTime(engine, QDate(y, m, d).startOfDay());
    };
    env->table->insert({"ADI", "SOYADI", "DOGUMTARIHI", "TCNO"},
                       {"AYŞE", "YILMAZ", born(1971, 7, 9), "10000000146"});
    const QDateTime today = env->now;
    env->now = QDateTime(QDate(2025, 12, 17), QTime(10, 0));
    env->table->insert({"ADI", "SOYADI", "DOGUMTARIHI", "PASS_NO"},
                       {"JOHN", "SMITH", born(1985, 3, 30), "U1234567"});
    env->now = today;
    add(*env, "ELİF", "İNCE");

    QCOMPARE(search(*env, typed), found.isEmpty() ? 0 : 1);
    if (!found.isEmpty())
        QVERIFY(env->table->recordList().rowValues(0).contains(found));
    QCOMPARE(search(*env, QString()), 3);
}

void TestRecordList::searchTakesWildcardsLiterally_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    // Stored: 100%_A, 1000XA, O'NEIL, C:\YOL, [AB].
    QTest::newRow("percent and underscore") << "0%_a" << 1;
    QTest::newRow("underscore is no wildcard") << "0_a" << 0;
    QTest::newRow("percent is no wildcard") << "1%a" << 0;
    QTest::newRow("quote") << "o'n" << 1;
    QTest::newRow("backslash") << ":\\y" << 1;
    QTest::newRow("bracket") << "[a" << 1;
}

void TestRecordList::searchTakesWildcardsLiterally() {
    REQUIRE_ENGINE();
    QFETCH(QString, typed);
    QFETCH(int, rows);
    auto env = makeEnv();
    for (const char* name : {"100%_A", "1000XA", "O'NEIL", "C:\\YOL", "[AB]"})
        add(*env, "X", QString::fromUtf8(name));
    QCOMPARE(search(*env, typed), rows);
}

void TestRecordList::headingFilterAndSearchCombine() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    add(*env, "AYŞE", "YILMAZ", "PASAPORT");
    add(*env, "AYHAN", "KAYA", "NUFUS CUZDANI");
    add(*env, "CAN", "AYDIN", "PASAPORT");
    add(*env, "ALİ", "DEMİR", "PASAPORT");
    add(*env, "AYTEN", "KOÇ");
    env->sql("UPDATE KIMLIK SET BELGETIPI = '' WHERE ADI = 'AYTEN'");
    RecordListModel& list = env->table->recordList();

    const QList<QPair<QVariant, QString>> values = list.distinctValues("BELGETIPI");
    QCOMPARE(values.size(), 2); // NULL and '' are "(Boş)", not values
    QCOMPARE(values.first().second, QStringLiteral("NUFUS CUZDANI"));

    RecordListFilter f;
    f.choices.insert("BELGETIPI", ColumnChoice{{values.last().first}, false});
    list.setFilter(f);
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(search(*env, "ay"), 2); // AYŞE YILMAZ and CAN AYDIN
    for (int row = 0; row < list.rowCount(); ++row)
        QCOMPARE(list.rowValues(row).at(RecordSchema::indexOf("BELGETIPI")).toString(),
                 QStringLiteral("PASAPORT"));

    // "(Boş)" with a value: the empty and the NULL cells pass too.
    f = list.filter();
    f.choices["BELGETIPI"].empty = true;
    list.setFilter(f);
    QCOMPARE(list.rowCount(), 3); // the two above and AYTEN KOÇ (AYHAN has a type)
    QCOMPARE(list.totalCount(), 5);
}

void TestRecordList::dayFilterAndCountsOnTheStatusLine() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    env->now = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
    add(*env, "DÜN", "BİR");
    add(*env, "DÜN", "İKİ");
    env->now = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
    add(*env, "BUGÜN", "ÜÇ");
    add(*env, "BUGÜN", "DÖRT");
    add(*env, "BUGÜN", "SİLİNDİ");
    env->sql("UPDATE KIMLIK SET SILINDI = TRUE WHERE SOYADI = 'SİLİNDİ'");
    env->table->RefreshRecordList();

    env->table->filterToday();
    RecordListModel& list = env->table->recordList();
    QCOMPARE(list.rowCount(), 2);
    const qint64 all = env->sql("SELECT COUNT(*) FROM KIMLIK WHERE SILINDI = FALSE").toLongLong();
    const qint64 today = env->sql("SELECT COUNT(*) FROM KIMLIK WHERE SILINDI = FALSE AND "
                                  "TARIH >= '2026-12-16' AND TARIH < '2026-12-17'")
                             .toLongLong();
    QCOMPARE(all, 4);
    QVERIFY(env->workspace.status().endsWith(
        QStringLiteral(" Kayıt Sayısı:%1 Listelenen :%2").arg(all).arg(today)));
    QCOMPARE(search(*env, "dört"), 1);
    QVERIFY(env->workspace.status().endsWith(QStringLiteral("Kayıt Sayısı:4 Listelenen :1")));

    // Cleared, the filter lists every row of the data set again.
    env->table->recordList().setFilter(RecordListFilter());
    QCOMPARE(list.rowCount(), 4);
    QVERIFY(env->workspace.status().endsWith(QStringLiteral("Kayıt Sayısı:4 Listelenen :4")));
}

void TestRecordList::togglesChangeRowsAndMarks_data() {
    QTest::addColumn<bool>("silinenler");
    QTest::addColumn<bool>("sadece");
    QTest::addColumn<bool>("renkli");
    // Per listed row in KIMLIKID order: - plain, D deleted, P pending. The
    // servers count an empty AKTARILDI as not sent, the embedded engine not.
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("serverMarks");
    // Rows: sent once, never sent, deleted and never sent, AKTARILDI empty.
    QTest::newRow("all up") << false << false << false << "---"
                            << "---";
    QTest::newRow("coloured") << false << false << true << "-P-"
                              << "-P-";
    QTest::newRow("deleted shown") << true << false << false << "--D-"
                                   << "--D-";
    QTest::newRow("deleted and coloured") << true << false << true << "-PD-"
                                          << "-PD-";
    QTest::newRow("only to send") << false << true << true << "P"
                                  << "P-";
}

void TestRecordList::togglesChangeRowsAndMarks() {
    REQUIRE_ENGINE();
    QFETCH(bool, silinenler);
    QFETCH(bool, sadece);
    QFETCH(bool, renkli);
    QFETCH(QString, marks);
    QFETCH(QString, serverMarks);
    QFETCH_GLOBAL(QString, engine);
    auto env = makeEnv();
    for (const char* name : {"GİTTİ", "BEKLER", "SİLİNDİ", "BOŞ"})
        add(*env, "X", QString::fromUtf8(name));
    env->sql("UPDATE KIMLIK SET AKTARILDI = 1 WHERE SOYADI = 'GİTTİ'");
    env->sql("UPDATE KIMLIK SET SILINDI = TRUE WHERE SOYADI = 'SİLİNDİ'");
    env->sql("UPDATE KIMLIK SET AKTARILDI = NULL WHERE SOYADI = 'BOŞ'");
    Toggles& t = env->workspace.toggles();
    t.silinenler = silinenler;
    t.sadeceAktarilacaklar = sadece;
    t.aktarRenkli = renkli;
    env->table->RefreshRecordList();

    const RecordListModel& list = env->table->recordList();
    QString seen;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QModelIndex cell = list.index(row, RecordSchema::indexOf("SOYADI"));
        const auto mark = RecordListModel::Mark(list.data(cell, RecordListModel::MarkRole).toInt());
        const QVariant background = list.data(cell, Qt::BackgroundRole);
        switch (mark) {
        case RecordListModel::Mark::Plain:
            seen += u'-';
            QVERIFY(!background.isValid());
            break;
        case RecordListModel::Mark::Deleted:
            seen += u'D';
            QCOMPARE(background.value<QColor>(), QColor(Qt::red));
            break;
        case RecordListModel::Mark::Pending:
            seen += u'P';
            QCOMPARE(background.value<QColor>(), QColor(Qt::yellow));
            break;
        }
    }
    QCOMPARE(seen, engine == QLatin1String("sqlite") ? marks : serverMarks);
}

// The embedded engine's search index answers searches of three letters and
// more; whoever writes the row, the index follows.
void TestRecordList::searchIndexFollowsEveryWrite() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    if (engine != QLatin1String("sqlite"))
        QSKIP("the index is the embedded engine's");
    auto env = makeEnv();
    QVERIFY(env->recordDatabase->hasSearchIndex());
    add(*env, "AHMET", "ESKİOĞLU");
    add(*env, "AYŞE", "YILDIRIM");
    const qint64 eski = env->sql("SELECT KIMLIKID FROM KIMLIK WHERE ADI = 'AHMET'").toLongLong();
    QCOMPARE(search(*env, "eskı"), 1);

    // Stored again by the program: the old name is gone, the new one found.
    env->table->update(
        eski,
        env->sql(QStringLiteral("SELECT SURUM FROM KIMLIK WHERE KIMLIKID = %1").arg(eski))
            .toLongLong(),
        {"SOYADI"}, {QStringLiteral("IŞIKLI")});
    QCOMPARE(search(*env, "eski"), 0);
    QCOMPARE(search(*env, "şık"), 1);
    // Changed behind the program's back, by another writer.
    env->sql("UPDATE KIMLIK SET ADI = 'İLKNUR' WHERE ADI = 'AYŞE'");
    QCOMPARE(search(*env, "ilk"), 1);
    QCOMPARE(search(*env, "ayş"), 0);
    // Marked deleted: left out, and found again once deleted rows show.
    env->table->setDeleted(eski, true);
    QCOMPARE(search(*env, "şık"), 0);
    env->workspace.toggles().silinenler = true;
    env->table->RefreshRecordList();
    QCOMPARE(search(*env, "şık"), 1);
    // Removed: a new row may take nothing of it over.
    env->sql("DELETE FROM KIMLIK WHERE ADI = 'AHMET'");
    add(*env, "CAN", "KAYA");
    QCOMPARE(search(*env, "şık"), 0);
    QCOMPARE(search(*env, "kay"), 1);
    QCOMPARE(search(*env, "ilk"), 1);
}

void TestRecordList::shortSearchThroughIndexIsExact_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    // Stored (ADI, SOYADI, PASS_UYRUK): AHMET IŞIK TUR, HANS MÜNİR D,
    // O'NEIL "QX" GBR, JOHN SMITH USA, ÇAĞRI ÖZ TUR, HANS PETER KURT D.
    QTest::newRow("dotless ı finds I and İ") << "ı" << 5;
    QTest::newRow("dotted İ the same") << "İ" << 5;
    QTest::newRow("a one-letter value") << "d" << 2;
    QTest::newRow("a two-letter value") << "öz" << 1;
    QTest::newRow("the last letter of a value") << "l" << 1;
    QTest::newRow("no match across two values") << "ti" << 0;
    QTest::newRow("upper finds lower Ğ") << "Ğ" << 1;
    QTest::newRow("two letters, Turkish") << "şı" << 1;
    QTest::newRow("quote") << "'n" << 1;
    QTest::newRow("double quote") << "\"q" << 1;
    QTest::newRow("blank inside") << "s " << 1;
    QTest::newRow("none") << "w" << 0;
    QTest::newRow("a mark of the index") << QString(QChar(3)) << 0;
}

// One or two letters go through the index's trigrams that begin with them:
// exactly the rows a search row by row finds.
void TestRecordList::shortSearchThroughIndexIsExact() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    QFETCH(QString, typed);
    QFETCH(int, rows);
    auto env = makeEnv();
    const QStringList columns{"ADI", "SOYADI", "PASS_UYRUK"};
    for (const QStringList& values :
         {QStringList{"AHMET", "IŞIK", "TUR"}, QStringList{"HANS", "MÜNİR", "D"},
          QStringList{"O'NEIL", "\"QX\"", "GBR"}, QStringList{"JOHN", "SMITH", "USA"},
          QStringList{"ÇAĞRI", "ÖZ", "TUR"}, QStringList{"HANS PETER", "KURT", "D"}})
        env->table->insert(columns, {values.at(0), values.at(1), values.at(2)});
    QCOMPARE(search(*env, typed), rows);
    if (engine == QLatin1String("sqlite")) {
        // The same search with the index left aside, row by row.
        RecordListModel& list = env->table->recordList();
        list.setSearchIndex(false);
        QCOMPARE(search(*env, typed), rows);
    }
}

// A database written before the index existed gets it on the next connect,
// with every row it holds.
void TestRecordList::olderDatabaseGainsTheSearchIndex() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    if (engine != QLatin1String("sqlite"))
        QSKIP("the index is the embedded engine's");
    auto env = makeEnv();
    for (const QString& name : RecordSql::searchIndexObjects()) {
        const bool table =
            name == RecordSql::searchIndexTable() || name == RecordSql::searchTermsTable();
        env->sql((table ? "DROP TABLE " : "DROP TRIGGER ") + name);
    }
    env->sql("INSERT INTO KIMLIK (ADI, SOYADI, SILINDI) VALUES ('ELİF', 'ÖZTÜRK', 0)");
    env->sql("INSERT INTO KIMLIK (ADI, SOYADI, SILINDI) VALUES ('ALİ', 'DEMİR', 0)");
    env->table->RefreshRecordList();
    QVERIFY(env->recordDatabase->hasSearchIndex());
    QCOMPARE(env->table->recordList().rowCount(), 2);
    QCOMPARE(search(*env, "öztü"), 1);
    QCOMPARE(search(*env, "İr"), 1); // two letters: the trigrams that begin with them
    add(*env, "ECE", "DEMİRCİ");
    QCOMPARE(search(*env, "demi"), 2);
}

// Typed ahead: every request but the last is dropped, and a filter set in
// between (a heading filter, a refresh) is never overwritten by an older
// search's answer.
void TestRecordList::newestRequestedSearchWins() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    for (const char* name : {"YILMAZ", "YILDIZ", "KAYA", "KARA"})
        add(*env, "X", QString::fromUtf8(name));
    RecordListModel& list = env->table->recordList();
    QSignalSpy changed(&list, &RecordListModel::filterChanged);
    QSignalSpy busy(&list, &RecordListModel::busyChanged);
    RecordListFilter f;
    f.searchColumns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
    for (const char* typed : {"y", "yı", "yıl", "k", "ka", "kay"}) {
        f.searchText = QString::fromUtf8(typed);
        list.requestFilter(f);
    }
    QCOMPARE(list.filter().searchText, QStringLiteral("kay"));
    QVERIFY(list.isBusy());
    QTRY_VERIFY(!list.isBusy());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(busy.count(), 2);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.currentValue("SOYADI").toString(), QStringLiteral("KAYA"));
    QCOMPARE(env->table->recordCount(), 4);

    f.searchText = QStringLiteral("yıl");
    list.requestFilter(f);
    f.searchText = QStringLiteral("kar");
    list.setFilter(f);
    QVERIFY(!list.isBusy());
    QTest::qWait(500); // the older answer arrives and is dropped
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.currentValue("SOYADI").toString(), QStringLiteral("KARA"));
}

void TestRecordList::countsLeaveOutDeletedRows_data() {
    QTest::addColumn<bool>("silinenler");
    QTest::addColumn<QString>("typed");
    // Rows listed; the servers list an empty SILINDI as kept, SQLite not.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("serverRows");
    // Stored: AHMET YILMAZ, AYŞE YILMAZ (deleted), ALİ YILMAZ (SILINDI
    // empty), CAN KAYA, EMRE YILDIZ (deleted).
    QTest::newRow("deleted hidden") << false << "" << 2 << 3;
    QTest::newRow("deleted shown") << true << "" << 5 << 5;
    QTest::newRow("indexed search, deleted hidden") << false << "yıl" << 1 << 2;
    QTest::newRow("indexed search, deleted shown") << true << "yıl" << 4 << 4;
    QTest::newRow("short search, deleted hidden") << false << "ka" << 1 << 1;
    QTest::newRow("short search, deleted shown") << true << "Dı" << 1 << 1;
}

// However the list counts (every row less the deleted ones, inside the
// search index), it lists exactly the rows of its snapshot that pass.
void TestRecordList::countsLeaveOutDeletedRows() {
    REQUIRE_ENGINE();
    QFETCH(bool, silinenler);
    QFETCH(QString, typed);
    QFETCH(int, rows);
    QFETCH(int, serverRows);
    QFETCH_GLOBAL(QString, engine);
    const int expected = engine == QLatin1String("sqlite") ? rows : serverRows;
    auto env = makeEnv();
    add(*env, "AHMET", "YILMAZ");
    add(*env, "AYŞE", "YILMAZ");
    add(*env, "ALİ", "YILMAZ");
    add(*env, "CAN", "KAYA");
    add(*env, "EMRE", "YILDIZ");
    env->sql("UPDATE KIMLIK SET SILINDI = TRUE WHERE ADI IN ('AYŞE', 'EMRE')");
    env->sql("UPDATE KIMLIK SET SILINDI = NULL WHERE ADI = 'ALİ'");
    env->workspace.toggles().silinenler = silinenler;
    env->table->RefreshRecordList();
    RecordListModel& list = env->table->recordList();
    QCOMPARE(list.totalCount(), silinenler ? 5 : (engine == QLatin1String("sqlite") ? 2 : 3));

    QCOMPARE(search(*env, typed), expected);
    for (int row = 0; row < list.rowCount(); ++row)
        QVERIFY(silinenler || list.mark(row) != RecordListModel::Mark::Deleted);
    // Written by another station after the open: outside this snapshot.
    env->sql("INSERT INTO KIMLIK (ADI, SOYADI, SILINDI) VALUES ('SONRA', 'YILKAYADIZ', FALSE)");
    QCOMPARE(search(*env, QString()), int(list.totalCount()));
    QCOMPARE(search(*env, typed), expected);
}

// A row-by-row search still running when the clerk types on is stopped, so
// the newest search does not wait for it.
void TestRecordList::newerSearchInterruptsStaleOne() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    auto env = makeEnv();
    const int rows = 3000;
    if (engine == QLatin1String("postgresql")) {
        // The server's translate() made slow (a millisecond a call) and
        // counted, for the list's own connections, which start after this.
        const auto restore = qScopeGuard([&env] {
            env->sql(QStringLiteral("ALTER ROLE %1 RESET search_path").arg(PostgresServer::user()));
            env->sql(QStringLiteral("DROP SCHEMA IF EXISTS yavas CASCADE"));
        });
        env->sql(QStringLiteral("CREATE SCHEMA yavas"));
        env->sql(QStringLiteral("CREATE SEQUENCE yavas.calls"));
        env->sql(QStringLiteral(
            "CREATE FUNCTION yavas.translate(text, text, text) RETURNS text LANGUAGE sql "
            "VOLATILE AS $$ SELECT pg_catalog.translate($1, $2, $3) FROM (SELECT "
            "nextval('yavas.calls'), pg_sleep(0.001)) AS slow $$"));
        env->sql(QStringLiteral("INSERT INTO KIMLIK (ADI, SOYADI, SILINDI) SELECT 'AD' || i, CASE "
                                "i WHEN 7 THEN 'KAYA' ELSE 'YILMAZ' END, FALSE FROM "
                                "generate_series(1, %1) i")
                     .arg(rows));
        env->table->RefreshRecordList();
        env->sql(QStringLiteral("ALTER ROLE %1 SET search_path = yavas, pg_catalog, public")
                     .arg(PostgresServer::user()));
        auto calls = [&env] {
            return env
                ->sql("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM yavas.calls")
                .toLongLong();
        };
        RecordListModel& list = env->table->recordList();
        RecordListFilter f;
        f.searchColumns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
        f.searchText = QStringLiteral("y"); // every row, a call or two each: seconds
        list.requestFilter(f);
        QTRY_VERIFY(calls() > 0);
        // A heading filter the server answers without translate().
        RecordListFilter kaya;
        kaya.choices.insert(QStringLiteral("SOYADI"),
                            ColumnChoice{{QStringLiteral("KAYA")}, false});
        list.requestFilter(kaya);
        QTRY_VERIFY(!list.isBusy());
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.currentValue("SOYADI").toString(), QStringLiteral("KAYA"));
        QTest::qWait(200); // a search left running would still be calling
        QVERIFY2(calls() < rows / 2, qPrintable(QString::number(calls())));
        return;
    }
    env->sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %1) INSERT INTO KIMLIK (ADI, SOYADI, SILINDI) SELECT "
                            "'AD' || i, CASE i WHEN 7 THEN 'KAYA' ELSE 'YILMAZ' END, 0 FROM n")
                 .arg(rows));
    SlowSearchFunctions slow;
    env->recordDatabase->setSearchFunctions(&slow);
    env->table->RefreshRecordList();
    RecordListModel& list = env->table->recordList();
    QCOMPARE(list.rowCount(), rows);

    RecordListFilter f;
    f.searchColumns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
    // A column the index leaves out: row by row, about three seconds.
    f.searchColumns << QStringLiteral("KAYITNOTU");
    f.searchText = QStringLiteral("zz");
    list.requestFilter(f);
    QTRY_VERIFY(slow.calls > 0);
    f.searchColumns.removeLast();
    f.searchText = QStringLiteral("kaya"); // the index: no row by row
    list.requestFilter(f);
    QTRY_VERIFY(!list.isBusy());
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.currentValue("SOYADI").toString(), QStringLiteral("KAYA"));
    QVERIFY2(slow.calls < rows / 2, qPrintable(QString::number(slow.calls)));
}

void TestRecordList::longSearchShowsRowsBeforeItsCount_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("deletedShown");
    // The same rows in the database's own words, and how many there are.
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("listed");
    // 40 rows AD1..AD40; every third is KAYA, the rest YILMAZ; every fourth
    // deleted. Two pages are 10 rows.
    QTest::newRow("one letter, row by row") << "y" << false << "SOYADI LIKE '%Y%'" << 30;
    QTest::newRow("one letter, deleted shown") << "y" << true << "SOYADI LIKE '%Y%'" << 40;
    QTest::newRow("indexed") << "yılm" << false << "SOYADI LIKE 'YILM%'" << 20;
    QTest::newRow("indexed, deleted shown") << "yılm" << true << "SOYADI LIKE 'YILM%'" << 27;
    QTest::newRow("two pages exactly") << "kay" << false << "SOYADI LIKE 'KAY%'" << 10;
    QTest::newRow("fewer than two pages") << "ad2" << false << "ADI LIKE 'AD2%'" << 8;
    QTest::newRow("none") << "xq" << false << "1=0" << 0;
}

// A search whose last rows do not tell its count shows those rows first, and
// the status line and list say "…" until the count is in; settled, the counts
// are the database's own.
void TestRecordList::longSearchShowsRowsBeforeItsCount() {
    REQUIRE_ENGINE();
    QFETCH(QString, typed);
    QFETCH(bool, deletedShown);
    QFETCH(QString, condition);
    QFETCH(int, listed);
    auto env = makeEnv();
    for (int i = 1; i <= 40; ++i)
        env->sql(QStringLiteral("INSERT INTO KIMLIK (ADI, SOYADI, SILINDI) VALUES ('AD%1', '%2', "
                                "%3)")
                     .arg(i)
                     .arg(i % 3 == 0 ? QStringLiteral("KAYA") : QStringLiteral("YILMAZ"))
                     .arg(i % 4 == 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    env->workspace.toggles().silinenler = deletedShown;
    RecordListModel& list = env->table->recordList();
    list.setPageSize(5);
    env->table->RefreshRecordList();

    struct Seen {
        bool counting;
        int rows;
        QString status;
        QString last;
    };
    QList<Seen> seen;
    connect(&list, &RecordListModel::filterChanged, this, [&] {
        seen.append({list.isCounting(), list.rowCount(), env->workspace.status(),
                     list.rowCount() > 0 ? list.currentValue("ADI").toString() : QString()});
    });
    RecordListFilter f;
    f.searchText = typed;
    f.searchColumns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
    list.requestFilter(f);
    QTRY_VERIFY(!list.isBusy());
    QVERIFY(!list.isCounting());

    const int counted =
        env->sql(QStringLiteral("SELECT COUNT(*) FROM KIMLIK WHERE %1 %2")
                     .arg(condition, deletedShown ? QString() : QStringLiteral("AND NOT SILINDI")))
            .toInt();
    QCOMPARE(counted, listed);
    QCOMPARE(list.rowCount(), listed);
    QVERIFY(env->workspace.status().endsWith(QStringLiteral(" Listelenen :%1").arg(listed)));
    // The rows come first only when two pages do not show they are all.
    QCOMPARE(seen.size(), listed >= 10 ? 2 : 1);
    if (seen.size() == 2) {
        QVERIFY(seen.first().counting);
        QCOMPARE(seen.first().rows, 10);
        QVERIFY(seen.first().status.endsWith(QStringLiteral(" Listelenen :…")));
        QCOMPARE(seen.first().last, list.currentValue("ADI").toString());
    }
    QVERIFY(!seen.last().counting);
    QCOMPARE(seen.last().rows, listed);
    // Every row in KIMLIKID order, whichever reads brought it.
    qint64 previous = 0;
    for (int row = 0; row < list.rowCount(); ++row) {
        const RecordListModel::Row values = list.rowValues(row);
        QVERIFY(deletedShown || !values.at(RecordSchema::indexOf("SILINDI")).toBool());
        QVERIFY(values.at(0).toLongLong() > previous);
        previous = values.at(0).toLongLong();
    }
}

// The start opens the list and filters it to the day at once: only the day's
// rows are read, once.
void TestRecordList::openReadsOnlyTheRowsOfItsFilter() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    env->now = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
    add(*env, "DÜN", "BİR");
    env->now = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
    add(*env, "BUGÜN", "İKİ");
    add(*env, "BUGÜN", "ÜÇ");
    RecordListModel& list = env->table->recordList();
    env->table->RefreshRecordList();
    QCOMPARE(list.heldPages(), 0);
    const int opened = list.queriesRun();
    env->table->filterToday();
    // The day's rows, fewer than a page: they are their own count.
    QCOMPARE(list.queriesRun() - opened, 1);
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.currentValue("SOYADI").toString(), QStringLiteral("ÜÇ"));
    QVERIFY(env->workspace.status().endsWith(QStringLiteral("Kayıt Sayısı:3 Listelenen :2")));
}

// A record the clerk stores while a search runs is listed after its rows, as
// every stored record is, and only once.
void TestRecordList::recordStoredDuringSearchStaysListed() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    for (const char* name : {"YILMAZ", "KAYA", "KARA"})
        add(*env, "X", QString::fromUtf8(name));
    env->table->RefreshRecordList();
    RecordListModel& list = env->table->recordList();
    RecordListFilter f;
    f.searchText = QStringLiteral("kaya");
    f.searchColumns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
    list.requestFilter(f);
    add(*env, "YENİ", "KAYA");
    QTRY_VERIFY(!list.isBusy());
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.rowValues(0).at(RecordSchema::indexOf("ADI")).toString(), QStringLiteral("X"));
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(list.currentValue("ADI").toString(), QStringLiteral("YENİ"));
}

// The server finds a search's rows through its trigram indexes, with the
// Turkish letters folded and the counts exactly those of a search row by row.
void TestRecordList::serverSearchUsesTrigramIndex() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    if (engine != QLatin1String("postgresql"))
        QSKIP("the server's index");
    auto env = makeEnv();
    QCOMPARE(env->sql(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname LIKE "
                                     "'kimlik\\_arama\\_%'"))
                 .toInt(),
             RecordSql::searchIndexColumns().size());
    env->sql(QStringLiteral("INSERT INTO KIMLIK (ADI, SOYADI, SILINDI) SELECT 'AD' || i, CASE i % "
                            "4 WHEN 0 THEN 'IŞIKLI' WHEN 1 THEN 'şahinoğlu' WHEN 2 THEN 'SMITH' "
                            "ELSE 'YILDIRIM' END, i % 7 = 0 FROM generate_series(1, 2000) i"));
    env->sql(QStringLiteral("ANALYZE KIMLIK"));
    env->table->RefreshRecordList();
    QSqlQuery q(QSqlDatabase::database(env->recordDatabase->connect(), false));
    QVERIFY(q.exec(QStringLiteral("SET enable_seqscan = off")));
    RecordListFilter f;
    f.searchText = QStringLiteral("ahin");
    f.searchColumns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
    QVariantList binds;
    QVERIFY(q.exec(QStringLiteral("EXPLAIN SELECT COUNT(*) FROM KIMLIK WHERE 1=1") +
                   RecordSql::filterCondition(RecordEngine::PostgreSql, false, f, binds)
                       .replace(u'?', QStringLiteral("'%ahin%'"))));
    QString plan;
    while (q.next())
        plan += q.value(0).toString() + u'\n';
    QVERIFY2(plan.contains(QStringLiteral("kimlik_arama_soyadi")), qPrintable(plan));

    // Found through the index as they are row by row.
    for (const char* typed : {"ŞAHİN", "ışık", "smıth", "ırım", "ğlu", "İKLİ", "ad19"}) {
        const int found = search(*env, QString::fromUtf8(typed));
        QVERIFY(q.exec(QStringLiteral("SET enable_seqscan = on")));
        QVERIFY(q.exec(QStringLiteral("SET enable_bitmapscan = off")));
        const int scanned = search(*env, QString::fromUtf8(typed));
        QVERIFY(q.exec(QStringLiteral("SET enable_seqscan = off")));
        QVERIFY(q.exec(QStringLiteral("SET enable_bitmapscan = on")));
        QCOMPARE(found, scanned);
        QVERIFY2(found > 0, typed);
    }
    QCOMPARE(
        search(*env, "ŞAHİN"),
        env->sql("SELECT COUNT(*) FROM KIMLIK WHERE SOYADI = 'şahinoğlu' AND NOT SILINDI").toInt());
    QVERIFY(q.exec(QStringLiteral("RESET ALL")));
}

// A user who may not add the extension to the database searches row by row,
// with the same results, and is not bothered about it.
void TestRecordList::serverSearchWithoutTrigramRights() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    if (engine != QLatin1String("postgresql"))
        QSKIP("the server's index");
    auto admin = makeEnv();
    const auto cleanup = qScopeGuard([&admin] {
        admin->sql(QStringLiteral("DROP DATABASE IF EXISTS kisitli"));
        admin->sql(QStringLiteral("DROP ROLE IF EXISTS kisitli"));
    });
    // The database's owner, stripped of the right to add extensions to it.
    admin->sql(QStringLiteral("CREATE ROLE kisitli LOGIN"));
    admin->sql(QStringLiteral("CREATE DATABASE kisitli OWNER kisitli"));
    admin->sql(QStringLiteral("REVOKE CREATE ON DATABASE kisitli FROM kisitli"));
    {
        RecordTestEnv env(QStringLiteral("Driver=QPSQL;Host=127.0.0.1;Port=%1;Database=kisitli;"
                                         "User ID=kisitli")
                              .arg(m_pg.port()));
        env.recordDatabase->setSearchFunctions(&m_functions);
        env.table->openRecords();
        QCOMPARE(env.sql(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname LIKE "
                                        "'kimlik\\_arama\\_%'"))
                     .toInt(),
                 0);
        add(env, "MEHMET", "ŞAHİN");
        add(env, "AYŞE", "IŞIK");
        env.table->RefreshRecordList();
        QCOMPARE(search(env, "şahin"), 1);
        QCOMPARE(search(env, "ı"), 2);
        QCOMPARE(search(env, QString()), 2);
        QVERIFY(env.interaction.messages.isEmpty());
        QVERIFY(env.interaction.errors.isEmpty());
        QVERIFY(env.interaction.questions.isEmpty());
        env.table->disconnect();
    }
}

void TestRecordList::listFollowsOtherDesks() {
    REQUIRE_ENGINE();
    QFETCH_GLOBAL(QString, engine);
    const bool pg = engine == QLatin1String("postgresql");
    auto env = makeEnv();
    // The server tells; SQLite is asked, here often.
    QCOMPARE(env->recordDatabase->hasChangeNotice(), pg);
    env->table->setChangeCheckInterval(pg ? 3600 * 1000 : 50);
    for (const char* name : {"BIR", "IKI", "UC", "DORT", "BES"})
        add(*env, QLatin1String(name), QStringLiteral("ESKI"));
    RecordListModel& list = env->table->recordList();
    list.setCurrentRow(2);
    const qint64 clerks = list.currentId();
    // The view's selection, as a view holds it.
    const QPersistentModelIndex selected = list.index(2, RecordSchema::indexOf("ADI"));
    QTest::qWait(200); // the list has caught up with its own desk
    int followed = 0;
    connect(&list, &RecordListModel::followed, this, [&followed] { ++followed; });
    int resets = 0;
    connect(&list, &QAbstractItemModel::modelReset, this, [&resets] { ++resets; });

    // Another desk adds two records, changes one and deletes one before the
    // clerk's place.
    auto other = env->otherDesk();
    other->table->openRecords();
    add(*other, "ALTI", "YENI");
    add(*other, "YEDI", "YENI");
    other->sql("UPDATE KIMLIK SET SOYADI = 'DEGISTI' WHERE ADI = 'DORT'");
    other->table->setDeleted(
        other->sql("SELECT KIMLIKID FROM KIMLIK WHERE ADI = 'BIR'").toLongLong(), true);

    QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 6, 10000);
    QTRY_VERIFY(!list.isFollowing());
    const int adi = RecordSchema::indexOf("ADI");
    const int soyadi = RecordSchema::indexOf("SOYADI");
    QTRY_COMPARE(list.data(list.index(2, soyadi)).toString(), QStringLiteral("DEGISTI"));
    QStringList names;
    for (int row = 0; row < list.rowCount(); ++row)
        names << list.data(list.index(row, adi)).toString();
    QCOMPARE(names, QStringList({"IKI", "UC", "DORT", "BES", "ALTI", "YEDI"}));
    // The clerk's record stays current and selected, one row up.
    QCOMPARE(list.currentId(), clerks);
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(selected.row(), 1);
    QCOMPARE(selected.data().toString(), QStringLiteral("UC"));
    QVERIFY(followed > 0);
    QCOMPARE(resets, 0);
    QCOMPARE(list.totalCount(), qint64(6));
}

void TestRecordList::followKeepsWhatTheClerkDidMeanwhile() {
    REQUIRE_ENGINE();
    auto env = makeEnv();
    env->table->setChangeCheckInterval(3600 * 1000);
    for (const char* name : {"BIR", "IKI", "UC"})
        add(*env, QLatin1String(name), QStringLiteral("ESKI"));
    RecordListModel& list = env->table->recordList();
    const qint64 first = list.rowValues(0).at(0).toLongLong();
    auto other = env->otherDesk();
    other->table->openRecords();
    add(*other, "DORT", "YENI");

    // While the list reads what the other desk did, the clerk moves to the
    // first record and stores a change to it.
    list.follow();
    QVERIFY(list.isFollowing());
    list.setCurrentRow(0);
    env->binding->ShowRecord();
    env->panel().setText("EDIT_SOYADI", "DEGISTI");
    env->binding->SaveRecord();

    QTRY_COMPARE(list.rowCount(), 4);
    QTRY_VERIFY(!list.isFollowing());
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(list.currentId(), first);
    QCOMPARE(list.currentValue("SOYADI").toString(), QStringLiteral("DEGISTI"));
    QCOMPARE(list.rowValues(3).at(RecordSchema::indexOf("ADI")).toString(), QStringLiteral("DORT"));
}

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_recordlist.moc"
