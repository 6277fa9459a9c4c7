/*
 * Tests StoredTransferRecord against a RecordTestEnv, which supplies a record table, a binding and
 * a field panel over the KIMLIK table. Each test opens the records and builds a
 * StoredTransferRecord over the table, the binding and the workspace. It then edits the panel or
 * the list and checks four things: what storedColumns and storedValues read, how panelDiffers and
 * saveUnsavedPanel keep the panel and the stored row in step, and how countTransfer raises the
 * AKTARILDI column. The checks run plain SQL through env.sql and env.count. The last test adds a
 * second desk from env.otherDesk to show that two desks' counts add up.
 */
#include "../records/RecordTestEnv.h"

#include "transfer/StoredTransferRecord.h"

#include <QTest>

using namespace zenotra;

class TestStoredTransferRecord : public QObject {
    Q_OBJECT
private slots:
    void sendsTheStoredRecordAndCountsIt();
    void unsavedPanelIsSavedFirst();
    void theShownRecordIsSentWhereverTheListMoved();
    void transfersOfTwoDesksBothCount();
};

// Before anything is saved, no record is shown, so storedColumns is empty and countTransfer must
// pass quietly. After one save, KIMLIKID is the first column and the panel's text appears under
// its column name.
void TestStoredTransferRecord::sendsTheStoredRecordAndCountsIt() {
    RecordTestEnv env;
    env.table->openRecords();
    StoredTransferRecord record(*env.table, *env.binding, env.workspace);
    QVERIFY(record.storedColumns().isEmpty()); // no record yet
    record.countTransfer();                    // nothing to count: no error

    env.panel().setText("EDIT_ADI", "AYŞE");
    env.panel().setText("EDIT_DOGUMTARIHI", "01.02.1990");
    env.binding->SaveRecord();
    const QList<TransferRecord::ColumnText> columns = record.storedColumns();
    QCOMPARE(columns.first().first, QString("KIMLIKID"));
    QVERIFY(columns.contains(TransferRecord::ColumnText{"ADI", "AYŞE"}));
    QVERIFY(columns.contains(TransferRecord::ColumnText{"DOGUMTARIHI", "01.02.1990"}));
    // The arrival time of day is part of its text.
    QVERIFY(columns.contains(TransferRecord::ColumnText{"KAYITZAMANI", "16.12.2026 14:30:05"}));

    // The counter is reset to NULL and the list reloaded, so the first count starts from NULL; the
    // expected 1 shows that NULL is counted as zero before one is added.
    env.sql("UPDATE KIMLIK SET AKTARILDI = NULL");
    env.table->RefreshRecordList();
    record.countTransfer();
    QCOMPARE(env.sql("SELECT AKTARILDI FROM KIMLIK").toLongLong(), 1);
    // Each call adds one more (1, then 2), and the row count stays 1, so counting never inserts a
    // row.
    record.countTransfer();
    QCOMPARE(env.sql("SELECT AKTARILDI FROM KIMLIK").toLongLong(), 2);
    QCOMPARE(env.count(), 1);
}

void TestStoredTransferRecord::unsavedPanelIsSavedFirst() {
    RecordTestEnv env;
    env.table->openRecords();
    StoredTransferRecord record(*env.table, *env.binding, env.workspace);

    // A panel never saved becomes a record.
    env.panel().setText("EDIT_ADI", "AYŞE");
    env.panel().setText("EDIT_DOGUMTARIHI", "01.02.1990");
    // Text typed into an unsaved panel makes panelDiffers true; saveUnsavedPanel turns it into the
    // single stored row and clears the difference.
    QVERIFY(record.panelDiffers());
    record.saveUnsavedPanel();
    QCOMPARE(env.count(), 1);
    QVERIFY(!record.panelDiffers());

    // A correction typed into the panel is stored before it is sent.
    env.panel().setText("EDIT_ADI", "AYSEL");
    QVERIFY(record.panelDiffers());
    // A second save updates the same row rather than adding one: the count stays 1 and both SQL
    // and storedColumns see AYSEL.
    record.saveUnsavedPanel();
    QCOMPARE(env.sql("SELECT ADI FROM KIMLIK").toString(), QString("AYSEL"));
    QVERIFY(record.storedColumns().contains(TransferRecord::ColumnText{"ADI", "AYSEL"}));
    QCOMPARE(env.count(), 1);
}

void TestStoredTransferRecord::theShownRecordIsSentWhereverTheListMoved() {
    RecordTestEnv env;
    env.table->openRecords();
    StoredTransferRecord record(*env.table, *env.binding, env.workspace);
    env.panel().setText("EDIT_ADI", "AYŞE");
    env.binding->SaveRecord();
    // Keeps the KIMLIKID of the first saved row (AYŞE) so the count can later be checked on that
    // row alone, after the list has moved.
    const QString shown = env.panel().text("EDIT_KIMLIKID");
    env.binding->ClearPanel();
    env.panel().setText("EDIT_ADI", "MEHMET");
    env.binding->SaveRecord();
    // The first record is shown; a reload leaves the list on the other one.
    env.table->recordList().setCurrentRow(0);
    env.binding->ShowRecord();
    // After the refresh the list's current row is MEHMET while the panel still shows AYŞE; the
    // checks below prove that the shown record, not the list row, is read and counted.
    env.table->RefreshRecordList();
    QCOMPARE(env.table->recordList().currentValue("ADI").toString(), QString("MEHMET"));

    QVERIFY(!record.panelDiffers());
    QVERIFY(record.storedColumns().contains(TransferRecord::ColumnText{"ADI", "AYŞE"}));
    QCOMPARE(record.storedValues().value("ADI").toString(), QString("AYŞE"));
    record.countTransfer();
    // Only the shown row was counted: its AKTARILDI is 1, and the sum over all rows is also 1.
    QCOMPARE(env.sql("SELECT AKTARILDI FROM KIMLIK WHERE KIMLIKID = " + shown).toLongLong(), 1);
    QCOMPARE(env.sql("SELECT SUM(AKTARILDI) FROM KIMLIK").toLongLong(), 1);

    // Nothing shown: nothing is sent or counted.
    env.binding->ClearPanel();
    QVERIFY(record.storedColumns().isEmpty());
    QVERIFY(record.storedValues().isEmpty());
    record.countTransfer();
    QCOMPARE(env.sql("SELECT SUM(AKTARILDI) FROM KIMLIK").toLongLong(), 1);
}

// Both desks open their lists before either counts. If each added one to its own list's value, the
// result would be 1. The expected 2, seen both in SQL and in the other desk's current row, shows
// the counts add up in the table.
void TestStoredTransferRecord::transfersOfTwoDesksBothCount() {
    RecordTestEnv env;
    env.table->openRecords();
    env.panel().setText("EDIT_ADI", "AYŞE");
    env.binding->SaveRecord();
    auto other = env.otherDesk();
    other->table->openRecords();
    other->table->recordList().setCurrentRow(0);
    other->binding->ShowRecord();
    StoredTransferRecord here(*env.table, *env.binding, env.workspace);
    StoredTransferRecord there(*other->table, *other->binding, other->workspace);
    // Both lists show the record not yet transferred; each desk transfers it.
    here.countTransfer();
    there.countTransfer();
    QCOMPARE(env.sql("SELECT AKTARILDI FROM KIMLIK").toLongLong(), 2);
    QCOMPARE(other->table->recordList().currentValue("AKTARILDI").toLongLong(), 2);
}

QTEST_GUILESS_MAIN(TestStoredTransferRecord)
#include "tst_storedtransferrecord.moc"
