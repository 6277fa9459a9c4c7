#include "SyntheticPage.h"
#include "TesseractEngine.h"
#include "ZoneLineReader.h"

#include <QtTest>

class TestTesseractEngine : public QObject {
    Q_OBJECT
private slots:
    void dump();
};

void TestTesseractEngine::dump() {
    const QImage page = SyntheticPage::passport(300);
    page.save(QStringLiteral("/tmp/ocrdev_passport300.png"));
    SyntheticPage::turned(page, 90).save(QStringLiteral("/tmp/ocrdev_passport_ccw90.png"));
    ZoneLineReader reader;
    QElapsedTimer t;
    t.start();
    const auto lines = reader.read(page.convertToFormat(QImage::Format_Grayscale8));
    qDebug() << "zone ms" << t.elapsed();
    for (const auto& l : lines)
        qDebug() << l.text << l.box;
}

QTEST_MAIN(TestTesseractEngine)
#include "tst_tesseractengine.moc"
