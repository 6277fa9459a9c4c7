#include "SyntheticPage.h"
#include "ocr/TextLineAxis.h"
#include "ocr/ZoneLineReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtTest>

using namespace zenotra;

namespace {

QString generated(const QString& name) {
    return QStringLiteral(ZENOTRA_TEST_DATA "/generated/") + name;
}

QStringList zoneOf(const QString& image) {
    QFile f(generated(QFileInfo(image).completeBaseName() + QStringLiteral(".json")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QJsonValue line :
         QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("zone")).toArray())
        out << line.toString();
    return out;
}

QStringList texts(const QList<ZoneLine>& lines) {
    QStringList out;
    for (const ZoneLine& line : lines)
        out << line.text;
    return out;
}

} // namespace

// The zone reader on its own, without any recognition engine.
class TestZoneLineReader : public QObject {
    Q_OBJECT
private slots:
    void zoneKinds_data();
    void zoneKinds();
    void zoneRowsAmongOtherMarks();
    void documentCode_data();
    void documentCode();
    void layoutsOfTheShape_data();
    void layoutsOfTheShape();
    void photographedZones_data();
    void photographedZones();
    void ownGlyphs_data();
    void ownGlyphs();
    void lineCrossedByAFrame();
    void brokenAndFaintCharacters_data();
    void brokenAndFaintCharacters();
    void tinyPages_data();
    void tinyPages();
    void characterSizeFollowsResolution_data();
    void characterSizeFollowsResolution();

private:
    ZoneLineReader m_reader;
};

void TestZoneLineReader::zoneKinds_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("passport 2x44") << QStringLiteral("passport-1.png");
    QTest::newRow("passport degraded") << QStringLiteral("passport-3-degraded.jpg");
    QTest::newRow("German card 2x36") << QStringLiteral("german-id-1.png");
    QTest::newRow("Belgian card 3x30 at 600 dpi") << QStringLiteral("belgian-id-2-600dpi.jpg");
}

void TestZoneLineReader::zoneKinds() {
    QFETCH(QString, file);
    const QStringList zone = zoneOf(file);
    QVERIFY(zone.size() >= 2);
    const QImage page = QImage(generated(file)).convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(texts(m_reader.read(page)), zone);
}

// A zone line has ink in every cell: a mark a few empty cells beside it (a
// frame edge, a speck) is no part of it, and rows on a grid without fillers
// (a number printed in a monospaced face) are no zone.
void TestZoneLineReader::zoneRowsAmongOtherMarks() {
    const QStringList& zone = SyntheticPage::td3();
    const double x = 14, y = 75;
    const QImage withMarks =
        SyntheticPage::render(140, 88, 300,
                              {{QStringLiteral("I"), x - 2 * 2.54, y + 4.23, 9},
                               {QStringLiteral("I"), x + 46 * 2.54, y, 9}},
                              zone, x, y);
    QCOMPARE(texts(m_reader.read(withMarks.convertToFormat(QImage::Format_Grayscale8))), zone);

    const QStringList noFillers = {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGH"),
                                   QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567")};
    const QImage grid = SyntheticPage::render(140, 88, 300, {}, noFillers, x, y);
    QVERIFY(m_reader.read(grid.convertToFormat(QImage::Format_Grayscale8)).isEmpty());
}

// The document code's second character may be a digit, never a zero: a zero
// seen there is a letter misread.
void TestZoneLineReader::documentCode_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero of a German card") << "I0D<<"
                                           << "IDD<<";
    QTest::newRow("digit of an old American card") << "C1D<<"
                                                   << "C1D<<";
    QTest::newRow("German card") << "IDD<<"
                                 << "IDD<<";
}

void TestZoneLineReader::documentCode() {
    QFETCH(QString, printed);
    QFETCH(QString, expected);
    const QString rest = QStringLiteral("T220001293<<<<<<<<<<<<<<<");
    const QStringList zone = {printed + rest, QStringLiteral("6408125<2010315D<<<<<<<<<<<<<4"),
                              QStringLiteral("MUSTERMANN<<ERIKA<<<<<<<<<<<<<")};
    const QImage page = SyntheticPage::render(110, 70, 300, {}, zone, 8, 40);
    const QStringList read = texts(m_reader.read(page.convertToFormat(QImage::Format_Grayscale8)));
    QCOMPARE(read, QStringList({expected + rest, zone[1], zone[2]}));
}

// A 2x36 zone is not always TD2: the French card carries given names where
// TD2 has the birth date, a visa letters where TD2 has its composite digit.
// Each is read as printed.
void TestZoneLineReader::layoutsOfTheShape_data() {
    QTest::addColumn<QStringList>("zone");
    QTest::newRow("French card") << QStringList{
        QStringLiteral("IDFRADUBOIS<<<<<<<<<<<<<<<<<<<075123"),
        QStringLiteral("2304075123456JEAN<<PAUL<<<<8501019M5")};
    QTest::newRow("MRV-B") << QStringList{QStringLiteral("V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<"),
                                          QStringLiteral("L8988901C4XXX4009078F9612109ZE1842BA")};
}

void TestZoneLineReader::layoutsOfTheShape() {
    QFETCH(QStringList, zone);
    const QImage page = SyntheticPage::render(110, 70, 300, {}, zone, 8, 50);
    QCOMPARE(texts(m_reader.read(page.convertToFormat(QImage::Format_Grayscale8))), zone);
}

// A phone photo shows the zone turned a little and foreshortened: the far
// end of each line is printed smaller than the near one. Both turns of a few
// degrees to a good many, and a line whose end shrinks to nine tenths,
// are read cell by cell like a scan.
void TestZoneLineReader::photographedZones_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("farEnd"); // height of the right edge over the left's
    QTest::newRow("turned 6 degrees") << 6.0 << 1.0;
    QTest::newRow("turned -18 degrees") << -18.0 << 1.0;
    QTest::newRow("far end at nine tenths") << 0.0 << 0.9;
    QTest::newRow("turned and foreshortened") << -10.0 << 0.9;
}

void TestZoneLineReader::photographedZones() {
    QFETCH(double, degrees);
    QFETCH(double, farEnd);
    const QStringList& zone = SyntheticPage::td3();
    const QImage flat = SyntheticPage::render(140, 40, 300, {}, zone, 8, 20);
    const double w = flat.width(), h = flat.height();
    QTransform perspective;
    const double inset = h * (1 - farEnd) / 2;
    QVERIFY(QTransform::quadToQuad(
        QPolygonF({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}),
        QPolygonF({QPointF(0, 0), QPointF(w, inset), QPointF(w, h - inset), QPointF(0, h)}),
        perspective));
    const QTransform photo = perspective * QTransform().rotate(degrees);
    const QRectF bounds = photo.mapRect(QRectF(0, 0, w, h));
    QImage page(bounds.size().toSize() + QSize(80, 80), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(photo * QTransform::fromTranslate(40 - bounds.left(), 40 - bounds.top()));
    painter.drawImage(0, 0, flat);
    painter.end();
    QCOMPARE(texts(m_reader.read(page.convertToFormat(QImage::Format_Grayscale8))), zone);
}

// A soft print at a low resolution blurs S into 8 and P into F for the face;
// no check digit can tell them apart there (S and 8 differ by 20, P and F by
// 10, times a weight of 7 or 1). The document's own S of the name and P of the
// code, printed and blurred alike, settle the number.
void TestZoneLineReader::ownGlyphs_data() {
    QTest::addColumn<double>("softness"); // shrunk to this share and enlarged back
    QTest::addColumn<QStringList>("zone");
    const QStringList lux = {QStringLiteral("P<LUXMAUS<<KETTY<<<<<<<<<<<<<<<<<<<<<<<<<<<<"),
                             QStringLiteral("S998527<<4LUX7806201F110808403060021041<<<96")};
    const QStringList pol = {QStringLiteral("VCPOLKOWALSKA<KWIATKOWSKA<<BEATA<<<<"),
                             QStringLiteral("PL00000008POL6002084F0505011<<<<<<<0")};
    QTest::newRow("P, half") << 0.5 << pol;
    QTest::newRow("P, a third") << 0.33 << pol;
    QTest::newRow("S, a third") << 0.33 << lux;
}

void TestZoneLineReader::ownGlyphs() {
    QFETCH(double, softness);
    QFETCH(QStringList, zone);
    const QImage sharp = SyntheticPage::render(130, 40, 300, {}, zone, 8, 20);
    const QImage page =
        sharp.scaled(sharp.size() * softness, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(texts(m_reader.read(page.convertToFormat(QImage::Format_Grayscale8))), zone);
}

// A photo with a frame drawn over it (a phone's guide, a pen mark) whose edge
// runs through the start of the first line: those characters join the frame,
// the line is too short to tell its length alone, and the line below says it.
void TestZoneLineReader::lineCrossedByAFrame() {
    const QStringList& zone = SyntheticPage::td3();
    QImage page = SyntheticPage::render(140, 40, 300, {}, zone, 8, 20);
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, 3));
    const double px = 300 / 25.4;
    painter.drawLine(QPointF(4 * px, 17.5 * px), QPointF(30 * px, 17.5 * px));
    painter.drawLine(QPointF(4 * px, 17.5 * px), QPointF(4 * px, 30 * px));
    painter.end();
    QCOMPARE(texts(m_reader.read(page.convertToFormat(QImage::Format_Grayscale8))), zone);
}

// Thin or faint print breaks characters: the ink of a zero or a chevron comes
// apart into pieces above and below the line's middle, and a character
// printed too light leaves its cell without ink. Neither may part the line.
void TestZoneLineReader::brokenAndFaintCharacters_data() {
    QTest::addColumn<QString>("cut");   // characters of the second line cut across the middle
    QTest::addColumn<int>("faintCell"); // a first-line cell printed faint, or -1
    QTest::newRow("zeros and fillers cut") << QStringLiteral("0<") << -1;
    QTest::newRow("a name's letter faint") << QString() << 20;
    QTest::newRow("both") << QStringLiteral("0<") << 20;
}

void TestZoneLineReader::brokenAndFaintCharacters() {
    QFETCH(QString, cut);
    QFETCH(int, faintCell);
    const QStringList& zone = SyntheticPage::td3();
    const double zoneX = 8, zoneY = 20;
    QImage page = SyntheticPage::render(130, 40, 300, {}, zone, zoneX, zoneY);
    const double px = 300 / 25.4;
    QPainter painter(&page);
    for (qsizetype i = 0; i < zone[1].size(); ++i)
        if (cut.contains(zone[1][i]))
            painter.fillRect(QRectF((zoneX + i * 2.54 - 0.2) * px, (zoneY + 4.23 - 1.35) * px,
                                    2.54 * px, 0.3 * px),
                             Qt::white);
    if (faintCell >= 0) {
        painter.setOpacity(0.8);
        painter.fillRect(
            QRectF((zoneX + faintCell * 2.54 - 0.2) * px, (zoneY - 3) * px, 2.54 * px, 3.5 * px),
            Qt::white);
    }
    painter.end();
    QCOMPARE(texts(m_reader.read(page.convertToFormat(QImage::Format_Grayscale8))), zone);
}

// Pages of a pixel or a few hold no zone and tell no axis.
void TestZoneLineReader::tinyPages_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1x1") << QSize(1, 1);
    QTest::newRow("1 wide") << QSize(1, 500);
    QTest::newRow("1 high") << QSize(1300, 1);
    QTest::newRow("3x3") << QSize(3, 3);
}

void TestZoneLineReader::tinyPages() {
    QFETCH(QSize, size);
    QImage page(size, QImage::Format_Grayscale8);
    page.fill(0);
    page.setPixel(0, 0, 255);
    QVERIFY(m_reader.read(page).isEmpty());
    QCOMPARE(textLineAxis(page), -1);
}

// The characters' size measured on a page grows with its resolution, large
// pages looked at reduced included; a page without print tells none.
void TestZoneLineReader::characterSizeFollowsResolution_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("blank");
    QTest::newRow("150 dpi") << 150 << false;
    QTest::newRow("300 dpi") << 300 << false;
    QTest::newRow("600 dpi, looked at reduced") << 600 << false;
    QTest::newRow("900 dpi, looked at reduced") << 900 << false;
    QTest::newRow("blank page") << 300 << true;
}

void TestZoneLineReader::characterSizeFollowsResolution() {
    QFETCH(int, dpi);
    QFETCH(bool, blank);
    const double at300 =
        textCharacterSize(SyntheticPage::passport(300).convertToFormat(QImage::Format_Grayscale8));
    QVERIFY(at300 >= 15 && at300 <= 35);
    QImage page = SyntheticPage::passport(dpi).convertToFormat(QImage::Format_Grayscale8);
    if (blank)
        page.fill(255);
    const double size = textCharacterSize(page);
    if (blank) {
        QCOMPARE(size, 0.0);
        return;
    }
    const double expected = at300 * dpi / 300;
    QVERIFY2(std::abs(size - expected) <= 0.2 * expected,
             qPrintable(QStringLiteral("%1 at %2 dpi, %3 at 300").arg(size).arg(dpi).arg(at300)));
}

QTEST_MAIN(TestZoneLineReader)
#include "tst_zonelinereader.moc"
