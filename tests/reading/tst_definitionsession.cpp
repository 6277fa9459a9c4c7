/*
 * Tests the drag-and-drop session that takes a selected area of the front image, has the engine
 * read it, and puts the text into a box of this window or into a control of another program. In
 * definition mode the area is also recorded under the chosen document type. Desk wires a temporary
 * settings store, a workspace, a data module, fake reading services, a fake desktop and a
 * synchronous fake engine thread into one session; its window probe reports a box only at kOwn.
 * The test page paints one red and one blue rectangle, and readByColour answers by the colour at a
 * crop's centre, so the area selected decides what is read. Every drag follows SelectionChange,
 * MouseDown, MouseMove, MouseUp.
 */
#include "FakeDesktop.h"
#include "FakeInteraction.h"
#include "FakeReadingServices.h"

#include "acquire/ImageAcquisition.h"
#include "reading/CustomDocumentReader.h"
#include "reading/DefinitionSession.h"
#include "reading/EngineThread.h"
#include "settings/DataModule.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "workspace/FieldBoxNames.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

// The engine's thread, run at once; `busy` stands for a read that runs.
class FakeEngineThread : public EngineThread {
public:
    // When set, run refuses the work and returns false, as a real thread would while a read is in
    // progress.
    bool busy = false;
    int runs = 0;
    bool isBusy() const override { return busy; }
    // Runs the work and then its completion at once, on the caller's thread, and counts each
    // accepted run. A busy thread runs neither and counts nothing.
    bool run(std::function<void()> work, std::function<void()> done) override {
        if (busy)
            return false;
        ++runs;
        work();
        done();
        return true;
    }
};

// The window probe maps only this exact point to a box. Every other point counts as outside this
// program.
const QPoint kOwn(10, 10);     // over a box of our window
const QPoint kOther(900, 500); // over another program
const QRgb kRed = qRgb(220, 0, 0);
const QRgb kBlue = qRgb(0, 0, 220);

// A page whose areas tell themselves apart by colour: red where the name is,
// blue where the reference word is; the "engine" reads a crop by the colour at
// its centre.
QImage page(QSize size = QSize(400, 300)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(50, 40, 100, 40), QColor(kRed));
    p.fillRect(QRect(200, 200, 80, 30), QColor(kBlue));
    return image;
}

// Red gives a name with a trailing line break, so tests can check that the placed text is trimmed.
// Any colour other than red or blue gives only whitespace, which counts as no word.
QString readByColour(const QImage& crop) {
    const QRgb centre = crop.pixel(crop.width() / 2, crop.height() / 2);
    if (centre == kRed)
        return QStringLiteral("ALİ\n");
    if (centre == kBlue)
        return QStringLiteral("EHLİYET");
    return QStringLiteral(" \n");
}

// Members are built in declaration order: the directory before the store that uses its path, the
// store and workspace before the data module, and the session last, since it takes references to
// all of them.
struct Desk {
    QTemporaryDir dir;
    FakeInteraction ui;
    SettingsStore store{dir.path() + u'/', &ui};
    DocumentWorkspace ws;
    DataModule dm{store, ws, ui};
    FakeReadingServices services{ws};
    FakeDesktop desktop;
    FakeEngineThread engine;
    DefinitionSession session{ws, store, dm.settings(), ui, desktop, services, engine};
    QString ownBox = Box::EDIT_ADI; // what lies under kOwn

    Desk() {
        QDir().mkpath(dir.filePath("Config"));
        dm.reloadSettings();
        services.areaText = readByColour;
        ws.setImage(ImageHolder::On, page());
        // Tests change ownBox to aim a drop at kOwn onto some other box of this window.
        session.setOwnWindowProbe([this](QPoint p) -> std::optional<QString> {
            if (p == kOwn)
                return ownBox;
            return std::nullopt;
        });
    }
    // The area recorded for `box` of the type EHLIYET-Ön Yüz.
    QString area(const QString& box) const {
        // Reads the definitions file named in the settings; a missing section or key gives an
        // empty string.
        return store.readFile(dm.settings().kimlikTanimFile)
            .value(QStringLiteral("EHLIYET-Ön Yüz"), box)
            .value_or(QString());
    }
    // itemToChoose is the chooser's answer. Resetting it instead makes the chooser cancel.
    void define(const QString& name) {
        ui.itemToChoose = name;
        session.setDefinitionMode(true);
    }
    // Selects `area` in the front view and drops it at `at`.
    void dragTo(const QRect& area, QPoint at) {
        ws.setFrontSelection(area);
        session.SelectionChange(ImageHolder::On, area);
        // MouseDown has to return true here, or no drag starts and the later move and release do
        // nothing.
        QVERIFY(session.MouseDown(ImageHolder::On, Qt::LeftButton));
        session.MouseMove(at);
        session.MouseUp(at);
    }
};

} // namespace

class TestDefinitionSession : public QObject {
    Q_OBJECT
private slots:
    void definitionModeNamesTheTypeAndShowsTheReferenceBox();
    void namesThatWouldBreakTheFilesAreRefused_data();
    void namesThatWouldBreakTheFilesAreRefused();
    void dropRecordsTheAreaOnlyInDefinitionMode_data();
    void dropRecordsTheAreaOnlyInDefinitionMode();
    void areaWithoutTextWritesNothing();
    void rightClickRemovesTheSelectionAndStartsNoDrag();
    void referenceAreaIsRegisteredOnlyOnYes_data();
    void referenceAreaIsRegisteredOnlyOnYes();
    void referenceAreaStartsAtTheTopOfItsWord();
    void dropsOntoOtherProgramsGoThroughTheDesktop_data();
    void dropsOntoOtherProgramsGoThroughTheDesktop();
    void recordBoxesTakeNoDrops();
    void dropWhileAReadRunsIsNotRecognised();
    void areasRoundTripThroughTheCustomReader_data();
    void areasRoundTripThroughTheCustomReader();
};

void TestDefinitionSession::definitionModeNamesTheTypeAndShowsTheReferenceBox() {
    Desk d;
    QFile f(d.dm.settings().kimlikTanimFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is written beforehand so the chooser has an existing section to offer.
    f.write("[PASAPORT YESIL-Ön Yüz]\r\nEDIT_ADI=1,2,3,4\r\n");
    f.close();
    QSignalSpy mode(&d.session, &DefinitionSession::definitionModeChanged);
    d.ws.setActivePage(SidePage::Back);
    // Surrounding blanks are trimmed. With the back page active, the type name gets the back-side
    // suffix instead of the front one.
    d.define(QStringLiteral(" EHLIYET "));
    QVERIFY(d.session.definitionMode());
    QCOMPARE(mode.last().first().toBool(), true);
    QCOMPARE(d.ws.documentTypeName(), QStringLiteral("EHLIYET-Arka Yüz"));
    QVERIFY(d.ws.panel().box(Box::ERef)->visible);
    QVERIFY(d.ui.offeredItems.contains(QStringLiteral("PASAPORT YESIL-Ön Yüz")));

    d.session.setDefinitionMode(false);
    QVERIFY(!d.session.definitionMode());
    QCOMPARE(mode.last().first().toBool(), false);
    QVERIFY(d.ws.documentTypeName().isEmpty());
    QVERIFY(!d.ws.panel().box(Box::ERef)->visible);

    // Cancelling the chooser leaves the mode off.
    d.ui.itemToChoose.reset();
    // A cancelled chooser still emits the mode signal, and the emitted value is false.
    d.session.setDefinitionMode(true);
    QVERIFY(!d.session.definitionMode());
    QCOMPARE(mode.last().first().toBool(), false);
    QVERIFY(!d.ws.panel().box(Box::ERef)->visible);
}

void TestDefinitionSession::namesThatWouldBreakTheFilesAreRefused_data() {
    QTest::addColumn<QString>("name");
    // Each name holds a character that would break a section or key line of the definitions file,
    // uses letters outside the file's code page, or is blank.
    QTest::newRow("closing bracket") << "EHLIYET]";
    QTest::newRow("equals") << "A=B";
    QTest::newRow("line break") << "EHLI\nYET";
    QTest::newRow("carriage return") << "EHLI\rYET";
    QTest::newRow("opening bracket first") << " [EHLIYET";
    QTest::newRow("comment mark first") << ";EHLIYET";
    QTest::newRow("not in the code page") << "ΕΛΛΑΣ";
    QTest::newRow("nothing typed") << "  ";
}

void TestDefinitionSession::namesThatWouldBreakTheFilesAreRefused() {
    QFETCH(QString, name);
    Desk d;
    d.define(name);
    QVERIFY(!d.session.definitionMode());
    // The refusal reports exactly one error. A drag made afterwards must still create no
    // definitions file.
    QCOMPARE(d.ui.errors.size(), 1);
    QVERIFY(d.ws.documentTypeName().isEmpty());
    // Nothing can be recorded under it.
    d.dragTo(QRect(50, 40, 100, 40), kOwn);
    QVERIFY(!QFile::exists(d.dm.settings().kimlikTanimFile));
}

void TestDefinitionSession::dropRecordsTheAreaOnlyInDefinitionMode_data() {
    QTest::addColumn<bool>("defining");
    QTest::newRow("definition mode") << true;
    QTest::newRow("copy only") << false;
}

void TestDefinitionSession::dropRecordsTheAreaOnlyInDefinitionMode() {
    QFETCH(bool, defining);
    Desk d;
    if (defining)
        d.define(QStringLiteral("EHLIYET"));
    // The birth date is entered unformatted, so the drop's reshaping of it can be seen.
    d.ws.panel().setText(Box::EDIT_DOGUMTARIHI, QStringLiteral("30011992"));
    QSignalSpy dragging(&d.session, &DefinitionSession::draggingChanged);
    d.dragTo(QRect(50, 40, 100, 40), kOwn);
    // Two signals: one when the drag starts and one when it ends.
    QCOMPARE(dragging.size(), 2);
    QVERIFY(!d.session.dragging());
    // The text is placed trimmed; the birth date is put in shape whatever the target.
    QCOMPARE(d.ws.panel().text(Box::EDIT_ADI), QStringLiteral("ALİ"));
    QCOMPARE(d.ws.panel().text(Box::EDIT_DOGUMTARIHI), QStringLiteral("30.01.1992"));
    QVERIFY(d.ws.frontSelection().isNull());
    if (defining) {
        QCOMPARE(d.area("EDIT_ADI"), QStringLiteral("50,40,150,80"));
        QCOMPARE(d.ws.status(), QStringLiteral("EHLIYET-Ön Yüz formunda EDIT_ADI alanı "
                                               "koordinatları 50,40,150,80 olarak ayarlandı."));
        QVERIFY(d.session.rememberedArea().isEmpty());
    } else {
        QVERIFY(!QFile::exists(d.dm.settings().kimlikTanimFile));
        QCOMPARE(d.session.rememberedArea(), QStringLiteral("50,40,150,80"));
    }
    QVERIFY(d.ui.errors.isEmpty());
}

void TestDefinitionSession::areaWithoutTextWritesNothing() {
    Desk d;
    d.define(QStringLiteral("EHLIYET"));
    d.ws.panel().setText(Box::EDIT_ADI, QStringLiteral("AYŞE"));
    // The centre of this area is white, so readByColour returns only blanks.
    d.dragTo(QRect(300, 10, 50, 20), kOwn); // white paper
    QCOMPARE(d.ui.errors, QStringList{QStringLiteral("Kelime Algılanamadı")});
    QCOMPARE(d.ws.panel().text(Box::EDIT_ADI), QStringLiteral("AYŞE"));
    QVERIFY(!QFile::exists(d.dm.settings().kimlikTanimFile));
    // The area waits for the next drop.
    QCOMPARE(d.session.rememberedArea(), QStringLiteral("300,10,350,30"));
}

void TestDefinitionSession::rightClickRemovesTheSelectionAndStartsNoDrag() {
    Desk d;
    d.ws.setFrontSelection(QRect(50, 40, 100, 40));
    d.ws.setBackSelection(QRect(1, 1, 10, 10));
    d.session.SelectionChange(ImageHolder::On, QRect(50, 40, 100, 40));
    // A selection in one view removes the other's.
    QVERIFY(d.ws.backSelection().isNull());
    // A right press removes the selection and returns false. The left press that follows then has
    // nothing to drag, so the release runs no read.
    QVERIFY(!d.session.MouseDown(ImageHolder::On, Qt::RightButton));
    QVERIFY(d.ws.frontSelection().isNull());
    QVERIFY(!d.session.MouseDown(ImageHolder::On, Qt::LeftButton));
    d.session.MouseUp(kOwn);
    QCOMPARE(d.engine.runs, 0);
    QVERIFY(d.ws.panel().text(Box::EDIT_ADI).isEmpty());
}

void TestDefinitionSession::referenceAreaIsRegisteredOnlyOnYes_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("recognised");
    QTest::addColumn<QString>("registered"); // empty: none
    // The answer to the session's question decides whether the recognised reference word is
    // registered in the settings file. A word split over two lines is never registered; when the
    // answer is yes, this gives one error. The area itself is recorded in every row.
    QTest::newRow("yes") << true << "EHLİYET"
                         << "EHLİYET";
    QTest::newRow("no") << false << "EHLİYET" << QString();
    QTest::newRow("two lines") << true << "SÜRÜCÜ\nBELGESİ" << QString();
}

void TestDefinitionSession::referenceAreaIsRegisteredOnlyOnYes() {
    QFETCH(bool, yes);
    QFETCH(QString, recognised);
    QFETCH(QString, registered);
    Desk d;
    d.services.areaText = [recognised](const QImage&) { return recognised; };
    d.define(QStringLiteral("EHLIYET"));
    d.ownBox = Box::ERef;
    d.ui.answers = {yes};
    d.dragTo(QRect(200, 200, 80, 30), kOwn);
    QCOMPARE(d.area("ERef"), QStringLiteral("200,200,280,230"));
    QCOMPARE(d.ui.questions,
             QStringList{"EHLIYET-Ön Yüz Kimligi Ref Alani " + recognised + " Olarak Tanımlandı"});
    const IniFile settings = d.store.readFile(d.store.settingsFile());
    QCOMPARE(settings.value("Kimlik Ref Alanlari", "EHLIYET-Ön Yüz").value_or(QString()),
             registered);
    QCOMPARE(d.ui.errors.size(), yes && registered.isEmpty() ? 1 : 0);
}

void TestDefinitionSession::referenceAreaStartsAtTheTopOfItsWord() {
    Desk d;
    // The page read as detection reads it: the reference word's line starts
    // 7 pixels below the top of the selection (150-dpi units, 300 dpi).
    d.services.areaWords = [](const QImage& image) {
        return image.size() == page().size()
                   ? QList<SWord>{{QStringLiteral("SÜRÜCÜ"), 20, 20, 60, 30},
                                  {QStringLiteral("T.C. EHLİYET"), 90, 101, 140, 116}}
                   : QList<SWord>{};
    };
    d.define(QStringLiteral("EHLIYET"));
    d.ownBox = Box::ERef;
    d.ui.answers = {true};
    d.dragTo(QRect(200, 195, 80, 40), kOwn);
    // The same page must come out unshifted at the next reading.
    QCOMPARE(d.area("ERef"), QStringLiteral("200,202,280,235"));
    QCOMPARE(d.ws.status(), QStringLiteral("EHLIYET-Ön Yüz formunda ERef alanı koordinatları "
                                           "200,202,280,235 olarak ayarlandı."));
    // The reference position given here is the recorded top, so the custom reader cuts the same
    // rectangle. Its centre (240, 218) lies in the blue area, which gives back the reference word.
    d.ws.setReferencePosition(202);
    d.ws.panel().setText(Box::ERef, QString());
    ReadCustomDocument(d.ws, d.services, d.store, d.dm.settings(), d.ui);
    QCOMPARE(d.ws.panel().text(Box::ERef), QStringLiteral("EHLİYET"));
}

void TestDefinitionSession::dropsOntoOtherProgramsGoThroughTheDesktop_data() {
    QTest::addColumn<bool>("editable");
    QTest::newRow("edit box") << true;
    QTest::newRow("button") << false;
}

void TestDefinitionSession::dropsOntoOtherProgramsGoThroughTheDesktop() {
    QFETCH(bool, editable);
    Desk d;
    d.define(QStringLiteral("EHLIYET"));
    // Window frame 800,400 with size 300×200, so kOther at 900,500 falls inside it.
    const WindowId front = d.desktop.addWindow(7, "Konuk Kartı", "FrontOffice");
    d.desktop.windows.last().frame = QRect(800, 400, 300, 200);
    PickedControl picked;
    picked.window = d.desktop.windows.last();
    picked.path = ControlPath::parse("1;2");
    picked.control.steps = {{"panel", {}}, {editable ? "text" : "push button", "Adı"}};
    picked.control.editable = editable;
    d.desktop.picked = picked;

    d.ws.setFrontSelection(QRect(50, 40, 100, 40));
    d.session.SelectionChange(ImageHolder::On, QRect(50, 40, 100, 40));
    QVERIFY(d.session.MouseDown(ImageHolder::On, Qt::LeftButton));
    // The highlights are recorded in order: the other window, then 0 when the pointer is over this
    // window, the other window again, and 0 on release.
    d.session.MouseMove(kOther);
    QCOMPARE(d.session.highlightedWindow(), front);
    d.session.MouseMove(kOwn); // over our own window: the frame leaves the other program
    QCOMPARE(d.session.highlightedBox(), QString(Box::EDIT_ADI));
    d.session.MouseMove(kOther);
    d.session.MouseUp(kOther);
    QCOMPARE(d.desktop.highlighted, (QList<WindowId>{front, 0, front, 0}));
    QCOMPARE(d.session.highlightedWindow(), WindowId(0));
    QVERIFY(d.session.highlightedBox().isEmpty());
    // Only an editable control takes the text, and a button gets no read at all.
    QCOMPARE(d.desktop.textOf(front, "1;2"), editable ? QStringLiteral("ALİ") : QString());
    QCOMPARE(d.engine.runs, editable ? 1 : 0);
    // No box of ours has a name to record the area under.
    QVERIFY(!QFile::exists(d.dm.settings().kimlikTanimFile));
    QVERIFY(d.ws.panel().text(Box::EDIT_ADI).isEmpty());
}

void TestDefinitionSession::recordBoxesTakeNoDrops() {
    Desk d;
    d.define(QStringLiteral("EHLIYET"));
    // The record id and the front-image path are refused as drop targets. Their text stays, no
    // read runs, and no area is recorded.
    for (const QString& box : {QString(Box::EDIT_KIMLIKID), QString(Box::EDIT_ONYUZ)}) {
        d.ws.panel().setText(box, QStringLiteral("12"));
        d.ownBox = box;
        d.dragTo(QRect(50, 40, 100, 40), kOwn);
        QCOMPARE(d.ws.panel().text(box), QStringLiteral("12"));
    }
    QCOMPARE(d.engine.runs, 0);
    QVERIFY(!QFile::exists(d.dm.settings().kimlikTanimFile));
}

void TestDefinitionSession::dropWhileAReadRunsIsNotRecognised() {
    Desk d;
    d.define(QStringLiteral("EHLIYET"));
    d.desktop.addWindow(7, "Konuk Kartı", "FrontOffice");
    // With the thread busy, the drop cannot start a read. It still reports one dropFinished, and
    // it calls no reading service.
    d.engine.busy = true;
    QSignalSpy finished(&d.session, &DefinitionSession::dropFinished);
    d.dragTo(QRect(50, 40, 100, 40), kOwn);
    QCOMPARE(finished.size(), 1);
    QVERIFY(d.ws.panel().text(Box::EDIT_ADI).isEmpty());
    QVERIFY(d.services.calls.isEmpty());
    // The desktop is the running transfer's meanwhile.
    d.ws.setFrontSelection(QRect(50, 40, 100, 40));
    QVERIFY(d.session.MouseDown(ImageHolder::On, Qt::LeftButton));
    // This drag ends over a point that is neither kOwn nor the window, and no window is
    // highlighted at any point of it.
    d.session.MouseMove(QPoint(20, 20));
    d.session.MouseUp(QPoint(20, 20));
    QVERIFY(d.desktop.highlighted.isEmpty());
}

void TestDefinitionSession::areasRoundTripThroughTheCustomReader_data() {
    QTest::addColumn<QStringList>("viewCommands");
    // Turning: x' = y and y' = width − x − w. Red at x 50, width 100 on a 400-wide page gives y' =
    // 250. Cropping at (20, 20) shifts the area to 30,20. Cropped and then turned on the 380-wide
    // crop gives x' 20 and y' = 380 − 30 − 100 = 250.
    QTest::addColumn<QRect>("selection"); // the red area as the view shows it then
    QTest::newRow("as read") << QStringList{} << QRect(50, 40, 100, 40);
    // Turned by 90 degrees counter-clockwise: x' = y, y' = width - x.
    QTest::newRow("turned") << QStringList{"turn"} << QRect(40, 250, 40, 100);
    QTest::newRow("cropped") << QStringList{"crop"} << QRect(30, 20, 100, 40);
    QTest::newRow("cropped and turned") << QStringList{"crop", "turn"} << QRect(20, 250, 40, 100);
}

void TestDefinitionSession::areasRoundTripThroughTheCustomReader() {
    QFETCH(QStringList, viewCommands);
    QFETCH(QRect, selection);
    Desk d;
    ImageAcquisition images(d.ws, d.ui, d.dm, nullptr);
    for (const QString& command : viewCommands) {
        if (command == "turn") {
            images.turnActiveView();
        } else {
            // The crop takes the front selection as its rectangle.
            d.ws.setFrontSelection(QRect(20, 20, 380, 280));
            images.cropActiveView();
        }
    }
    d.define(QStringLiteral("EHLIYET"));
    d.dragTo(selection, kOwn);
    QCOMPARE(d.ws.panel().text(Box::EDIT_ADI), QStringLiteral("ALİ"));
    // However the view was turned or cropped, the area is stored in the coordinates of the page as
    // read.
    QCOMPARE(d.area("EDIT_ADI"), QStringLiteral("50,40,150,80"));

    // The next page of the type, as a read places it, is cut where the area was.
    d.ws.panel().setText(Box::EDIT_ADI, QString());
    // A new, unturned page as a read places it must be cut at the stored area, giving back the
    // same name.
    d.ws.setImage(ImageHolder::On, page());
    ReadCustomDocument(d.ws, d.services, d.store, d.dm.settings(), d.ui);
    QCOMPARE(d.ws.panel().text(Box::EDIT_ADI), QStringLiteral("ALİ"));
}

QTEST_GUILESS_MAIN(TestDefinitionSession)
#include "tst_definitionsession.moc"
