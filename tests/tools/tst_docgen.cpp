/*
 * Checks the synthetic document generator by rendering specs and inspecting what comes back: zone
 * lines and their boxes, field values, the ground-truth JSON, the encoded file bytes and the
 * image. Every test builds its spec through quickSpec, so rendering happens at 150 dpi unless a
 * test raises it. initTestCase loads the fonts before any slot renders. The zone tests recompute
 * each check digit with MrzCode::checkDigit, and validTcNo re-derives the last two digits of the
 * eleven-digit numbers. Other slots cover seed determinism, rotation, the bands of the marking
 * words, and the sample files committed to the test data folder.
 */
#include "DocgenFonts.h"
#include "DocumentGenerator.h"
#include "IdentityFaker.h"
#include "MrzCode.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace zenotra;

namespace {

// At 150 dpi one pixel is one unit of 1/150 inch, and the pitch and card checks in
// zoneCheckDigitsHold depend on that.
DocumentSpec quickSpec(DocumentKind kind, std::uint64_t seed) {
    DocumentSpec spec;
    spec.kind = kind;
    spec.seed = seed;
    spec.dpi = 150;
    return spec;
}

// Accepts only eleven digits with a nonzero first digit, then checks the last two. For 10000000146
// the odd positions sum to 2, times 7 is 14, and the even positions of the first nine sum to 0, so
// tenth is 4, matching d[9]. The first ten digits sum to 6, matching d[10].
bool validTcNo(const QString& no) {
    if (no.size() != 11 || no.at(0) == u'0')
        return false;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        if (!no.at(i).isDigit())
            return false;
        d[i] = no.at(i).digitValue();
    }
    // The difference can be negative and C++ % keeps its sign, so the comparison below adds 10
    // first. An odd sum of 0 with an even sum of 9 gives -9, which becomes 1.
    const int tenth = ((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    return (tenth + 10) % 10 == d[9] && sum % 10 == d[10];
}

} // namespace

class TestDocgen : public QObject {
    Q_OBJECT

private slots:
    // Rendering needs the fonts, so a load failure aborts the whole run and reports the loader's
    // error text.
    void initTestCase() {
        QString error;
        QVERIFY2(DocgenFonts::load(&error), qPrintable(error));
    }

    void checkDigitMatchesIcaoSpecimen() {
        // ICAO 9303 TD3 specimen: L898902C36UTO7408122F1204159ZE184226B<<<<<10
        QCOMPARE(MrzCode::checkDigit("L898902C3"), QChar('6'));
        QCOMPARE(MrzCode::checkDigit("740812"), QChar('2'));
        QCOMPARE(MrzCode::checkDigit("120415"), QChar('9'));
        QCOMPARE(MrzCode::checkDigit("ZE184226B<<<<<"), QChar('1'));
        QCOMPARE(MrzCode::checkDigit("L898902C3674081221204159ZE184226B<<<<<1"), QChar('0'));
    }

    // Four seeds for each of the three kinds that carry a machine zone gives twelve rows.
    void zoneCheckDigitsHold_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 4; ++seed) {
            QTest::addRow("passport %d", seed) << int(DocumentKind::Passport) << seed;
            QTest::addRow("german %d", seed) << int(DocumentKind::GermanId) << seed;
            QTest::addRow("belgian %d", seed) << int(DocumentKind::BelgianId) << seed;
        }
    }

    void zoneCheckDigitsHold() {
        QFETCH(int, kind);
        QFETCH(int, seed);
        const GeneratedDocument doc =
            DocumentGenerator::render(quickSpec(DocumentKind(kind), seed));
        QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
        const QStringList& z = doc.zoneLines;
        auto cd = [](const QString& s) { return MrzCode::checkDigit(s); };
        // Zone lines may hold only capitals, digits and the filler '<'.
        static const QRegularExpression alphabet("^[A-Z0-9<]+$");
        for (const QString& line : z)
            QVERIFY2(alphabet.match(line).hasMatch(), qPrintable(line));
        switch (DocumentKind(kind)) {
        // On line two the document number is 0–8 with its digit at 9, birth 13–18 with its digit
        // at 19, expiry 21–26 with its digit at 27, and optional data 28–41 with its digit at 42.
        case DocumentKind::Passport: {
            QCOMPARE(z.size(), 2);
            QCOMPARE(z[0].size(), 44);
            QCOMPARE(z[1].size(), 44);
            QVERIFY(z[0].startsWith("P<"));
            const QString l = z[1];
            QCOMPARE(l[9], cd(l.mid(0, 9)));
            QCOMPARE(l[19], cd(l.mid(13, 6)));
            QCOMPARE(l[27], cd(l.mid(21, 6)));
            // When the optional field is entirely filler, its own digit is not checked.
            if (l.mid(28, 14) != QString(14, u'<'))
                QCOMPARE(l[42], cd(l.mid(28, 14)));
            QCOMPARE(l[43], cd(l.mid(0, 10) + l.mid(13, 7) + l.mid(21, 22)));
            break;
        }
        // The German layout has two 36-character lines, and line two must carry "D<<" at 10–12.
        // Its composite ends at 34 because the line has no optional field.
        case DocumentKind::GermanId: {
            QCOMPARE(z.size(), 2);
            QCOMPARE(z[0].size(), 36);
            QCOMPARE(z[1].size(), 36);
            QVERIFY(z[0].startsWith("IDD<<"));
            const QString l = z[1];
            QCOMPARE(l.mid(10, 3), QString("D<<"));
            QCOMPARE(l[9], cd(l.mid(0, 9)));
            QCOMPARE(l[19], cd(l.mid(13, 6)));
            QCOMPARE(l[27], cd(l.mid(21, 6)));
            QCOMPARE(l[35], cd(l.mid(0, 10) + l.mid(13, 7) + l.mid(21, 14)));
            break;
        }
        // Belgian cards have three 30-character lines. Line one holds the number at 5–13 with its
        // digit at 14. Line two holds birth at 0–5 with its digit at 6 and expiry at 8–13 with its
        // digit at 14. The composite at 29 covers line one 5–29, line two 0–6 and 8–14, and line
        // two 18–28.
        default: {
            QCOMPARE(z.size(), 3);
            for (const QString& line : z)
                QCOMPARE(line.size(), 30);
            QVERIFY(z[0].startsWith("IDBEL"));
            QCOMPARE(z[0][14], cd(z[0].mid(5, 9)));
            QCOMPARE(z[1][6], cd(z[1].mid(0, 6)));
            QCOMPARE(z[1][14], cd(z[1].mid(8, 6)));
            QCOMPARE(z[1][29],
                     cd(z[0].mid(5, 25) + z[1].mid(0, 7) + z[1].mid(8, 7) + z[1].mid(18, 11)));
            break;
        }
        }
        // 2.54 mm pitch: 15 units of 1/150 inch per character, lines inside the card.
        QCOMPARE(doc.zoneBoxes.size(), z.size());
        // Zone boxes are in card coordinates, so the card rectangle is moved to the origin before
        // the containment test.
        const QRectF card(QPointF(0, 0), doc.cardRectPx.size()); // 150 dpi: pixels are units
        for (int i = 0; i < z.size(); ++i) {
            // At 15 units per character, a 44-character passport line must measure 660 units wide.
            QCOMPARE(qRound(doc.zoneBoxes[i].width()), int(z[i].size()) * 15);
            QVERIFY(card.contains(doc.zoneBoxes[i]));
        }
        // The zone and the reading agree: number, birth date and sex come from it.
        const QString birth = doc.fields.value("EDIT_DOGUMTARIHI");
        QCOMPARE(birth.size(), 10);
        // Rearranges dd.mm.yyyy into yymmdd: 24.03.1985 becomes 850324, and that string must
        // appear somewhere in the zone.
        const QString yymmdd = birth.mid(8, 2) + birth.mid(3, 2) + birth.left(2);
        QVERIFY2(z.join(u'\n').contains(yymmdd), qPrintable(birth));
        QVERIFY(!doc.fields.value("EDIT_PASS_NO").isEmpty());
        QVERIFY(z.join(QString()).contains(doc.fields.value("EDIT_PASS_NO")));
    }

    // Rendering the same spec twice must give identical file bytes and ground truth. Seed 43 must
    // change both the bytes and the fields. Rendering seed 42 again with a default Degradation
    // must keep a's fields.
    void sameSeedSameDocument() {
        DocumentSpec spec = quickSpec(DocumentKind::TurkishIdFront, 42);
        spec.degradation = Degradation::degradedPreset();
        const GeneratedDocument a = DocumentGenerator::render(spec);
        const GeneratedDocument b = DocumentGenerator::render(spec);
        QVERIFY(!a.fileData.isEmpty());
        QCOMPARE(a.fileData, b.fileData);
        QCOMPARE(a.groundTruth, b.groundTruth);
        spec.seed = 43;
        const GeneratedDocument c = DocumentGenerator::render(spec);
        QVERIFY(c.fileData != a.fileData);
        QVERIFY(c.fields != a.fields);
        // The damage does not change who is on the card.
        spec.seed = 42;
        spec.degradation = Degradation();
        QCOMPARE(DocumentGenerator::render(spec).fields, a.fields);
    }

    // Checks 500 numbers drawn from a faker seeded with 7, then five rendered fronts. Each
    // rendered number must also appear among the card's printed values.
    void tcNumbersAreValid() {
        SeededRandom random(7);
        IdentityFaker faker(random);
        for (int i = 0; i < 500; ++i) {
            const QString no = faker.tcNumber();
            QVERIFY2(validTcNo(no), qPrintable(no));
        }
        for (int seed = 1; seed <= 5; ++seed) {
            const GeneratedDocument doc =
                DocumentGenerator::render(quickSpec(DocumentKind::TurkishIdFront, seed));
            const QString no = doc.fields.value("EDIT_TCNO");
            QVERIFY2(validTcNo(no), qPrintable(no));
            QVERIFY(doc.cardValues.contains(no));
        }
    }

    // Passport, German and Belgian rows share seven fields that must be filled. Passport and
    // Belgian add EDIT_PASS_CINSIYET. The two Turkish sides each list their own fields instead.
    void groundTruthForEveryKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("boxes");
        const QStringList zone = {"EDIT_SOYADI",      "EDIT_ADI",         "EDIT_PASS_NO",
                                  "EDIT_DOGUMTARIHI", "EDIT_PASS_EXPIRE", "EDIT_PASS_UYRUK",
                                  "EDIT_BELGETIPI"};
        QTest::newRow("passport") << int(DocumentKind::Passport)
                                  << zone + QStringList{"EDIT_PASS_CINSIYET"};
        QTest::newRow("german") << int(DocumentKind::GermanId) << zone;
        QTest::newRow("belgian") << int(DocumentKind::BelgianId)
                                 << zone + QStringList{"EDIT_PASS_CINSIYET"};
        QTest::newRow("tr front") << int(DocumentKind::TurkishIdFront)
                                  << QStringList{
                                         "EDIT_TCNO",        "EDIT_SOYADI", "EDIT_ADI",
                                         "EDIT_BABAADI",     "EDIT_ANAADI", "EDIT_DOGUMYERI",
                                         "EDIT_DOGUMTARIHI", "EDIT_SERI",   "EDIT_SERINO"};
        QTest::newRow("tr back") << int(DocumentKind::TurkishIdBack)
                                 << QStringList{"EDIT_NKO_IL",         "EDIT_NKO_ILCE",
                                                "EDIT_NKO_MAHALLEKOY", "EDIT_NKO_CILTNO",
                                                "EDIT_NKO_AILESIRANO", "EDIT_NKO_SIRANO",
                                                "EDIT_MEDENIHALI",     "EDIT_KANGRUBU"};
    }

    // Renders with seed 5 and checks that the ground truth echoes the kind name and the 150 dpi,
    // and that every listed field is non-empty.
    void groundTruthForEveryKind() {
        QFETCH(int, kind);
        QFETCH(QStringList, boxes);
        const GeneratedDocument doc = DocumentGenerator::render(quickSpec(DocumentKind(kind), 5));
        QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
        const QJsonObject truth = doc.groundTruth;
        QCOMPARE(truth.value("kind").toString(), documentKindName(DocumentKind(kind)));
        QCOMPARE(truth.value("dpi").toInt(), 150);
        const QJsonObject fields = truth.value("fields").toObject();
        for (const QString& box : boxes)
            QVERIFY2(!fields.value(box).toString().isEmpty(), qPrintable(box));
        QVERIFY(!truth.value("cardValues").toArray().isEmpty());
        QCOMPARE(truth.value("zone").toArray().size(), int(doc.zoneLines.size()));
        static const QRegularExpression date("^\\d\\d\\.\\d\\d\\.\\d{4}$");
        // The fallback date lets kinds without EDIT_DOGUMTARIHI pass. Where the field exists, it
        // must be dd.mm.yyyy.
        QVERIFY(date.match(doc.fields.value("EDIT_DOGUMTARIHI", "01.01.2000")).hasMatch());
    }

    // Each row's limits are in units of 1/150 inch. They are compared with a marking box rendered
    // at 300 dpi.
    void markingWordsInsideTheirBands_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        // Default bands at 300 dpi, in 1/150 inch; accents reach 3 units above the capitals.
        QTest::newRow("front") << int(DocumentKind::TurkishIdFront) << "NÜFUS" << 23.0 << 100.0;
        QTest::newRow("back") << int(DocumentKind::TurkishIdBack) << "MAHALLE" << 100.0 << 160.0;
    }

    void markingWordsInsideTheirBands() {
        QFETCH(int, kind);
        QFETCH(QString, word);
        QFETCH(double, top);
        QFETCH(double, bottom);
        for (int seed = 1; seed <= 3; ++seed) {
            DocumentSpec spec = quickSpec(DocumentKind(kind), seed);
            spec.dpi = 300;
            const GeneratedDocument doc = DocumentGenerator::render(spec);
            QCOMPARE(doc.markingWord, word);
            // The box must sit strictly inside the band. On failure the message prints its actual
            // top and bottom.
            QVERIFY2(doc.markingBox.top() > top && doc.markingBox.bottom() < bottom,
                     qPrintable(
                         QString("%1..%2").arg(doc.markingBox.top()).arg(doc.markingBox.bottom())));
            // No value shares the band's word.
            for (const PlacedValue& value : doc.placed)
                QVERIFY(!value.text.contains(word));
        }
    }

    // Maps rotation to orientation code: 90 gives 1, 180 gives 3 and 270 gives 2.
    void rotationTurnsThePage_data() {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("code");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("90") << 90 << 1;
        QTest::newRow("180") << 180 << 3;
        QTest::newRow("270") << 270 << 2;
    }

    // An upright passport is wider than tall, so quarter turns must swap width and height while
    // 180 keeps them.
    void rotationTurnsThePage() {
        QFETCH(int, rotation);
        QFETCH(int, code);
        const QSize upright =
            DocumentGenerator::render(quickSpec(DocumentKind::Passport, 9)).image.size();
        QVERIFY(upright.width() > upright.height());
        DocumentSpec spec = quickSpec(DocumentKind::Passport, 9);
        spec.degradation.rotation = rotation;
        const GeneratedDocument doc = DocumentGenerator::render(spec);
        QCOMPARE(doc.image.size(), rotation % 180 ? upright.transposed() : upright);
        QCOMPARE(doc.groundTruth.value("orientationCode").toInt(), code);
        // 150 dpi in dots per metre is 150 / 0.0254 ≈ 5905.5, which rounds to 5906.
        QCOMPARE(doc.image.dotsPerMeterX(), qRound(150 / 0.0254));
    }

    // Every committed PNG or JPG needs a JSON file with the same base name. That JSON must name
    // the image and give its exact width and height. The folder must hold at least five images
    // spanning seven distinct kinds.
    void committedSamplesHaveGroundTruth() {
        const QDir dir(QStringLiteral(ZENOTRA_TEST_DATA "/generated"));
        const QStringList images = dir.entryList({"*.png", "*.jpg"}, QDir::Files);
        QVERIFY(images.size() >= 5);
        QSet<QString> kinds;
        for (const QString& name : images) {
            QFile file(dir.filePath(QFileInfo(name).completeBaseName() + ".json"));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QJsonObject truth = QJsonDocument::fromJson(file.readAll()).object();
            QCOMPARE(truth.value("image").toString(), name);
            const QImage image(dir.filePath(name));
            QCOMPARE(image.width(), truth.value("width").toInt());
            QCOMPARE(image.height(), truth.value("height").toInt());
            kinds.insert(truth.value("kind").toString());
        }
        QCOMPARE(kinds.size(), 7); // both sides of both Turkish cards among them
    }
};

QTEST_MAIN(TestDocgen)
#include "tst_docgen.moc"
