/*
 * Tests SettingsEditor, which loads the settings file and several Config files into numbered text
 * pages, saves them back, and keeps a list of scanners with one of them chosen. Each test builds a
 * Desk: a temporary program folder copied from a fixture, with a store and sealer set up as the
 * program sets them up. Whole-folder snapshots show that a refused or failed save leaves every
 * file unchanged, byte for byte. A save keeps each file's own line ends, writes Windows-1254,
 * seals secrets, and names the page, character and line of any text the code page cannot hold.
 */
#include "settings/IniFile.h"
#include "settings/SecretStore.h"
#include "settings/Settings.h"
#include "settings/SettingsEditor.h"
#include "settings/SettingsStore.h"
#include "workspace/EException.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

namespace {

// The trailing slash lets fixture paths be cut to folder-relative names with mid(kFixture.size()).
const QString kFixture = QStringLiteral(ZENOTRA_TEST_DATA "/settingseditor/");

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives a marker value, so its absence shows up in a comparison
    // instead of matching an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A program folder holding a copy of the fixture, and the store the program
// builds over it (its sealer included).
struct Desk {
    // Declared first because members are initialised in declaration order, and home, the key
    // folder and the store are all built from its path.
    QTemporaryDir dir;
    QString home = dir.path() + u'/';
    SecretStore secrets{dir.filePath(QStringLiteral("keys"))};
    SettingsStore store{home, nullptr};
    Settings settings;

    Desk() {
        // Config is made first, since QFile::copy does not create missing folders for its target.
        QDir().mkpath(home + QStringLiteral("Config"));
        QDirIterator it(kFixture, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            QFile::copy(from, home + from.mid(kFixture.size()));
        }
        // The sealer reaches this Desk's own SecretStore through the captured this.
        store.setSealer([this](IniFile& ini) { secrets.seal(ini); });
    }
    // Every file of the folder with its bytes, temporary files included.
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> all;
        QDirIterator it(home, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Files in the key folder are left out, so only the program's own files are compared.
            if (!path.contains(QStringLiteral("/keys/")))
                all.insert(path.mid(home.size()), bytesOf(path));
        }
        return all;
    }
};

} // namespace

class TestSettingsEditor : public QObject {
    Q_OBJECT
private slots:
    void loadsEveryPageDecoded();
    void refusesTextOutsideCodePage_data();
    void refusesTextOutsideCodePage();
    void failedWriteLeavesEveryFile();
    void savesEveryFileInItsOwnLineEnds();
    void plainSecretsStoredSealed();
    void scannerList_data();
    void scannerList();
};

void TestSettingsEditor::loadsEveryPageDecoded() {
    Desk desk;
    SettingsEditor editor(desk.store, desk.settings);
    editor.load();
    // The first page is the settings file in the program folder itself; its text is decoded and
    // its line ends are shown as \n.
    QCOMPARE(editor.path(SettingsEditor::ProgramAyarlari), desk.home + "Zenotra.Ini");
    QVERIFY(editor.text(SettingsEditor::ProgramAyarlari)
                .contains("Nufus Cuzdani On Ref Alani=NÜFUS\nAktarım Sirasinda"));
    QVERIFY(editor.text(SettingsEditor::OzelKimlikTanimlari).startsWith("[ÖZEL KİMLİK]\nADI="));
    QVERIFY(editor.text(SettingsEditor::AktarilanFormTanimlari).startsWith("[Alanlar]\n"));
    QVERIFY(editor.text(SettingsEditor::BarkodluKimlikTanimlari).contains("PASAPORT=P<"));
    QCOMPARE(editor.text(SettingsEditor::Aktarilan2FormTanimlari), QString()); // no file
    QVERIFY(editor.text(SettingsEditor::AktarilanWebForm).contains("İlk Alan=ad"));
    QCOMPARE(SettingsEditor::pageCaption(SettingsEditor::Aktarilan2FormTanimlari),
             QStringLiteral("Aktarılan 2.Form Tanımları"));
}

void TestSettingsEditor::refusesTextOutsideCodePage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named"); // how the message names the character
    QTest::newRow("arrow on the settings page")
        << int(SettingsEditor::ProgramAyarlari) << "[Common]\nNot=Giriş → Çıkış\n"
        << "\"→\" (U+2192)";
    // The pages before it are fine and would be written first.
    QTest::newRow("Hungarian letter on the web page")
        << int(SettingsEditor::AktarilanWebForm) << "[Web]\nAd=Erdős\n"
        << "\"ő\" (U+0151)";
    // The page whose file does not exist yet still has its text checked when saved.
    QTest::newRow("emoji on the missing file's page")
        << int(SettingsEditor::Aktarilan2FormTanimlari) << "[A]\nB=🙂\n"
        << "\"🙂\" (U+1F642)";
}

void TestSettingsEditor::refusesTextOutsideCodePage() {
    QFETCH(int, page);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    Desk desk;
    const auto before = desk.snapshot();
    SettingsEditor editor(desk.store, desk.settings);
    editor.load();
    // A valid change on another page must not be written either, because the save is all or
    // nothing.
    editor.setText(SettingsEditor::OzelKimlikTanimlari, "[Değişti]\n"); // a good change too
    editor.setText(page, typed);
    QString message;
    try {
        editor.save();
    } catch (const EException& e) {
        message = e.message();
    }
    QVERIFY2(message.contains("\"" + SettingsEditor::pageCaption(page) + "\""),
             qPrintable(message));
    QVERIFY2(message.contains(named), qPrintable(message));
    // The bad character sits on the second line of every typed text, and the message counts lines
    // from one.
    QVERIFY2(message.contains("2. satır"), qPrintable(message));
    // Not a single file changes, temporary files included.
    QCOMPARE(desk.snapshot(), before);
}

void TestSettingsEditor::failedWriteLeavesEveryFile() {
    Desk desk;
    // The last file in the order cannot be written: a folder stands in its place.
    QVERIFY(QFile::remove(desk.home + "Config/WebAktarim.cfg"));
    QVERIFY(QDir().mkpath(desk.home + "Config/WebAktarim.cfg"));
    const auto before = desk.snapshot();
    SettingsEditor editor(desk.store, desk.settings);
    editor.load();
    // Every page gets new text, so each file ahead of the failing one would be written if the save
    // wrote files one by one.
    for (int page = 0; page < SettingsEditor::PageCount; ++page)
        editor.setText(page, "[Yeni]\nDeğer=1\n");
    QVERIFY_THROWS_EXCEPTION(EException, editor.save());
    // Even the files ahead of the failing one keep their bytes.
    QCOMPARE(desk.snapshot(), before);
}

void TestSettingsEditor::savesEveryFileInItsOwnLineEnds() {
    Desk desk;
    SettingsEditor editor(desk.store, desk.settings);
    editor.load();
    editor.setText(SettingsEditor::ProgramAyarlari,
                   editor.text(SettingsEditor::ProgramAyarlari) + "[Gorunum]\nTema=Karamel Ş\n");
    editor.setText(SettingsEditor::AktarilanFormTanimlari, "[Alanlar]\nEDIT_ADI=2,2\n");
    // This page had no file, so one is made on save, with CRLF line ends.
    editor.setText(SettingsEditor::Aktarilan2FormTanimlari, "[Ğ]\nİ=ı\n");
    // An empty page writes an empty file rather than removing the file.
    editor.setText(SettingsEditor::AktarilanWebForm, QString());
    // test:0 is the fixture's default scanner; choosing index 1 must replace it in the saved file.
    editor.setScanners({"test:0", "test:1"});
    editor.selectScanner(1); // overrides the "Default Scanner" line of the page
    editor.save();

    const QByteArray ini = bytesOf(desk.home + "Zenotra.Ini");
    QVERIFY(ini.contains("Default Scanner=test:1\r\n"));
    QVERIFY(!ini.contains("test:0"));
    QVERIFY(ini.contains("Tema=Karamel \xDE\r\n")); // Windows-1254, CRLF as the file had
    // This file had bare \n line ends, and it keeps them.
    QCOMPARE(bytesOf(desk.home + "Config/PostInfo2.cfg"), QByteArray("[Alanlar]\nEDIT_ADI=2,2\n"));
    QCOMPARE(bytesOf(desk.home + "Config/KimlikAktar2.cfg"), QByteArray("[\xD0]\r\n\xDD=\xFD\r\n"));
    QCOMPARE(bytesOf(desk.home + "Config/WebAktarim.cfg"), QByteArray());
    // A page left alone ends with the same bytes as the fixture.
    QCOMPARE(bytesOf(desk.home + "Config/KimlikTanim.cfg"),
             bytesOf(kFixture + "Config/KimlikTanim.cfg"));
    // The store reads what was saved, and no temporary file stays behind.
    QCOMPARE(desk.store.text("Gorunum", "Tema", ""), QStringLiteral("Karamel Ş"));
    // The count allows only the page files, so any leftover temporary file would raise it.
    QCOMPARE(desk.snapshot().size(), 6);
}

void TestSettingsEditor::plainSecretsStoredSealed() {
    Desk desk;
    SettingsEditor editor(desk.store, desk.settings);
    editor.load();
    const QString connection = "Provider=SQLOLEDB.1;Password=Gizli Kelime;User ID=sa;"
                               "Initial Catalog=OTEL;Data Source=SRV";
    QString typed = editor.text(SettingsEditor::ProgramAyarlari);
    // The admin password is typed in plain text on the page, and saving must turn it into a hash.
    typed.replace("[Common]\n", "[Common]\nAdmin Sifre=Şifrem1\n");
    typed += "[Kimlik Veritabani]\nConnection String=" + connection +
             "\n[Vorsel Otel]\nConnectionStr=" + connection + "\n";
    editor.setText(SettingsEditor::ProgramAyarlari, typed);
    editor.save();

    const QByteArray bytes = bytesOf(desk.home + "Zenotra.Ini");
    QVERIFY(!bytes.contains("Gizli"));
    // Only the ASCII tail is searched, since the file would hold the first letter as a
    // Windows-1254 byte, not the UTF-8 bytes of a literal.
    QVERIFY(!bytes.contains("ifrem1"));
    const QString admin = desk.store.text("Common", "Admin Sifre", "");
    QVERIFY(SecretStore::isPasswordHash(admin));
    QVERIFY(SecretStore::passwordMatches(admin, "Şifrem1"));
    for (const auto& [section, key] : {std::pair("Kimlik Veritabani", "Connection String"),
                                       std::pair("Vorsel Otel", "ConnectionStr")}) {
        const QString stored = desk.store.text(section, key, "");
        QVERIFY(stored.contains("Password=" + SecretStore::protectedPrefix()));
        QCOMPARE(desk.secrets.revealConnectionString(stored), connection);
    }
}

void TestSettingsEditor::scannerList_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selected");
    // The default name may stand anywhere in the list, and its index becomes the selection.
    QTest::newRow("default listed second") << QStringList{"pixma:04A9", "test:0"} << 1;
    // Matching is exact, case included: neither a longer name nor one in another case is selected.
    QTest::newRow("only a similar name") << QStringList{"test:01", "TEST:0"} << -1;
    // An empty list raises a message but still replaces the earlier list.
    QTest::newRow("no scanner") << QStringList{} << -1;
}

void TestSettingsEditor::scannerList() {
    QFETCH(QStringList, names);
    QFETCH(int, selected);
    Desk desk; // [Common] "Default Scanner" is "test:0"
    SettingsEditor editor(desk.store, desk.settings);
    // An earlier list is set first, so the checks show that the new list replaces it instead of
    // adding to it.
    editor.setScanners({"eski:1"});
    QString error;
    try {
        editor.setScanners(names);
    } catch (const EException& e) {
        error = e.message();
    }
    QCOMPARE(error, names.isEmpty() ? QStringLiteral("Bağlı Tarayıcı Bulunamadı!") : QString());
    QCOMPARE(editor.scanners(), names);
    QCOMPARE(editor.selectedScanner(), selected);
    QCOMPARE(editor.chosenScanner(), selected < 0 ? QString() : names.at(selected));
}

QTEST_GUILESS_MAIN(TestSettingsEditor)
#include "tst_settingseditor.moc"
