/*
 * Prints registration cards to PDF and reads the result back with poppler's tools through PdfText,
 * so the checks see what a reader of the file sees. Text checks compare each word box with a
 * position worked out from the built-in layout: page margin, item position, a 0.5 mm inset and
 * half the row height. Picture checks compare the placed images' sizes with their boxes. Other
 * tests cover Turkish letters in several font families, and a designer drag that is saved to the
 * layout file and printed again. pdfOf gives RegistrationCard a fixed clock so the printed footer
 * time is known in advance.
 */
#include "PdfText.h"
#include "RecordTestEnv.h"

#include "printing/CardDesigner.h"
#include "printing/CardExport.h"
#include "printing/CardLayoutFile.h"
#include "printing/CardValues.h"
#include "printing/RegistrationCard.h"
#include "records/RecordValues.h"

#include <QFile>
#include <QTest>

using namespace zenotra;

namespace {

// Folder of the generated pictures and files that the test records point to.
const QString kData = QStringLiteral(ZENOTRA_TEST_DATA "/generated/");
constexpr double kMargin = 10;
constexpr double kInset = 0.5;     // text from the side of its box
constexpr double kRowHeight = 4.4; // the built-in label and value rows

// A Turkish identity card record with a Turkish letter in most fields.
qint64 insertTurkishRecord(RecordTestEnv& env, const QString& front, const QString& back) {
    // Columns and values pair up by position; the picture paths come from the front and back
    // arguments.
    const QStringList columns = {"BELGETIPI",  "TCNO",     "SOYADI",    "ADI",
                                 "BABAADI",    "ANAADI",   "DOGUMYERI", "DOGUMTARIHI",
                                 "MEDENIHALI", "NKO_ILCE", "KAYITEDEN", "ADRES",
                                 "ODANO",      "ONYUZ",    "ARKAYUZ",   "PASS_NATIONALID"};
    const QVariantList values = {
        QStringLiteral("TC Kimlik Kartı"),
        QStringLiteral("10000000146"),
        QStringLiteral("ÇAĞLAYAN"),
        QStringLiteral("ŞÜKRÜ İLHAN"),
        QStringLiteral("Ilgaz"),
        QStringLiteral("Gülşen"),
        QStringLiteral("Iğdır"),
        RecordValues::bindDateTime(RecordEngine::Sqlite, QDateTime(QDate(1985, 3, 7), QTime(0, 0))),
        QStringLiteral("E"),
        QStringLiteral("Üsküdar"),
        QStringLiteral("Resepsiyon"),
        QStringLiteral("Kısıklı Cad. No:5 Üsküdar İstanbul"),
        QStringLiteral("204"),
        front,
        back,
        QStringLiteral("X-ğüş-1")};
    return env.table->insert(columns, values);
}

QString pdfOf(RecordTestEnv& env, qint64 id) {
    RegistrationCard card(env.folder(), *env.table, *env.binding, env.settings,
                          [] { return QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)); });
    const QString pdf = env.dir.filePath(QStringLiteral("kart.pdf"));
    // Each call writes the same path, so a later call replaces the earlier PDF.
    card.writePdf(id, pdf);
    return pdf;
}

} // namespace

class TestCardPrint : public QObject {
    Q_OBJECT
private slots:
    void builtInCardPrintsEachTextInPlace_data();
    void builtInCardPrintsEachTextInPlace();
    void picturesFitTheirBoxesKeepingAspect_data();
    void picturesFitTheirBoxesKeepingAspect();
    void turkishLettersPrintInEveryFont_data();
    void turkishLettersPrintInEveryFont();
    void designerChangeSavedAndReloadedPrintsMoved();
};

void TestCardPrint::builtInCardPrintsEachTextInPlace_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("left");   // mm from the page's left edge to the text
    QTest::addColumn<double>("middle"); // mm from the page's top to the line's middle
    QTest::addColumn<int>("align");
    // Labels at 1 mm and values at 42.5 mm from the margin, rows 4.4 mm high.
    auto row = [](const char* name, const QString& text, double x, double top) {
        QTest::newRow(name) << text << kMargin + x + kInset << kMargin + top + kRowHeight / 2
                            << int(Qt::AlignLeft);
    };
    row("label first", QStringLiteral("TC Kimlik No"), 1, 19.7);
    row("value first", QStringLiteral("10000000146"), 42.5, 19.7);
    row("label Turkish", QStringLiteral("Soyadı"), 1, 24.7);
    row("value Turkish", QStringLiteral("ÇAĞLAYAN"), 42.5, 24.7);
    row("value two words", QStringLiteral("ŞÜKRÜ İLHAN"), 42.5, 29.7);
    row("label birth place", QStringLiteral("Doğum Yeri"), 1, 44.7);
    row("value dotless i", QStringLiteral("Iğdır"), 42.5, 44.7);
    row("value date", QStringLiteral("07.03.1985"), 42.5, 49.7);
    row("value one letter", QStringLiteral("E"), 42.5, 54.7);
    row("label dotted I", QStringLiteral("Nüfusa Kay. Old. İlçe"), 1, 74.7);
    row("label column name", QStringLiteral("C_VERILISTARIHI"), 1, 114.7);
    row("label wide part", QStringLiteral("Kayıt Zamanı"), 1, 139.5);
    row("value record time", QStringLiteral("16.12.2026 14:30:05"), 42.5, 139.5);
    row("value clerk", QStringLiteral("Resepsiyon"), 42.5, 144.5);
    row("value room", QStringLiteral("204"), 42.5, 204.5);
    row("value time alone", QStringLiteral("14:30:05"), 42.5, 229.5);
    row("label last", QStringLiteral("Pass National ID"), 1, 235.2);
    row("value last", QStringLiteral("X-ğüş-1"), 42.5, 235.2);
    // Centred text has no left edge to check, so -1 only fills the column. Its middle is 10 + 4 =
    // 14 mm.
    QTest::newRow("heading") << QStringLiteral("ŞÜKRÜ İLHAN ÇAĞLAYAN TC Kimlik Kartı") << -1.0
                             << kMargin + 4 << int(Qt::AlignHCenter);
    // The right edge is 10 + 190 - 0.5 = 199.5 mm, the printable area's right edge less the inset.
    // The middle is 10 + 9.7 + 2.5 = 22.2 mm.
    QTest::newRow("record number") << QStringLiteral("Kayıt No : 1") << kMargin + 190 - kInset
                                   << kMargin + 9.7 + 2.5 << int(Qt::AlignRight);
    // The footer band begins at 297 - 10 - 8 = 279 mm, so its line's middle is at 284 mm.
    QTest::newRow("footer date and time")
        << QStringLiteral("16.12.2026 09:05:07") << kMargin + kInset
        << 297 - kMargin - 8 + 2.5 + 2.5 << int(Qt::AlignLeft);
    QTest::newRow("footer page") << QStringLiteral("Page 1") << kMargin + 190 - kInset
                                 << 297 - kMargin - 8 + 2.5 + 2.5 << int(Qt::AlignRight);
}

void TestCardPrint::builtInCardPrintsEachTextInPlace() {
    QFETCH(QString, text);
    QFETCH(double, left);
    QFETCH(double, middle);
    QFETCH(int, align);
    RecordTestEnv env;
    const qint64 id =
        insertTurkishRecord(env, kData + "tr-id-front-1.png", kData + "tr-id-back-1.png");
    // The record number row expects 1, so the record must be the first in the fresh table.
    QCOMPARE(id, 1);
    const QString pdf = pdfOf(env, id);
    // Checked only after writing, so the PDF is still produced where poppler is missing.
    ZENOTRA_REQUIRE_POPPLER();
    const QList<PdfText::Word> words = PdfText::words(pdf);
    QVERIFY2(!words.isEmpty(), "pdftotext (poppler-utils) gave no words");
    // Nearness to the expected middle picks among repeats: the surname value appears both in the
    // heading at 14 mm and in its own row at 36.9 mm.
    const QRectF box = PdfText::find(words, text, middle);
    if (box.isNull()) {
        QStringList near;
        for (const PdfText::Word& w : words) {
            // For the failure message, collects the words whose middle lies within 2 mm of the
            // expected line.
            if (std::abs(w.box.center().y() - middle) < 2)
                near << w.text;
        }
        QFAIL(qPrintable(text + " not printed; the line holds: " + near.join(u' ')));
    }
    QVERIFY2(std::abs(box.center().y() - middle) < 1.0,
             qPrintable(QStringLiteral("middle %1 mm").arg(box.center().y())));
    if (align == Qt::AlignLeft)
        QVERIFY2(std::abs(box.left() - left) < 0.6,
                 qPrintable(QStringLiteral("left %1 mm").arg(box.left())));
    else if (align == Qt::AlignRight)
        QVERIFY2(std::abs(box.right() - left) < 0.6,
                 qPrintable(QStringLiteral("right %1 mm").arg(box.right())));
    else // the heading's trailing blank is centred with it
        QVERIFY2(std::abs(box.center().x() - 105) < 1.0,
                 qPrintable(QStringLiteral("centre %1 mm").arg(box.center().x())));
}

void TestCardPrint::picturesFitTheirBoxesKeepingAspect_data() {
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QList<QSizeF>>("boxes"); // the boxes of the pictures printed
    // Sizes in mm of the front and back picture boxes in the built-in layout.
    const QSizeF frontBox(91, 99);
    const QSizeF backBox(94, 119);
    QTest::newRow("both") << kData + "tr-id-front-1.png" << kData + "tr-id-back-1.png"
                          << QList<QSizeF>{frontBox, backBox};
    QTest::newRow("passport page")
        << kData + "passport-1.png" << QString() << QList<QSizeF>{frontBox};
    // A missing front file leaves only the back picture, so only its box is expected.
    QTest::newRow("front file missing")
        << kData + "yok.png" << kData + "tr-id-back-1.png" << QList<QSizeF>{backBox};
    // With a file that is not a picture and no back file, no picture is placed at all.
    QTest::newRow("not a picture") << QStringLiteral(ZENOTRA_TEST_DATA "/generated/passport-1.json")
                                   << QString() << QList<QSizeF>{};
}

void TestCardPrint::picturesFitTheirBoxesKeepingAspect() {
    QFETCH(QString, front);
    QFETCH(QString, back);
    QFETCH(QList<QSizeF>, boxes);
    RecordTestEnv env;
    const QString pdf = pdfOf(env, insertTurkishRecord(env, front, back));
    ZENOTRA_REQUIRE_POPPLER();
    const QList<PdfText::Picture> pictures = PdfText::pictures(pdf);
    // The expected boxes assume the front picture is listed before the back one.
    QCOMPARE(pictures.size(), boxes.size());
    for (int i = 0; i < pictures.size(); ++i) {
        const PdfText::Picture& p = pictures.at(i);
        // Equal resolutions across and down: the picture kept its aspect.
        QVERIFY2(std::abs(p.xPpi - p.yPpi) <= 1, qPrintable(QString::number(p.xPpi - p.yPpi)));
        const QSizeF size = p.size();
        const QSizeF box = boxes.at(i);
        // Each picture must lie within 0.3 mm of its box and match it in at least one direction:
        // scaled to fit, never beyond.
        QVERIFY(size.width() <= box.width() + 0.3 && size.height() <= box.height() + 0.3);
        // It fills the box one way.
        QVERIFY2(std::abs(size.width() - box.width()) < 0.3 ||
                     std::abs(size.height() - box.height()) < 0.3,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(size.width()).arg(size.height())));
    }
    // The other fields print whatever became of the pictures.
    ZENOTRA_REQUIRE_POPPLER();
    const QList<PdfText::Word> words = PdfText::words(pdf);
    // 37 mm is near the surname row's middle, 10 + 24.7 + 2.2 = 36.9.
    QVERIFY(!PdfText::find(words, QStringLiteral("ÇAĞLAYAN"), 37).isNull());
}

void TestCardPrint::turkishLettersPrintInEveryFont_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    for (const char* family : {"Arial", "Times New Roman", "Courier New", "DejaVu Serif", "Tahoma",
                               "Olmayan Yazı Tipi"}) {
        // Each family is tried plain and bold, as separate rows.
        QTest::addRow("%s", family) << QString::fromUtf8(family) << false;
        QTest::addRow("%s bold", family) << QString::fromUtf8(family) << true;
    }
}

void TestCardPrint::turkishLettersPrintInEveryFont() {
    QFETCH(QString, family);
    QFETCH(bool, bold);
    CardLayout layout;
    CardItem item;
    item.box = QRectF(0, 0, 150, 10);
    // The bracketed ADI is filled from the values below, so the expected phrase ends with that
    // value instead of the brackets.
    item.text = QStringLiteral("ĞÜŞİÖÇ ğüşıöç [ADI]");
    item.fontFamily = family;
    item.fontSize = 14;
    item.bold = bold;
    layout.bands << CardBand{CardBand::Kind::Title, 50, {item}};
    CardValues values;
    values.setText(QStringLiteral("ADI"), QStringLiteral("Işıl"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("f.pdf"));
    CardExport::writePdf(layout, values, CardPage(), pdf);
    ZENOTRA_REQUIRE_POPPLER();
    const QList<PdfText::Word> words = PdfText::words(pdf);
    // The item covers band 0 to 10 mm, which is page 10 to 20 below the 10 mm margin, so its
    // middle is at 15.
    QVERIFY2(!PdfText::find(words, QStringLiteral("ĞÜŞİÖÇ ğüşıöç Işıl"), 15).isNull(),
             qPrintable(QStringLiteral("printed: ") +
                        (words.isEmpty() ? QString() : words.first().text)));
}

void TestCardPrint::designerChangeSavedAndReloadedPrintsMoved() {
    RecordTestEnv env;
    const qint64 id = insertTurkishRecord(env, QString(), QString());
    // The first printing writes the built-in layout file that the designer then opens.
    pdfOf(env, id); // writes the built-in layout
    const QString file = CardLayoutFile::path(env.folder());
    {
        CardDesigner designer(CardLayoutFile::load(file), file);
        // "Soyadı" stands at 11 / 34.7 mm on the page; drag it by 20.3 / 3.1 mm.
        const QPointF grip(15, 36);
        designer.press(grip);
        QVERIFY(designer.selectedItem());
        QCOMPARE(designer.selectedItem()->text, QStringLiteral("Soyadı"));
        // An intermediate drag, as a real mouse path would have; the result depends only on the
        // final offset.
        designer.drag(grip + QPointF(10, 1));
        designer.drag(grip + QPointF(20.3, 3.1));
        designer.release();
        // The change is saved to the file the card reads before the next printing.
        designer.save();
    }
    const QString pdf = pdfOf(env, id);
    ZENOTRA_REQUIRE_POPPLER();
    const QList<PdfText::Word> words = PdfText::words(pdf);
    // On the grid: 1 + 20.3 -> 21.5 mm, 24.7 + 3.1 -> 28 mm.
    const double middle = kMargin + 28 + kRowHeight / 2;
    const QRectF box = PdfText::find(words, QStringLiteral("Soyadı"), middle);
    QVERIFY(!box.isNull());
    // Expected left edge: 10 + 21.5 + 0.5 = 32 mm.
    QVERIFY2(std::abs(box.left() - (kMargin + 21.5 + kInset)) < 0.6,
             qPrintable(QString::number(box.left())));
    QVERIFY2(std::abs(box.center().y() - middle) < 1.0,
             qPrintable(QString::number(box.center().y())));
}

QTEST_MAIN(TestCardPrint)
#include "tst_cardprint.moc"
