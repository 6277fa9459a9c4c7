#include <QtTest>
class TestZoneCheck : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestZoneCheck)
#include "tst_zonecheck.moc"
