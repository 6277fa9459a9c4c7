/*
 * Checks how the registration-card layout file is found, created and read.
 * CardLayoutFile::ensureAndLoad writes the built-in layout to Forms/RegCard.frx under the given
 * folder when no file is there, and otherwise reads what is there. A file in a foreign format, or
 * a damaged one, makes printing throw EException naming the file, and the file stays as it was.
 * FakeCardPresenter stands in for the screens and records which one was asked for, so the tests
 * can tell whether RegistrationCard's design flag opened the designer and which record reached the
 * preview.
 */
#include "RecordTestEnv.h"

#include "printing/BuiltInCardLayout.h"
#include "printing/CardDesigner.h"
#include "printing/CardLayoutFile.h"
#include "printing/CardPresenter.h"
#include "printing/RegistrationCard.h"
#include "workspace/EException.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace zenotra;

namespace {

// Records what printing showed.
struct FakeCardPresenter : CardPresenter {
    QStringList shown;
    QString previewName;
    // Keeps the ADI value so a test can tell which record was previewed.
    void showPreview(const CardLayout&, const CardValues& values, const CardPage&) override {
        shown << QStringLiteral("preview");
        previewName = values.text(QStringLiteral("ADI"));
    }
    void showDesigner(CardDesigner&) override { shown << QStringLiteral("designer"); }
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    // The Forms folder does not exist yet in a fresh environment, so the parent folders are made
    // first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestCardLayout : public QObject {
    Q_OBJECT
private slots:
    void missingFileGetsTheBuiltInLayout();
    void unreadableFileIsReportedAndLeftAlone_data();
    void unreadableFileIsReportedAndLeftAlone();
    void designFlagOpensTheDesignerOnce();
};

void TestCardLayout::missingFileGetsTheBuiltInLayout() {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString file = CardLayoutFile::path(folder);
    QVERIFY(file.endsWith(QStringLiteral("/Forms/RegCard.frx")));
    const CardLayout written = CardLayoutFile::ensureAndLoad(folder);
    QVERIFY(QFileInfo::exists(file));
    // What was written reads back whole.
    QCOMPARE(written, BuiltInCardLayout::layout());
    QCOMPARE(written.pageSize, QSizeF(210, 297));
    QCOMPARE(written.margins, QMarginsF(10, 10, 10, 10));
    const CardBand& title = written.bands.first();
    QCOMPARE(title.height, 264.7);
    // A heading, the record number, 40 labelled rows, the signature's caption
    // and line, two paths and two pictures.
    QCOMPARE(title.items.size(), 2 + 80 + 2 + 4);
    int pictures = 0;
    for (const CardItem& item : title.items)
        pictures += item.kind == CardItem::Kind::Picture;
    QCOMPARE(pictures, 2);
    // An existing file is never written again.
    QByteArray edited = readAll(file);
    // The label is changed in the JSON text itself, so the reload must take it from the file
    // rather than from the built-in layout.
    edited.replace("\"Soyadı\"", "\"Soyadı (değişti)\"");
    writeAll(file, edited);
    // With the file present, the bytes must stay the edited ones and the edit must show in the
    // loaded item.
    const CardLayout again = CardLayoutFile::ensureAndLoad(folder);
    QCOMPARE(readAll(file), edited);
    QCOMPARE(again.bands.first().items.at(4).text, QStringLiteral("Soyadı (değişti)"));
}

void TestCardLayout::unreadableFileIsReportedAndLeftAlone_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QString foreign = QStringLiteral("Kayıt kartı dizaynı bu programın biçiminde değil: ");
    const QString broken = QStringLiteral("Kayıt kartı dizaynı bozuk: ");
    QTest::newRow("another program's XML layout")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Report Version=\"4\">"
                      "<Page Name=\"Page1\"/></Report>")
        << foreign;
    // The length is given explicitly so the embedded zero bytes are kept.
    QTest::newRow("binary") << QByteArray("\x00\x01\xFF\xFEPK\x03\x04", 8) << foreign;
    QTest::newRow("someone else's JSON") << QByteArray("{\"pages\": []}") << foreign;
    // An empty file is treated as foreign, not as damaged.
    QTest::newRow("empty") << QByteArray() << foreign;
    // The rows that follow start from the program's own JSON and spoil one part of it: cut in
    // half, an unknown item kind, or a string where a number belongs.
    const QByteArray ours = BuiltInCardLayout::layout().toJson();
    QTest::newRow("ours cut short") << ours.left(ours.size() / 2) << broken;
    QByteArray badKind = ours;
    badKind.replace("\"kind\": \"picture\"", "\"kind\": \"barcode\"");
    QTest::newRow("ours with an unknown item") << badKind << broken;
    QByteArray badNumber = ours;
    badNumber.replace("\"height\": 264.7", "\"height\": \"uzun\"");
    QTest::newRow("ours with text for a number") << badNumber << broken;
    // Rounding the width for writing it back made it infinite, which JSON cannot hold.
    QFile beyond(QStringLiteral(ZENOTRA_TEST_DATA "/fuzz/cardlayout-line-width-beyond-paper.json"));
    QVERIFY(beyond.open(QIODevice::ReadOnly));
    QTest::newRow("a line wider than any paper") << beyond.readAll() << broken;
}

void TestCardLayout::unreadableFileIsReportedAndLeftAlone() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    RecordTestEnv env;
    env.table->openRecords();
    // A record exists, so a failure can only come from the layout file.
    env.table->insert({QStringLiteral("ADI")}, {QStringLiteral("Ayşe")});
    const QString file = CardLayoutFile::path(env.folder());
    writeAll(file, content);
    RegistrationCard card(env.folder(), *env.table, *env.binding, env.settings);
    // With the flag set, a readable layout would open the designer, so an empty shown list proves
    // that no screen was asked for.
    card.setDesignFlag(true);
    FakeCardPresenter presenter;
    QString error;
    try {
        card.PrintRegistrationCard(presenter);
    } catch (const EException& e) {
        error = e.message();
    }
    // The message is the prefix followed by the file's path in native separators.
    QVERIFY2(error.startsWith(message + QDir::toNativeSeparators(file)), qPrintable(error));
    QVERIFY(presenter.shown.isEmpty());
    QVERIFY(card.designFlag()); // stays until a printing gets through
    const QString pdf = env.dir.filePath(QStringLiteral("kart.pdf"));
    // Writing a PDF fails the same way and leaves no file behind.
    QVERIFY_THROWS_EXCEPTION(EException, card.writePdf(1, pdf));
    QVERIFY(!QFileInfo::exists(pdf));
    // The unreadable file is left exactly as written, byte for byte.
    QCOMPARE(readAll(file), content);
}

void TestCardLayout::designFlagOpensTheDesignerOnce() {
    RecordTestEnv env;
    env.table->openRecords();
    RegistrationCard card(env.folder(), *env.table, *env.binding, env.settings);
    FakeCardPresenter presenter;
    // No record yet: nothing to preview, but the designer opens.
    QVERIFY_THROWS_EXCEPTION(EException, card.PrintRegistrationCard(presenter));
    const qint64 id = env.table->insert({QStringLiteral("ADI")}, {QStringLiteral("Ayşe")});
    card.setDesignFlag(true);
    // With the flag set, this call opens the designer and clears the flag; it shows no preview.
    card.PrintRegistrationCard(presenter);
    QVERIFY(!card.designFlag());
    // The preview shows the record the panel shows.
    env.panel().setText(QStringLiteral("EDIT_KIMLIKID"), QString::number(id));
    card.PrintRegistrationCard(presenter);
    QCOMPARE(presenter.shown, QStringList({"designer", "preview"}));
    QCOMPARE(presenter.previewName, QStringLiteral("Ayşe"));
    // A deleted layout file is written again by the next printing.
    QVERIFY(QFile::remove(card.layoutPath()));
    // The layout file was deleted, so this printing writes the built-in layout again.
    card.PrintRegistrationCard(presenter);
    QCOMPARE(CardLayoutFile::load(card.layoutPath()), BuiltInCardLayout::layout());
}

QTEST_MAIN(TestCardLayout)
#include "tst_cardlayout.moc"
