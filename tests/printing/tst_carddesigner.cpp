/*
 * Drives CardDesigner as a user would, through press, drag and release, arrow-key moves and the
 * selection setters. It then checks the resulting layout, selection, undo stack, modified flag and
 * saved file. Points given to press and drag are page millimetres, while item boxes are band
 * millimetres; the title band starts at the 10 mm margin, so band (20, 30) is page (30, 40). Moves
 * and resizes land on a half-millimetre grid, and each finished gesture or setter is one undo
 * entry. A gesture that changes nothing leaves no entry, no modified flag and no layoutChanged
 * signal.
 */
#include "printing/CardDesigner.h"
#include "printing/CardLayoutFile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

// A page with margins 10 mm, a title band holding a text at 20 / 30 mm and a
// line under it, and a footer.
CardLayout smallLayout() {
    CardLayout layout;
    CardItem text;
    text.box = QRectF(20, 30, 40, 5);
    text.text = QStringLiteral("Adı");
    text.fontFamily = QStringLiteral("Arial");
    CardItem line;
    line.kind = CardItem::Kind::Line;
    // The line has zero height, yet a press up to 0.8 mm above or below it still selects it, as
    // the hit rows show.
    line.box = QRectF(20, 40, 60, 0);
    CardItem page;
    page.box = QRectF(150, 1, 40, 5);
    page.text = QStringLiteral("Page [Sayfa]");
    layout.bands << CardBand{CardBand::Kind::Title, 200, {text, line}}
                 << CardBand{CardBand::Kind::PageFooter, 8, {page}};
    return layout;
}

// Reads the box from the designer's current layout, so it reflects a drag still in progress.
QRectF boxOf(const CardDesigner& d, int band, int item) {
    return d.layout().bands.at(band).items.at(item).box;
}

} // namespace

class TestCardDesigner : public QObject {
    Q_OBJECT
private slots:
    void pressFindsTheItemUnderIt_data();
    void pressFindsTheItemUnderIt();
    void dragMovesOrResizesOnTheGrid_data();
    void dragMovesOrResizesOnTheGrid();
    void arrowKeysMoveByHalfMillimetres();
    void everyChangeUndoesInOneStep();
    void savedChangesReadBack();
};

void TestCardDesigner::pressFindsTheItemUnderIt_data() {
    QTest::addColumn<QPointF>("point"); // page mm
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("item");
    QTest::newRow("inside the text") << QPointF(35, 42) << 0 << 0;
    // Page (30, 40) is the text's top-left corner at band (20, 30), and an edge counts as inside.
    QTest::newRow("text's corner") << QPointF(30, 40) << 0 << 0;
    QTest::newRow("just above the line") << QPointF(50, 49.2) << 0 << 1;
    QTest::newRow("just below the line") << QPointF(50, 50.8) << 0 << 1;
    // The footer stands at 297 - 10 - 8 = 279 mm.
    QTest::newRow("footer text") << QPointF(170, 283) << 1 << 0;
    QTest::newRow("empty paper") << QPointF(100, 100) << -1 << -1;
    QTest::newRow("margin") << QPointF(5, 42) << -1 << -1;
}

void TestCardDesigner::pressFindsTheItemUnderIt() {
    QFETCH(QPointF, point);
    QFETCH(int, band);
    QFETCH(int, item);
    CardDesigner d(smallLayout(), QString());
    // The line is selected first, so each row must change the selection, either to another item or
    // to none.
    d.select(CardItemRef{0, 1});
    d.press(point);
    d.release();
    QCOMPARE(d.selection(), (CardItemRef{band, item}));
    QCOMPARE(d.undoStack().count(), 0); // a click changes nothing
}

void TestCardDesigner::dragMovesOrResizesOnTheGrid_data() {
    QTest::addColumn<QPointF>("from"); // page mm
    QTest::addColumn<QPointF>("by");
    QTest::addColumn<QRectF>("box"); // band mm afterwards
    QTest::newRow("move whole steps")
        << QPointF(35, 42) << QPointF(5, -2.5) << QRectF(25, 27.5, 40, 5);
    // Offsets round to the nearest half millimetre: 0.3 becomes 0.5 and 0.74 becomes 0.5.
    QTest::newRow("move snaps") << QPointF(35, 42) << QPointF(0.3, 0.74)
                                << QRectF(20.5, 30.5, 40, 5);
    // 0.2 rounds to 0, so the box stays put and no undo entry is made.
    QTest::newRow("move less than a quarter step")
        << QPointF(35, 42) << QPointF(0.2, -0.2) << QRectF(20, 30, 40, 5);
    // Page (70, 45) is band (60, 35), the text box's bottom-right corner, so the drag resizes: 40
    // + 10.2 gives 50 wide and 5 + 2.9 gives 8 high.
    QTest::newRow("resize from the corner")
        << QPointF(70, 45) << QPointF(10.2, 2.9) << QRectF(20, 30, 50, 8);
    // Shrinking past zero stops at one grid step, 0.5 mm each way.
    QTest::newRow("resize keeps one step")
        << QPointF(70, 45) << QPointF(-60, -20) << QRectF(20, 30, 0.5, 0.5);
}

void TestCardDesigner::dragMovesOrResizesOnTheGrid() {
    QFETCH(QPointF, from);
    QFETCH(QPointF, by);
    QFETCH(QRectF, box);
    CardDesigner d(smallLayout(), QString());
    d.select(CardItemRef{0, 0});
    QSignalSpy changed(&d, &CardDesigner::layoutChanged);
    d.press(from);
    QCOMPARE(d.selection(), (CardItemRef{0, 0}));
    // The halfway drag shows that the box follows the whole offset from the press. For the "move
    // snaps" row, snapping each half separately (0.15 to 0 and 0.37 to 0.5, twice) would end at 0
    // / 1 mm instead of 0.5 / 0.5.
    d.drag(from + by / 2);
    d.drag(from + by);
    QCOMPARE(boxOf(d, 0, 0), box); // shown while dragging
    d.release();
    QCOMPARE(boxOf(d, 0, 0), box);
    const bool moved = box != QRectF(20, 30, 40, 5);
    QCOMPARE(d.undoStack().count(), moved ? 1 : 0);
    QCOMPARE(d.isModified(), moved);
    QCOMPARE(changed.isEmpty(), !moved);
}

void TestCardDesigner::arrowKeysMoveByHalfMillimetres() {
    CardLayout layout = smallLayout();
    // The item starts off the grid, so one step puts it on the grid: 20.3 + 0.5 = 20.8 rounds to
    // 21 across, and 30.2 rounds to 30 down.
    layout.bands[0].items[0].box.moveTopLeft(QPointF(20.3, 30.2)); // off the grid
    CardDesigner d(layout, QString());
    d.moveSelectionBy(CardDesigner::kStep, 0); // nothing selected: nothing moves
    QCOMPARE(d.undoStack().count(), 0);
    d.select(CardItemRef{0, 0});
    d.moveSelectionBy(CardDesigner::kStep, 0);
    QCOMPARE(boxOf(d, 0, 0).topLeft(), QPointF(21, 30));
    d.moveSelectionBy(0, -CardDesigner::kStep);
    d.moveSelectionBy(0, -CardDesigner::kStep);
    QCOMPARE(boxOf(d, 0, 0), QRectF(21, 29, 40, 5));
    // Each arrow press is its own entry; successive moves are not merged.
    QCOMPARE(d.undoStack().count(), 3);
}

void TestCardDesigner::everyChangeUndoesInOneStep() {
    const CardLayout start = smallLayout();
    CardDesigner d(start, QString());
    d.press(QPointF(35, 42));
    // Fifteen drags, the last at 44.8, give a 9.8 mm offset that snaps to 10. That puts the item
    // at band x 30, as the undo check below expects, all in one entry.
    for (double x = 35; x <= 45; x += 0.7)
        d.drag(QPointF(x, 42));
    d.release();
    d.setSelectionText(QStringLiteral("Adı Soyadı"));
    d.setSelectionFont(QStringLiteral("DejaVu Serif"), 14, true, false);
    d.setSelectionAlignment(Qt::AlignRight);
    // The new Field item goes after the two existing ones, becomes the selection and starts with
    // the field ADI.
    d.addItem(CardItem::Kind::Field);
    QCOMPARE(d.selection(), (CardItemRef{0, 2}));
    QCOMPARE(d.selectedItem()->field, QStringLiteral("ADI"));
    d.setSelectionField(QStringLiteral("SOYADI"));
    d.select(CardItemRef{0, 1});
    d.removeSelection();
    QCOMPARE(d.layout().bands.first().items.size(), 2);
    // Drag, text, font, alignment, addition, field and removal make seven entries.
    QCOMPARE(d.undoStack().count(), 7);

    // Undo runs in reverse order and restores the selection along with the item.
    d.undoStack().undo(); // the line is back, and selected
    QCOMPARE(d.layout().bands.first().items.size(), 3);
    QCOMPARE(d.selection(), (CardItemRef{0, 1}));
    d.undoStack().undo();
    QCOMPARE(d.layout().bands.first().items.at(2).field, QStringLiteral("ADI"));
    d.undoStack().undo();
    QCOMPARE(d.layout().bands.first().items.size(), 2);
    d.undoStack().undo();
    QCOMPARE(d.layout().bands.first().items.first().alignment, Qt::Alignment(Qt::AlignLeft));
    d.undoStack().undo();
    QCOMPARE(d.layout().bands.first().items.first().fontFamily, QStringLiteral("Arial"));
    d.undoStack().undo();
    QCOMPARE(d.layout().bands.first().items.first().text, QStringLiteral("Adı"));
    QCOMPARE(boxOf(d, 0, 0), QRectF(30, 30, 40, 5)); // the drag, whole
    d.undoStack().undo();
    // Undoing everything gives back the starting layout, and the designer counts as unmodified
    // again.
    QCOMPARE(d.layout(), start);
    QVERIFY(!d.isModified());
}

void TestCardDesigner::savedChangesReadBack() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("RegCard.frx"));
    CardDesigner d(smallLayout(), file);
    d.select(CardItemRef{0, 0});
    d.setSelectionText(QStringLiteral("Misafirin Adı: [ADI]"));
    d.setSelectionFont(QStringLiteral("Courier New"), 12.5, true, true);
    d.setSelectionAlignment(Qt::AlignHCenter);
    // Snapping works on edges, not on the size. Left 12.26 becomes 12.5 and right 45.56 becomes
    // 45.5, giving width 33, where 33.3 alone would round to 33.5. Top 7.4 becomes 7.5 and bottom
    // stays 13.5, giving height 6.
    d.setSelectionBox(QRectF(12.26, 7.4, 33.3, 6.1));
    d.addItem(CardItem::Kind::Picture);
    d.setSelectionField(QStringLiteral("ARKAYUZ"));
    QVERIFY(d.isModified());
    // Writes to the path given at construction and clears the modified flag.
    d.save();
    QVERIFY(!d.isModified());
    const CardLayout read = CardLayoutFile::load(file);
    // The file read back equals the layout in memory, including the added picture.
    QCOMPARE(read, d.layout());
    const CardItem& text = read.bands.first().items.first();
    QCOMPARE(text.box, QRectF(12.5, 7.5, 33, 6)); // its edges on the grid
    QCOMPARE(text.fontFamily, QStringLiteral("Courier New"));
    QCOMPARE(text.alignment, Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(read.bands.first().items.last().field, QStringLiteral("ARKAYUZ"));
}

QTEST_MAIN(TestCardDesigner)
#include "tst_carddesigner.moc"
