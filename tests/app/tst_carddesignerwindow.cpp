/*
 * Drives a CardDesignerWindow over a one-item CardDesigner with real mouse, key and line-edit
 * events and checks the designer after each step. The steps build on one another: the drag selects
 * and moves the item, arrow keys nudge it, Ctrl+Z undoes one nudge, the panel renames it and
 * Delete removes it.
 */
#include "window/CardCanvas.h"
#include "window/CardDesignerWindow.h"

#include "printing/CardDesigner.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace zenotra;

namespace {

CardLayout oneText() {
    CardLayout layout;
    CardItem text;
    text.box = QRectF(20, 30, 40, 5);
    text.text = QStringLiteral("Adı");
    text.fontFamily = QStringLiteral("Arial");
    text.fontSize = 12;
    layout.bands << CardBand{CardBand::Kind::Title, 200, {text}};
    return layout;
}

} // namespace

class TestCardDesignerWindow : public QObject {
    Q_OBJECT
private slots:
    void mouseKeysAndPanelReachTheDesigner();
};

void TestCardDesignerWindow::mouseKeysAndPanelReachTheDesigner() {
    CardDesigner designer(oneText(), QString());
    CardDesignerWindow window(designer);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    CardCanvas* canvas = window.canvas();
    const QRectF page = designer.layout().pageRect(0, 0);
    const QPoint grip = canvas->toPixels(page.center()).toPoint();
    // Dragged 10 mm right and 5 mm down (to the nearest pixel): it lands on the grid.
    const QPoint to = grip + canvas->toPixels(QPointF(10, 5)).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, grip);
    QTest::mouseMove(canvas, (grip + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    QCOMPARE(designer.selection(), (CardItemRef{0, 0}));
    QCOMPARE(designer.selectedItem()->box.topLeft(), QPointF(30, 35));
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Up);
    // Right then Up turn (30, 35) into (30.5, 34.5), so each arrow key moves the box 0.5 mm.
    QCOMPARE(designer.selectedItem()->box.topLeft(), QPointF(30.5, 34.5));
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    // Undo reverts only the last nudge: y goes back to 35 while x keeps 30.5.
    QCOMPARE(designer.selectedItem()->box.topLeft(), QPointF(30.5, 35));
    // The panel shows the selection and edits it.
    auto* text = window.findChild<QLineEdit*>(QStringLiteral("ItemText"));
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral("Adı"));
    text->setText(QStringLiteral("Soyadı"));
    // setText() alone does not emit editingFinished, so the signal is sent by hand for the panel
    // to apply the new text.
    emit text->editingFinished();
    QCOMPARE(designer.selectedItem()->text, QStringLiteral("Soyadı"));
    QTest::keyClick(canvas, Qt::Key_Delete);
    QVERIFY(!designer.selectedItem());
    QVERIFY(designer.isModified());
    window.hide();
}

QTEST_MAIN(TestCardDesignerWindow)
#include "tst_carddesignerwindow.moc"
