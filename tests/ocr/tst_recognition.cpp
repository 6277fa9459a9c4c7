#include <QtTest>
class TestRecognition : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestRecognition)
#include "tst_recognition.moc"
