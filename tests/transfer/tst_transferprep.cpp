/*
 * Unit tests for the transfer preparation steps. They cover TransferValues (letter folding,
 * birth-date cleaning, the replacement table and list positions), KeyTemplate expansion, and
 * MappingTable (file writing and reading, and rows taken from a FieldPanel). Tests that touch
 * settings create their own SettingsStore in a fresh temporary directory, so what one writes
 * cannot leak into another. The two mapping-file tests share m_dir and use distinct file names.
 */
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "transfer/KeyTemplate.h"
#include "transfer/MappingTable.h"
#include "transfer/TransferValues.h"
#include "workspace/FieldPanel.h"

#include "FakeInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

class TestTransferPrep : public QObject {
    Q_OBJECT
private slots:
    void fold_data();
    void fold();
    void cleanBirthDate();
    void replacementFillsItselfAndGuardsKeys_data();
    void replacementFillsItselfAndGuardsKeys();
    void listPosition();
    void expand_data();
    void expand();
    void mappingFileRoundTrip();
    void mappingFileOfAnotherProgram();
    void mappingRowsFromPanel();

private:
    // Lives as long as the test object. It holds "PostInfo2.cfg" and "hand.cfg", while
    // "KimlikAktar2.cfg" is deliberately never created.
    QTemporaryDir m_dir;
};

void TestTransferPrep::fold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // Turkish capitals fold to ASCII capitals.
    QTest::newRow("capitals") << "ÜÇÖİŞĞ"
                              << "UCOISG";
    // Small Turkish letters also become capitals, while ASCII small letters are kept: "şüphe"
    // becomes "SUphe".
    QTest::newRow("small letters become capitals") << "şüphe çöğ"
                                                   << "SUphe COG";
    // Dotless ı and ASCII i stay unchanged, dotted İ becomes I, and braces and the tilde of key
    // notation are left alone.
    QTest::newRow("dotless and dotted i stay") << "ıiIİ"
                                               << "ıiII";
    QTest::newRow("key notation untouched") << "{TAB}Ağ~"
                                            << "{TAB}AG~";
}

void TestTransferPrep::fold() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(TransferValues::fold(text), folded);
}

void TestTransferPrep::cleanBirthDate() {
    // Only the date separators are removed. A time after the blank keeps its colon.
    QCOMPARE(TransferValues::cleanBirthDate("01.02.1980"), QString("01021980"));
    QCOMPARE(TransferValues::cleanBirthDate("01/02/1980 10:00"), QString("01021980 10:00"));
}

void TestTransferPrep::replacementFillsItselfAndGuardsKeys_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("added");
    // The flag says whether the value may become a key in the settings file. Values with '=',
    // brackets, a leading ';', a line break, a trailing blank or letters outside the code page are
    // returned unchanged but never written.
    QTest::newRow("nationality") << "DEU" << true;
    QTest::newRow("Turkish letters") << "ŞİLİ" << true;
    QTest::newRow("equals sign") << "A=B" << false;
    QTest::newRow("section bracket") << "[X" << false;
    QTest::newRow("closing bracket") << "X]" << false;
    QTest::newRow("comment") << ";X" << false;
    QTest::newRow("line break") << "A\r\n[Common]" << false;
    QTest::newRow("blank at end") << "TUR " << false;
    QTest::newRow("outside the code page") << "ΑΘΗΝΑ" << false;
}

void TestTransferPrep::replacementFillsItselfAndGuardsKeys() {
    QFETCH(QString, value);
    QFETCH(bool, added);
    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    // Writing one setting first makes the file exist with exactly one section, so the section
    // count below shows whether another appeared.
    store.write("Common", "Tarih Ayiraci", ".");
    const TransferValues values(store);
    const QString section = TransferValues::replacementSection("EDIT_PASS_UYRUK");
    QCOMPARE(section, QString("EDIT_PASS_UYRUK Aktariminda Degistir"));
    // With no entry the value comes back unchanged. For an acceptable value the lookup also writes
    // a "value=value" entry for the clerk to edit.
    QCOMPARE(values.replacement("EDIT_PASS_UYRUK", value), value);

    IniFile ini;
    QVERIFY(ini.load(store.settingsFile()));
    QCOMPARE(ini.keys(section).size(), added ? 1 : 0);
    // The file still reads as it was written: no section or key appeared.
    QCOMPARE(ini.sectionNames().size(), added ? 2 : 1);
    if (!added)
        return;
    QCOMPARE(ini.value(section, value), value);
    // The clerk edits the entry; the next lookup sends it, whatever the case of
    // ASCII letters (as the settings file matches keys).
    store.write(section, value, "Almanya");
    QCOMPARE(values.replacement("EDIT_PASS_UYRUK", value), QString("Almanya"));
    // "deu" finds the "DEU" entry because ASCII case is ignored. For "ŞİLİ" no such key exists, so
    // "deu" comes back unchanged.
    QCOMPARE(values.replacement("EDIT_PASS_UYRUK", "deu"), value == "DEU" ? "Almanya" : "deu");
    QVERIFY(clerk.errors.isEmpty() && clerk.messages.isEmpty());
}

void TestTransferPrep::listPosition() {
    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    const TransferValues values(store);
    // A missing position gives -1 and also writes "DEU SiraNosu=-1", so the entry exists for the
    // clerk to fill in.
    QCOMPARE(values.listPosition("EDIT_PASS_UYRUK", "DEU"), -1);
    QCOMPARE(store.text("EDIT_PASS_UYRUK", "DEU SiraNosu", "x"), QString("-1"));
    store.write("EDIT_PASS_UYRUK", "DEU SiraNosu", "2");
    QCOMPARE(values.listPosition("EDIT_PASS_UYRUK", "DEU"), 2);
    store.write("EDIT_PASS_UYRUK", "DEU SiraNosu", "iki");
    // A value that is not a number reads as -1, like a missing one.
    QCOMPARE(values.listPosition("EDIT_PASS_UYRUK", "DEU"), -1);
}

void TestTransferPrep::expand_data() {
    QTest::addColumn<QString>("keyTemplate");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<QString>("expanded");
    // SOYADI is empty, so its placeholder vanishes and leaves "{TAB}{TAB}~" around the name.
    QTest::newRow("values and keys") << "{TAB}[ADI]{TAB}[SOYADI]~" << true << "{TAB}ŞULE{TAB}~";
    QTest::newRow("birth date cleaned") << "[DOGUMTARIHI]" << true << "01021980";
    QTest::newRow("birth date kept") << "[DOGUMTARIHI]" << false << "01.02.1980";
    // Cleaning touches only the birth date. CITARIHI keeps its dots and colons even with clean
    // set.
    QTest::newRow("date with time") << "[CITARIHI]" << true << "16.12.2026 14:30:05";
    // The characters + ( ) { } are wrapped in braces so that key notation types them literally.
    QTest::newRow("specials escaped") << "[ADRES]" << true << "A{+}B {(}C{)} {{}1{}}";
    // A small-letter placeholder is replaced only when the same name also occurs in capitals
    // somewhere in the template.
    QTest::newRow("small letters only stay") << "[adi]" << true << "[adi]";
    QTest::newRow("small letters too when capitals occur") << "[adi]/[ADI]" << true << "ŞULE/ŞULE";
    QTest::newRow("replacement table") << "[PASS_UYRUK]" << true << "Almanya";
}

void TestTransferPrep::expand() {
    QFETCH(QString, keyTemplate);
    QFETCH(bool, clean);
    QFETCH(QString, expanded);
    QTemporaryDir dir;
    FakeInteraction clerk;
    SettingsStore store(dir.path() + u'/', &clerk);
    // The section is replacementSection("EDIT_PASS_UYRUK"), so the column PASS_UYRUK is looked up
    // under its box name and "DEU" becomes "Almanya".
    store.write("EDIT_PASS_UYRUK Aktariminda Degistir", "DEU", "Almanya");
    const QList<KeyTemplate::ColumnText> columns = {
        {"KIMLIKID", "4"},        {"ADI", "ŞULE"},
        {"SOYADI", ""},           {"DOGUMTARIHI", "01.02.1980"},
        {"PASS_UYRUK", "DEU"},    {"CITARIHI", "16.12.2026 14:30:05"},
        {"ADRES", "A+B (C) {1}"},
    };
    QCOMPARE(KeyTemplate::expand(keyTemplate, columns, TransferValues(store), clean), expanded);
}

void TestTransferPrep::mappingFileRoundTrip() {
    MappingTable table;
    // A row is a name, a cell built from a control type and a control path, and an optional list
    // of step pairs.
    table.append({"ADI",
                  MappingTable::cellText("text", ControlPath::parse("3;1;2")),
                  {{"filler", ""}, {"panel", "Kişi"}, {"text", "Adı"}}});
    table.append({"SOYADI", "", {}});
    table.append({"PASS_UYRUK",
                  MappingTable::cellText("combo box", ControlPath::parse("4")),
                  {{"combo box", "Uyruğu; ülke=1, ş"}}});
    table.append({"ÖZEL", "Edit 2", {}});
    const QString path = m_dir.filePath("PostInfo2.cfg");
    QVERIFY(table.save(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The rows as the Windows program wrote them, Windows-1254 and CR LF, then ours.
    QVERIFY2(bytes.startsWith("ADI=text 3;1;2\r\nSOYADI=\r\nPASS_UYRUK=combo_box 4\r\n"
                              "\xD6ZEL=Edit 2\r\n[Kontrol Adimlari]\r\n"),
             bytes.constData());
    // No blank lines, and every LF is preceded by CR.
    QVERIFY(!bytes.contains("\n\n") && bytes.count('\n') == bytes.count("\r\n"));

    MappingTable loaded;
    QVERIFY(loaded.load(path));
    // Step pairs survive the reload too, including the ones holding ';', '=' and ','.
    QCOMPARE(loaded.rows(), table.rows());
    // Row lookup ignores case, and pathOfCell drops the control type: "combo_box 4" gives "4". A
    // cell that is only a path comes back as it is.
    QCOMPARE(MappingTable::pathOfCell(loaded.row("pass_uyruk")->cell), QString("4"));
    QCOMPARE(MappingTable::pathOfCell("3;1"), QString("3;1"));

    MappingTable missing;
    missing.append({"X", "", {}});
    // Loading a file that does not exist succeeds and still clears the rows appended before.
    QVERIFY(missing.load(m_dir.filePath("KimlikAktar2.cfg")));
    QVERIFY(missing.isEmpty());
}

void TestTransferPrep::mappingFileOfAnotherProgram() {
    // A file written by hand (no section of ours, LF only, a line without "=").
    const QString path = m_dir.filePath("hand.cfg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // LF-only line ends, a line without '=' and a trailing empty line.
    file.write("ADI=Edit 1;2\nERef=\nODANO\n\n");
    file.close();
    MappingTable table;
    QVERIFY(table.load(path));
    // The empty line gives no row. "ODANO" becomes a row with an empty cell.
    QCOMPARE(table.rows().size(), 3);
    QCOMPARE(table.rows().at(0), (MappingRow{"ADI", "Edit 1;2", {}}));
    QCOMPARE(table.rows().at(2), (MappingRow{"ODANO", "", {}}));
}

void TestTransferPrep::mappingRowsFromPanel() {
    // rowName strips the "EDIT_" prefix whatever its case, and leaves a name without it unchanged.
    QCOMPARE(MappingTable::rowName("EDIT_PASS_UYRUK"), QString("PASS_UYRUK"));
    QCOMPARE(MappingTable::rowName("Edit_ODANO"), QString("ODANO"));
    QCOMPARE(MappingTable::rowName("ERef"), QString("ERef"));
    FieldPanel panel;
    MappingTable table;
    table.append({"adi", "Edit 5", {}});
    // Appends rows only for panel boxes that have no row yet. The existing "adi" is matched
    // without regard to case, so no second ADI appears and it stays at index 0.
    table.addMissingRows(panel);
    QCOMPARE(table.rows().first(), (MappingRow{"adi", "Edit 5", {}}));
    // New rows follow the existing ones in panel order.
    QCOMPARE(table.rows().at(1).name, QString("BELGETIPI"));
    QVERIFY(table.row("ERef"));
    QVERIFY(table.row("ODANO"));
    QVERIFY(!table.row("NULL"));  // the hidden placeholder of the debug page
    QVERIFY(!table.row("ONYUZ")); // path boxes have no label
    QCOMPARE(table.indexOf("ADI"), 0);
    const qsizetype rows = table.rows().size();
    // A second call finds every row present and adds nothing.
    table.addMissingRows(panel);
    QCOMPARE(table.rows().size(), rows);
}

QTEST_GUILESS_MAIN(TestTransferPrep)
#include "tst_transferprep.moc"
