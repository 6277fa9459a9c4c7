#include "SyntheticPage.h"
#include "ocr/PageAssembly.h"

#include <QtTest>

using namespace zenotra;

namespace {

PageLine line(const QStringList& words, int top, int bottom) {
    PageLine l;
    int x = 10;
    for (const QString& w : words) {
        const QRect box(QPoint(x, top), QPoint(x + 20 * int(w.size()), bottom));
        l.words << OcrWord{w, box};
        l.box = l.box.isNull() ? box : l.box.united(box);
        x = box.right() + 15;
    }
    return l;
}

// The sample passport's zone with another issuing state; its lines lie at
// 400..440 and 450..490.
QList<ZoneLine> zoneIssuedBy(const QString& issuer) {
    QString first = SyntheticPage::td3().at(0);
    first.replace(2, 3, issuer);
    return {ZoneLine{first, QRect(QPoint(10, 400), QPoint(900, 440))},
            ZoneLine{SyntheticPage::td3().at(1), QRect(QPoint(10, 450), QPoint(900, 490))}};
}

QStringList texts(const OcrPage& page) {
    QStringList out;
    for (const OcrWord& w : page.words)
        out << w.text;
    return out;
}

} // namespace

// How an engine's lines and the zone reader's lines make one page, without
// any engine.
class TestPageAssembly : public QObject {
    Q_OBJECT
private slots:
    void dottedCapitalIByIssuer_data();
    void dottedCapitalIByIssuer();
    void zoneNumberSettlesPrintedNumber();
    void zoneLinesTakeTheirPlace();
};

void TestPageAssembly::dottedCapitalIByIssuer_data() {
    QTest::addColumn<QString>("issuer"); // empty: no zone
    QTest::addColumn<QString>("expected");
    QTest::newRow("Turkey keeps it") << QStringLiteral("TUR") << QStringLiteral("İSTANBUL");
    QTest::newRow("Azerbaijan keeps it") << QStringLiteral("AZE") << QStringLiteral("İSTANBUL");
    QTest::newRow("Germany has none") << QStringLiteral("D<<") << QStringLiteral("ISTANBUL");
    QTest::newRow("Utopia has none") << QStringLiteral("UTO") << QStringLiteral("ISTANBUL");
    QTest::newRow("no zone tells nothing") << QString() << QStringLiteral("İSTANBUL");
}

void TestPageAssembly::dottedCapitalIByIssuer() {
    QFETCH(QString, issuer);
    QFETCH(QString, expected);
    const QList<ZoneLine> zone = issuer.isEmpty() ? QList<ZoneLine>() : zoneIssuedBy(issuer);
    const OcrPage page = assemblePage({line({QStringLiteral("İSTANBUL")}, 100, 130)}, zone);
    QCOMPARE(texts(page).first(), expected);
}

void TestPageAssembly::zoneNumberSettlesPrintedNumber() {
    // The printed number with an O for its 0; the zone's check digit vouches
    // for the number with the 0. Without a zone nothing vouches for it.
    const PageLine printed = line({QStringLiteral("No"), QStringLiteral("L8989O2C3")}, 100, 130);
    QCOMPARE(texts(assemblePage({printed}, zoneIssuedBy(QStringLiteral("UTO")))).mid(0, 2),
             (QStringList{QStringLiteral("No"), QStringLiteral("L898902C3")}));
    QCOMPARE(texts(assemblePage({printed}, {})),
             (QStringList{QStringLiteral("No"), QStringLiteral("L8989O2C3")}));
}

void TestPageAssembly::zoneLinesTakeTheirPlace() {
    // The engine's own broken reading of the first zone line (centred within
    // it) gives way; a line touching the zone with its centre outside stays.
    // Lines run top to bottom whatever order they came in.
    const QList<ZoneLine> zone = zoneIssuedBy(QStringLiteral("UTO"));
    const QList<PageLine> lines = {
        line({QStringLiteral("ALT")}, 485, 530),
        line({QStringLiteral("P<UTOERIKSSON<<"), QStringLiteral("ANNA<MARIA")}, 405, 435),
        line({QStringLiteral("PASAPORT"), QStringLiteral("/"), QStringLiteral("PASSPORT")}, 20,
             50)};
    const OcrPage page = assemblePage(lines, zone);
    QCOMPARE(texts(page), (QStringList{QStringLiteral("PASAPORT"), QStringLiteral("/"),
                                       QStringLiteral("PASSPORT"), zone[0].text, zone[1].text,
                                       QStringLiteral("ALT")}));
    QCOMPARE(page.plainText, QStringLiteral("PASAPORT / PASSPORT\n") + zone[0].text +
                                 QLatin1Char('\n') + zone[1].text + QStringLiteral("\nALT\n"));
    QCOMPARE(page.words[3].box, zone[0].box);
    QCOMPARE(page.orientation, Orientation::Upright);
    QCOMPARE(assemblePage({}, {}).plainText, QString());
}

QTEST_MAIN(TestPageAssembly)
#include "tst_pageassembly.moc"
