#include "../records/RecordTestEnv.h"

#include "transfer/StoredTransferRecord.h"

#include <QTest>

using namespace zenotra;

class TestStoredTransferRecord : public QObject {
    Q_OBJECT
private slots:
    void sendsTheStoredRecordAndCountsIt();
    void unsavedPanelIsSavedFirst();
    void transfersOfTwoDesksBothCount();
};

void TestStoredTransferRecord::sendsTheStoredRecordAndCountsIt() {
    RecordTestEnv env;
    env.table->openRecords();
    StoredTransferRecord record(*env.table, *env.binding, env.workspace);
    QVERIFY(record.storedColumns().isEmpty()); // no record yet
    record.countTransfer();                    // nothing to count: no error

    env.panel().setText("EDIT_ADI", "AYŞE");
    env.panel().setText("EDIT_DOGUMTARIHI", "01.02.1990");
    env.binding->SaveRecord();
    const QList<KeyTemplate::ColumnText> columns = record.storedColumns();
    QCOMPARE(columns.first().first, QString("KIMLIKID"));
    QVERIFY(columns.contains(KeyTemplate::ColumnText{"ADI", "AYŞE"}));
    QVERIFY(columns.contains(KeyTemplate::ColumnText{"DOGUMTARIHI", "01.02.1990"}));
    // The arrival time of day is part of its text.
    QVERIFY(columns.contains(KeyTemplate::ColumnText{"KAYITZAMANI", "16.12.2026 14:30:05"}));

    env.sql("UPDATE KIMLIK SET AKTARILDI = NULL");
    env.table->RefreshRecordList();
    record.countTransfer();
    QCOMPARE(env.sql("SELECT AKTARILDI FROM KIMLIK").toLongLong(), 1);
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
    QVERIFY(record.panelDiffers());
    record.saveUnsavedPanel();
    QCOMPARE(env.count(), 1);
    QVERIFY(!record.panelDiffers());

    // A correction typed into the panel is stored before it is sent.
    env.panel().setText("EDIT_ADI", "AYSEL");
    QVERIFY(record.panelDiffers());
    record.saveUnsavedPanel();
    QCOMPARE(env.sql("SELECT ADI FROM KIMLIK").toString(), QString("AYSEL"));
    QVERIFY(record.storedColumns().contains(KeyTemplate::ColumnText{"ADI", "AYSEL"}));
    QCOMPARE(env.count(), 1);
}

void TestStoredTransferRecord::transfersOfTwoDesksBothCount() {
    RecordTestEnv env;
    env.table->openRecords();
    env.panel().setText("EDIT_ADI", "AYŞE");
    env.binding->SaveRecord();
    auto other = env.otherDesk();
    other->table->openRecords();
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
