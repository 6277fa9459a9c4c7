/*
 * Tests MappingEditor, which pairs rows of a MappingTable with controls picked by dragging over
 * windows of a FakeDesktop. Each test builds a fresh Env: a temporary folder, a SettingsStore over
 * it, a panel, a desktop with three windows and an editor whose own window is kEditor.
 * FakeInteraction records messages and errors and answers questions from its queued answers. A
 * test calls start, then selects rows or forms and drops on controls. Nothing reaches the store or
 * the mapping file until save.
 */
#include "settings/SettingsStore.h"
#include "transfer/MappingEditor.h"
#include "workspace/FieldPanel.h"

#include "FakeDesktop.h"
#include "FakeInteraction.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

// kEditor is the editor's own window, kFront the target program and kOther an unrelated program.
const WindowId kEditor = 1;
const WindowId kFront = 7;
const WindowId kOther = 9;

// dir and clerk are declared before store because members are built in declaration order, and
// store's initializer uses both. The editor is created in the body because it needs every other
// member.
struct Env {
    Env() : store(dir.path() + u'/', &clerk) {
        QDir().mkpath(configFolder());
        desktop.addWindow(kEditor, "Form Ayarla", "Zenotra");
        desktop.addWindow(kFront, "Misafir Kartı", "FrontOffice");
        desktop.addWindow(kOther, "Not Defteri", "Editor");
        desktop.active = kEditor;
        editor = std::make_unique<MappingEditor>(store, configFolder(), panel, desktop, clerk);
        editor->setOwnWindow(kEditor);
    }
    QString configFolder() const { return dir.filePath("Config/"); }
    // A drag from the symbol to a control of `window` at `path`.
    void drop(WindowId window, const QString& path, const QString& caption = "Misafir Kartı",
              const QString& className = "FrontOffice") {
        // The last step is a labelled combo box, so a drop at "3;1;2" pairs the row with cell
        // "combo_box 3;1;2".
        PickedControl picked;
        picked.window = DesktopWindow{window, caption, className, QRect(), QString()};
        picked.path = ControlPath::parse(path);
        picked.control.steps = {{"filler", ""}, {"combo box", "Uyruğu"}};
        desktop.picked = picked;
        editor->dragStart();
        editor->dragMove(QPoint(10, 10));
        editor->dragRelease(QPoint(10, 10));
    }

    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store;
    FieldPanel panel;
    FakeDesktop desktop;
    std::unique_ptr<MappingEditor> editor;
};

} // namespace

class TestMappingEditor : public QObject {
    Q_OBJECT
private slots:
    void startsWithFormOne();
    void dragHighlightsAndPairs();
    void dropsThatPairNothing_data();
    void dropsThatPairNothing();
    void saveAsksThenWritesBoth();
    void formSwitchDropsUnsavedPairings();
    void clearAsksThenEmpties();
    void webModeSwitch();
};

// A form-1 file with one SOYADI row is saved before start. The labels stay empty until start loads
// that file and the stored caption and class. The table gets one row per mapped panel box, and
// start stores "0" for web mode.
void TestMappingEditor::startsWithFormOne() {
    Env env;
    MappingTable file;
    file.append({"SOYADI", "text 2;1", {}});
    QVERIFY(file.save(env.editor->filePath(1)));
    env.store.write("Aktarim", "Aktarilacak Form Adi", "Misafir Kartı");
    env.store.write("Aktarim", "Aktarilacak Form Class", "FrontOffice");
    QCOMPARE(env.editor->captionLabel(), MappingEditor::emptyLabel());

    env.editor->start();
    QCOMPARE(env.editor->form(), 1);
    QCOMPARE(env.editor->captionLabel(), QString("Misafir Kartı"));
    QCOMPARE(env.editor->classLabel(), QString("FrontOffice"));
    QCOMPARE(env.editor->table().rows().first(), (MappingRow{"SOYADI", "text 2;1", {}}));
    QCOMPARE(env.editor->table().rows().size(), MappingTable::mappedBoxes(env.panel).size());
    QCOMPARE(env.editor->message(),
             QString("Listeden Alanı Seçip Eşleştirmek İstediğiniz Alana Hedefi Sürükleyiniz"));
    QVERIFY(env.clerk.messages.isEmpty()); // web mode off: no hint
    QCOMPARE(env.store.text("Aktarim", "Web Sayfasina Aktarim Yapilacak", "?"), QString("0"));
}

// Two moves over the same window highlight it once, and leaving it adds a 0. A drop pairs the
// selected row and selects the next one. Dropping on the last row wraps the selection to 0, and a
// changed caption of the same class is accepted without error.
void TestMappingEditor::dragHighlightsAndPairs() {
    Env env;
    env.editor->start();
    const int last = int(env.editor->table().rows().size()) - 1;
    env.editor->selectRow(last - 1);
    QCOMPARE(env.editor->message(), env.editor->table().rows().at(last - 1).name +
                                        " Eşleştirmek için hedefi sürükleyip bırakınız");

    PickedControl over;
    over.window = DesktopWindow{kOther, "Not Defteri", "Editor", QRect(), QString()};
    env.desktop.picked = over;
    env.editor->dragStart();
    env.editor->dragMove(QPoint(1, 1));
    env.editor->dragMove(QPoint(2, 2)); // same window: the frame stays
    QCOMPARE(env.desktop.highlighted, QList<WindowId>{kOther});
    env.desktop.picked.reset();
    env.editor->dragMove(QPoint(3, 3));
    env.editor->dragRelease(QPoint(3, 3));
    QCOMPARE(env.desktop.highlighted, (QList<WindowId>{kOther, 0}));

    // The first drop chooses the window; the class label was empty.
    env.desktop.highlighted.clear();
    env.drop(kFront, "3;1;2");
    QCOMPARE(env.desktop.highlighted, (QList<WindowId>{kFront, 0}));
    QCOMPARE(env.editor->captionLabel(), QString("Misafir Kartı"));
    QCOMPARE(env.editor->classLabel(), QString("FrontOffice"));
    const MappingRow& paired = env.editor->table().rows().at(last - 1);
    QCOMPARE(paired.cell, QString("combo_box 3;1;2"));
    QCOMPARE(paired.steps.last(), (ControlStep{"combo box", "Uyruğu"}));
    QCOMPARE(env.editor->selectedRow(), last);

    // The last row: the selection goes back to the first; a changed caption of
    // the same class is accepted and the caption label keeps the first one.
    env.drop(kFront, "4", "Misafir Kartı - 12", "FrontOffice");
    QCOMPARE(env.editor->table().rows().at(last).cell, QString("combo_box 4"));
    QCOMPARE(env.editor->selectedRow(), 0);
    QCOMPARE(env.editor->captionLabel(), QString("Misafir Kartı"));
    QVERIFY(env.clerk.errors.isEmpty());
}

// Three drops that must leave the table unchanged. A window of another class raises an error, the
// editor's own window is ignored silently, and a pick with no control path shows
// nothingPickedText.
void TestMappingEditor::dropsThatPairNothing_data() {
    QTest::addColumn<quint64>("window");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("another program's window")
        << quint64(kOther) << "Editor"
        << "1" << QStringList{"Farklı pencere seçtiniz."} << QStringList{};
    QTest::newRow("the editor itself") << quint64(kEditor) << "Zenotra"
                                       << "1" << QStringList{} << QStringList{};
    // A browser without accessibility shows no control anywhere.
    QTest::newRow("the window, off its controls")
        << quint64(kFront) << "FrontOffice"
        << "" << QStringList{} << QStringList{MappingEditor::nothingPickedText()};
}

// No row is selected, so selectedRow stays -1, and the class label keeps the stored class.
void TestMappingEditor::dropsThatPairNothing() {
    QFETCH(quint64, window);
    QFETCH(QString, className);
    QFETCH(QString, path);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, messages);
    Env env;
    env.store.write("Aktarim", "Aktarilacak Form Class", "FrontOffice");
    env.editor->start();
    const MappingTable before = env.editor->table();
    PickedControl picked;
    picked.window = DesktopWindow{WindowId(window), "x", className, QRect(), QString()};
    if (!path.isEmpty())
        picked.path = ControlPath::parse(path);
    picked.control.steps = {{"text", ""}};
    env.desktop.picked = picked;
    env.editor->dragStart();
    env.editor->dragRelease(QPoint());
    QCOMPARE(env.editor->table(), before);
    QCOMPARE(env.editor->classLabel(), QString("FrontOffice"));
    QCOMPARE(env.editor->selectedRow(), -1);
    QCOMPARE(env.clerk.errors, errors);
    QCOMPARE(env.clerk.messages, messages);
}

// Answers are consumed in order. The declined first save writes nothing. The accepted second save
// writes the form-2 file and the keys with "2." in their names, and still no form-1 file exists.
void TestMappingEditor::saveAsksThenWritesBoth() {
    Env env;
    env.editor->start();
    env.editor->selectForm(2);
    env.drop(kFront, "5");
    env.clerk.answers = {false, true};
    env.editor->save();
    QVERIFY(!QFile::exists(env.editor->filePath(2)));
    QVERIFY(env.clerk.messages.isEmpty());

    env.editor->save();
    QCOMPARE(env.clerk.questions, QStringList(2, "Ayarları Kaydetmek İstiyor musunuz ?"));
    QCOMPARE(env.clerk.messages, QStringList{"Ayarlar Kaydedildi"});
    QCOMPARE(env.store.text("Aktarim", "Aktarilacak 2.Form Adi", "?"), QString("Misafir Kartı"));
    QCOMPARE(env.store.text("Aktarim", "Aktarilacak 2.Form Class", "?"), QString("FrontOffice"));
    MappingTable written;
    QVERIFY(written.load(env.editor->filePath(2)));
    QCOMPARE(written, env.editor->table());
    QVERIFY(!QFile::exists(env.editor->filePath(1)));
}

// Switching forms reloads the form from disk, so the unsaved pairing and the class label are gone.
void TestMappingEditor::formSwitchDropsUnsavedPairings() {
    Env env;
    env.editor->start();
    env.drop(kFront, "5");
    QCOMPARE(env.editor->table().rows().first().cell, QString("combo_box 5"));
    env.editor->selectForm(2);
    env.editor->selectForm(1);
    QCOMPARE(env.editor->table().rows().first().cell, QString());
    QCOMPARE(env.editor->classLabel(), QString());
}

// A declined clear keeps the pairing. An accepted clear empties the cells and both labels but
// leaves the stored class untouched.
void TestMappingEditor::clearAsksThenEmpties() {
    Env env;
    env.store.write("Aktarim", "Aktarilacak Form Class", "FrontOffice");
    env.editor->start();
    env.drop(kFront, "5");
    env.clerk.answers = {false};
    env.editor->clear();
    QCOMPARE(env.editor->table().rows().first().cell, QString("combo_box 5"));
    env.clerk.answers = {true};
    env.editor->clear();
    QCOMPARE(env.clerk.questions.last(),
             QString("Gönderilecek Form Tanımlarınız Silinecektir ; Emin misiniz ?"));
    QCOMPARE(env.editor->table().rows().first().cell, QString());
    QCOMPARE(env.editor->classLabel(), QString());
    QCOMPARE(env.editor->captionLabel(), QString());
    // Nothing is written until "Kaydet".
    QCOMPARE(env.store.text("Aktarim", "Aktarilacak Form Class", "?"), QString("FrontOffice"));
}

// Web mode read as "1" at start shows the hint once. Turning it off stores "0" and shows no
// further message.
void TestMappingEditor::webModeSwitch() {
    Env env;
    env.store.write("Aktarim", "Web Sayfasina Aktarim Yapilacak", "1");
    env.editor->start();
    QVERIFY(env.editor->webMode());
    QCOMPARE(env.clerk.messages, QStringList{MappingEditor::webHint()});
    QVERIFY(MappingEditor::webHint().startsWith(
        "Web Sayfasına Aktarım Yapmak İçin Sadece Adı Alanını Adres Bara Tanıtmanız Yeterlidir."));
    env.editor->setWebMode(false);
    QCOMPARE(env.store.text("Aktarim", "Web Sayfasina Aktarim Yapilacak", "?"), QString("0"));
    QCOMPARE(env.clerk.messages.size(), 1);
}

QTEST_GUILESS_MAIN(TestMappingEditor)
#include "tst_mappingeditor.moc"
