/*
 * Tests SettingsStore, the reader and writer of the program's INI settings file, together with
 * LoadSettings and DataModule, which turn stored values into Settings and run the start-up steps.
 * Reading a missing key writes its default back, but a value the Windows-1254 code page cannot
 * hold is refused. Files saved as UTF-8 or UTF-16 are read and rewritten in Windows-1254, while a
 * file whose encoding cannot be told is reported and left untouched. Read failures reach the user
 * through FakeInteraction, with the same failure shown once, and writes swallow theirs.
 * DeferredDefaults gathers start-up defaults into one write, and updateFile writes only when its
 * change reports a difference.
 */
#include "FakeInteraction.h"
#include "FileBytes.h"

#include "settings/DataModule.h"
#include "settings/IniFile.h"
#include "settings/LoadSettings.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace zenotra;

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readSettingRules_data();
    void readSettingRules();
    void fileArgumentRule();
    void unwritableFolderShowsErrorAndUsesDefault();
    void writeSettingSwallowsErrors();
    void updateFileWritesOnceOrNotAtAll();
    void loadSettingsEdgeCases_data();
    void loadSettingsEdgeCases();
    void datedArchiveFolder();
    void startupSequenceOrderAndGuards();
    void secondStartWritesNothing();
    void startUpWritesTheSettingsFileOnce();
    void linkedSettingsFileIsWrittenPrivately_data();
    void linkedSettingsFileIsWrittenPrivately();
    void fileEncodings_data();
    void fileEncodings();
    void valueTheCodePageLacksIsRefused();
    void encodingThatCannotBeToldIsReported();
    void programFolderWithForeignLetters();
    void changedFileIsReadAgain();
    void sameFailureShownOnce();
    void readFromTwoThreadsWhileWritten();

private:
    QString home() const { return m_dir->path() + u'/'; }
    // Replaced in init before each test, so every test starts in a new, empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the messages and errors that the store and the start-up would show, for the tests
    // to count.
    FakeInteraction m_ui;
};

void TestSettingsStore::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // Cleared together with the folder, so messages from one test never count in the next.
    m_ui = FakeInteraction();
}

void TestSettingsStore::readSettingRules_data() {
    QTest::addColumn<QByteArray>("file");      // settings file before the read; empty: none
    QTest::addColumn<QString>("expected");     // value returned
    QTest::addColumn<QByteArray>("fileAfter"); // settings file after the read
    // With no file, the default is written back under a new section, with CRLF line ends.
    QTest::newRow("missing file is created")
        << QByteArray() << "." << QByteArray("[Common]\r\nTarih Ayiraci=.\r\n");
    // An empty value counts as present: it is returned and not replaced by the default.
    QTest::newRow("empty value is not absent") << QByteArray("[Common]\r\nTarih Ayiraci=\r\n") << ""
                                               << QByteArray("[Common]\r\nTarih Ayiraci=\r\n");
    // The placeholder is read as absent, so the default replaces it in the file.
    QTest::newRow("sentinel counts as absent")
        << QByteArray("[Common]\r\nTarih Ayiraci=xyz123\r\n") << "."
        << QByteArray("[Common]\r\nTarih Ayiraci=.\r\n");
    // Section and key match in any case and blanks around the value are dropped, so " / " gives
    // "/"; a found value leaves the file untouched, bare \n ends included.
    QTest::newRow("value returned unchanged") << QByteArray("[common]\ntarih ayiraci = / \n") << "/"
                                              << QByteArray("[common]\ntarih ayiraci = / \n");
}

void TestSettingsStore::readSettingRules() {
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QFETCH(QByteArray, fileAfter);
    SettingsStore store(home(), &m_ui);
    if (!file.isEmpty())
        writeBytes(store.settingsFile(), file);
    QCOMPARE(store.ReadSetting(QStringLiteral("Zenotra"), QStringLiteral("Common"),
                               QStringLiteral("Tarih Ayiraci"), QStringLiteral(".")),
             expected);
    // The file after the read shows whether a default was written back or the file was left alone.
    QCOMPARE(readBytes(store.settingsFile()), fileAfter);
    QVERIFY(m_ui.messages.isEmpty());
}

void TestSettingsStore::fileArgumentRule() {
    SettingsStore store(home(), &m_ui);
    // A bare name gets the program folder in front and .Ini after it.
    QCOMPARE(store.resolveFile(QStringLiteral("Zenotra")), home() + QStringLiteral("Zenotra.Ini"));
    const QString cfg = home() + QStringLiteral("Config/X.cfg");
    // An absolute path is used as given.
    QCOMPARE(store.resolveFile(cfg), cfg);
    // A relative path written with backslashes comes back with slashes and is not joined to the
    // program folder.
    QCOMPARE(store.resolveFile(QStringLiteral("Config\\X.cfg")), QStringLiteral("Config/X.cfg"));
}

void TestSettingsStore::unwritableFolderShowsErrorAndUsesDefault() {
    // The yok/ folder does not exist, so the default cannot be written: the default is still
    // returned, and one message is shown.
    SettingsStore store(home() + QStringLiteral("yok/"), &m_ui);
    QCOMPARE(store.text(QStringLiteral("Scanner"), QStringLiteral("Default Resolution"),
                        QStringLiteral("300")),
             QStringLiteral("300"));
    QCOMPARE(m_ui.messages.size(), 1);
}

void TestSettingsStore::writeSettingSwallowsErrors() {
    SettingsStore store(home() + QStringLiteral("yok/"), &m_ui);
    // write reports nothing and creates neither the folder nor the file.
    store.write(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"));
    QVERIFY(m_ui.messages.isEmpty());
    QVERIFY(!QFileInfo::exists(store.settingsFile()));

    SettingsStore good(home(), &m_ui);
    good.write(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"));
    QCOMPARE(readBytes(good.settingsFile()), QByteArray("[A]\r\nb=c\r\n"));
}

void TestSettingsStore::loadSettingsEdgeCases_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // Only 1 turns a flag on; the word true counts as off.
    QTest::newRow("flag true is off")
        << QByteArray("[Aktarim]\nAktar\xFDm Sirasinda Buyuk Harfe Cevir=true\n")
        << "buyukHarfeCevir" << QVariant(false);
    QTest::newRow("flag 1 is on") << QByteArray("[Aktarim]\nAktarimda WM_SetFocus Kullan=1\n")
                                  << "wmSetFocus" << QVariant(true);
    // A value that is not a number falls back to the default, 200 for this key.
    QTest::newRow("integer abc falls back")
        << QByteArray("[Aktarim]\nSendKeys den Sonra Bekleme Suresi=abc\n") << "sendKeysBekleme"
        << QVariant(200);
    QTest::newRow("min score abc falls back")
        << QByteArray("[OCR]\nKimlik Tipi Secimi \xDD\xE7in Min Skor %=abc\n") << "minScore"
        << QVariant(0.65);
    // Values outside the listed 0 to 3 fall back to 0.
    QTest::newRow("global key 5 is 0")
        << QByteArray("[Common]\nGlobal Key (Ins:0 CtrALtT:1 CtrW:2 CtrlS:3)=5\n") << "globalKey"
        << QVariant(0);
    QTest::newRow("global key 3 kept")
        << QByteArray("[Common]\nGlobal Key (Ins:0 CtrALtT:1 CtrW:2 CtrlS:3)=3\n") << "globalKey"
        << QVariant(3);
    QTest::newRow("empty separator")
        << QByteArray("[Common]\nTarih Ayiraci=\n") << "dateSeparator" << QVariant(QString());
    // Resolution 0 gives the limits as if it were 300, while the stored resolution stays 0.
    QTest::newRow("resolution 0: limits as 300") << QByteArray("[Scanner]\nDefault Resolution=0\n")
                                                 << "limits" << QVariant("20,100,100,160");
    QTest::newRow("resolution 0 held as 0")
        << QByteArray("[Scanner]\nDefault Resolution=0\n") << "resolution" << QVariant(0);
    // Word boxes count 0 as 150, not as the limits' 300.
    QTest::newRow("resolution 0 is the scan resolution")
        << QByteArray("[Scanner]\nDefault Resolution=0\n") << "scanResolution" << QVariant(0.0);
    QTest::newRow("resolution 200 is the scan resolution")
        << QByteArray("[Scanner]\nDefault Resolution=200\n") << "scanResolution" << QVariant(200.0);
    // The limits scale by 300 over the resolution: at 600 the defaults 20,100,100,160 halve to
    // 10,50,50,80.
    QTest::newRow("resolution 600 halves limits")
        << QByteArray("[Scanner]\nDefault Resolution=600\n") << "limits" << QVariant("10,50,50,80");
    // At 700 each limit is scaled by 300/700 and cut toward zero: -20 gives -8.57, kept as -8, and
    // 160 gives 68.57, kept as 68.
    QTest::newRow("resolution 700 truncates toward zero")
        << QByteArray(
               "[Scanner]\nDefault Resolution=700\n[Aktarim]\nNufus Cuzdani OnRef Alani YMIN=-20\n")
        << "limits" << QVariant("-8,42,42,68");
}

void TestSettingsStore::loadSettingsEdgeCases() {
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    SettingsStore store(home(), &m_ui);
    writeBytes(store.settingsFile(), file);
    DocumentWorkspace ws;
    // A fixed date keeps date-based folders the same on every run.
    const Settings s = LoadSettings(store, ws, QDate(2024, 3, 7));
    // Every checked field goes into one map, so a data row picks its field by name; the four
    // limits are joined into one string.
    const QMap<QString, QVariant> held{
        {"buyukHarfeCevir", s.buyukHarfeCevir},
        {"wmSetFocus", s.wmSetFocus},
        {"sendKeysBekleme", s.sendKeysBekleme},
        {"minScore", s.minScore},
        {"globalKey", s.globalKey},
        {"dateSeparator", s.dateSeparator},
        {"resolution", s.resolution},
        {"scanResolution", ws.scanResolution()},
        {"limits", QStringLiteral("%1,%2,%3,%4")
                       .arg(s.onRefYMin)
                       .arg(s.onRefYMax)
                       .arg(s.arkaRefYMin)
                       .arg(s.arkaRefYMax)},
    };
    QCOMPARE(held.value(field), expected);
    // An empty separator stays empty in the file: nothing is written back.
    if (field == QStringLiteral("dateSeparator"))
        QVERIFY(readBytes(store.settingsFile()).contains("Tarih Ayiraci=\r\n") ||
                readBytes(store.settingsFile()).contains("Tarih Ayiraci=\n"));
}

void TestSettingsStore::datedArchiveFolder() {
    SettingsStore store(home(), &m_ui);
    writeBytes(store.settingsFile(), "[Common]\nArchive\\YYYY\\MM\\DD\\ klasorunu kullan=1\n");
    DocumentWorkspace ws;
    ws.toggles().otoTani = false;
    const Settings s = LoadSettings(store, ws, QDate(2024, 3, 7));
    // Month and day have no leading zero: 7 March 2024 gives 2024/3/7.
    QCOMPARE(s.archiveFolder, home() + QStringLiteral("Archive/2024/3/7/"));
    // LoadSettings also creates the dated folder, temp and Config.
    QVERIFY(QFileInfo(s.archiveFolder).isDir());
    QVERIFY(QFileInfo(home() + QStringLiteral("temp")).isDir());
    QVERIFY(QFileInfo(home() + QStringLiteral("Config")).isDir());
    QCOMPARE(s.ocrImagePath, home() + QStringLiteral("temp/LastOCRImage"));
    QVERIFY(ws.toggles().otoTani); // the "Otomatik Tanı" toggle follows its setting
}

void TestSettingsStore::startupSequenceOrderAndGuards() {
    SettingsStore store(home(), &m_ui);
    DocumentWorkspace ws;
    // The clock is passed in, so dated folders made during start-up are predictable.
    DataModule dm(store, ws, m_ui, [] { return QDate(2024, 3, 7); });
    QStringList ran;
    // Each start-up step is swapped for a stub that records its name, so the order can be checked
    // without a database.
    dm.steps().buildConnection = [&] { ran << "connection"; };
    dm.steps().upgradeColumns = [&] { ran << "upgrade"; };
    dm.steps().loadEngine = [&] { ran << "engine"; };
    // A user error in this step stops the start-up: later steps do not run, DataModuleCreate
    // returns false, and the error is shown.
    dm.steps().buildCardTemplates = [&] { RaiseUserError(QStringLiteral("şablon hatası")); };
    dm.steps().openRecords = [&] { ran << "open"; };
    QVERIFY(!dm.DataModuleCreate());
    QCOMPARE(ran, QStringList({"connection", "upgrade", "engine"}));
    QCOMPARE(m_ui.errors, QStringList{QStringLiteral("şablon hatası")});
    // The upgrade ran once and is marked done.
    QCOMPARE(store.text("Reserved", "Veritabani Guncellemeleri Yapildi 2", "0"),
             QStringLiteral("1"));
    // Zone definition defaults were written before the failing step.
    const IniFile zones = store.readFile(dm.settings().barkodluKimlikTanimFile);
    QCOMPARE(zones.value("BELCIKA KIMLIK Alan Tanimlari", "SOYADAD SatirNo,Baslangic,Bitis"),
             QStringLiteral("3,1,40"));

    ran.clear();
    m_ui.errors.clear();
    // Clearing the step lets the second run go past it.
    dm.steps().buildCardTemplates = {};
    // Turns on the backup at start; its step then raises a user error that must neither stop the
    // start-up nor be shown.
    store.write("Yedekleme", "Acılısta Otomatik Yedekleme Aktif", "1");
    dm.steps().backup = [&] { RaiseUserError(QStringLiteral("yedek yok")); };
    // A failing open is followed by the alter step, and the start-up still succeeds.
    dm.steps().openRecords = [&] { throw std::runtime_error("no such column"); };
    dm.steps().alterAndReopen = [&] { ran << "alter"; };
    QVERIFY(dm.DataModuleCreate());
    // upgrade is missing from the second run because the first run marked it done.
    QCOMPARE(ran, QStringList({"connection", "engine", "alter"}));
    QVERIFY(m_ui.errors.isEmpty());
}

void TestSettingsStore::updateFileWritesOnceOrNotAtAll() {
    SettingsStore store(home(), &m_ui);
    const QString file = home() + QStringLiteral("Web.cfg");
    writeBytes(file, "[A]\r\nb=1\r\n");
    // Several changes in one go: one write with all of them.
    QVERIFY(store.updateFile(file, [](IniFile& ini) {
        ini.setValue(QStringLiteral("A"), QStringLiteral("c"), QStringLiteral("2"));
        ini.setValue(QStringLiteral("B"), QStringLiteral("d"), QStringLiteral("3"));
        return true;
    }));
    QCOMPARE(readBytes(file), QByteArray("[A]\r\nb=1\r\nc=2\r\n[B]\r\nd=3\r\n"));
    // Nothing changed: the file is not touched.
    const QDateTime stamp = QFileInfo(file).lastModified();
    // The change returns false since b is still 1: nothing is written, yet updateFile still
    // reports success.
    QVERIFY(store.updateFile(file, [](IniFile& ini) {
        return ini.value(QStringLiteral("A"), QStringLiteral("b")) != QStringLiteral("1");
    }));
    QCOMPARE(QFileInfo(file).lastModified(), stamp);

    // An unreadable file (a folder here) is reported once and left alone;
    // the change sees an empty document.
    const QString folder = home() + QStringLiteral("Klasor.cfg");
    QVERIFY(QDir().mkpath(folder));
    bool sawEmpty = false;
    // updateFile returns false when a folder stands at the file's path; the change is still
    // called, on an empty document, but nothing is written.
    QVERIFY(!store.updateFile(folder, [&sawEmpty](IniFile& ini) {
        sawEmpty = ini.sectionNames().isEmpty();
        ini.setValue(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("1"));
        return true;
    }));
    QVERIFY(sawEmpty);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(m_ui.messages.size(), 1);
}

void TestSettingsStore::secondStartWritesNothing() {
    SettingsStore store(home(), &m_ui);
    DocumentWorkspace ws;
    DataModule dm(store, ws, m_ui);
    QVERIFY(dm.DataModuleCreate());
    // After completeSettingsFile, every key of allSettingKeys is present in the file.
    dm.completeSettingsFile();
    const QByteArray first = readBytes(store.settingsFile());
    const QByteArray zones = readBytes(dm.settings().barkodluKimlikTanimFile);
    const QDateTime stamp = QFileInfo(store.settingsFile()).lastModified();
    // The two blanks inside the key name are kept exactly as written.
    QVERIFY(first.contains("SendKeys den  Once Gonder=^A{DEL}\r\n"));
    const IniFile written = store.readFile(store.settingsFile());
    for (const SettingKey& key : allSettingKeys())
        QVERIFY2(written.value(key.sectionName(), key.keyName()).has_value(), key.key);

    DocumentWorkspace ws2;
    DataModule again(store, ws2, m_ui);
    QVERIFY(again.DataModuleCreate());
    again.completeSettingsFile();
    // A second start over the complete file changes neither the settings file, the zone file nor
    // the modification time.
    QCOMPARE(readBytes(store.settingsFile()), first);
    QCOMPARE(readBytes(again.settings().barkodluKimlikTanimFile), zones);
    QCOMPARE(QFileInfo(store.settingsFile()).lastModified(), stamp);
}

// A first start finds every key missing; each used to rewrite (and flush) the
// whole file.
void TestSettingsStore::startUpWritesTheSettingsFileOnce() {
    // A hand-set value stays; a key holding the placeholder counts as missing.
    writeBytes(home() + "Zenotra.Ini",
               "[Sistem]\r\nEl Ayari=7\r\n"
               "[Yedekleme]\r\nAc\xFDl\xFDsta Otomatik Yedekleme Aktif=xyz123\r\n");
    SettingsStore store(home(), &m_ui);
    DocumentWorkspace ws;
    DataModule dm(store, ws, m_ui);
    bool upgraded = false;
    dm.steps().upgradeColumns = [&] { upgraded = true; };
    {
        // Default writes are held back while this object lives and are written together when it
        // goes out of scope.
        const SettingsStore::DeferredDefaults oneWrite(store);
        QVERIFY(dm.DataModuleCreate());
        dm.completeSettingsFile();
        QVERIFY(upgraded);
        // Until the end the gathered values are seen as if written, and only
        // they: the file is as it was.
        QCOMPARE(store.text("Reserved", "Veritabani Guncellemeleri Yapildi 2", "0"),
                 QStringLiteral("1"));
        // readFile already sees the gathered default, 0 in place of the placeholder, though
        // nothing is on disk yet.
        QVERIFY(store.readFile(store.settingsFile())
                    .value("Yedekleme", "Acılısta Otomatik Yedekleme Aktif") ==
                QStringLiteral("0"));
        // writeCount counts the writes of one file, and none has happened inside the scope.
        QCOMPARE(store.writeCount(store.settingsFile()), 0);
    }
    QCOMPARE(store.writeCount(store.settingsFile()), 1);
    IniFile written;
    QVERIFY(written.load(store.settingsFile()));
    for (const SettingKey& key : allSettingKeys())
        QVERIFY2(written.value(key.sectionName(), key.keyName()).has_value(), key.key);
    // The hand-set value survives the single write.
    QCOMPARE(written.value("Sistem", "El Ayari"), QStringLiteral("7"));
    QCOMPARE(written.value("Yedekleme", "Acılısta Otomatik Yedekleme Aktif"), QStringLiteral("0"));
    QCOMPARE(written.value("Reserved", "Veritabani Guncellemeleri Yapildi 2"), QStringLiteral("1"));
    QVERIFY(m_ui.messages.isEmpty());

    // Outside a start-up a missing key is written at once, as before.
    QCOMPARE(store.text("Yeni", "Anahtar", "5"), QStringLiteral("5"));
    // The start-up wrote once; this missing key adds a second write at once.
    QCOMPARE(store.writeCount(store.settingsFile()), 2);
    QVERIFY(written.load(store.settingsFile()));
    QCOMPARE(written.value("Yeni", "Anahtar"), QStringLiteral("5"));
}

void TestSettingsStore::linkedSettingsFileIsWrittenPrivately_data() {
    QTest::addColumn<QStringList>("links"); // the settings file first, each a link to the next
    QTest::addColumn<bool>("relative");
    QTest::newRow("absolute link") << QStringList{"Zenotra.Ini"} << false;
    QTest::newRow("relative link") << QStringList{"Zenotra.Ini"} << true;
    // Two links deep: program/Zenotra.Ini points to ara/Zenotra.Ini, which points to the target.
    QTest::newRow("link to a link") << QStringList{"Zenotra.Ini", "ara/Zenotra.Ini"} << false;
}

// The target of a linked settings file used to be replaced with the open mode
// it had.
void TestSettingsStore::linkedSettingsFileIsWrittenPrivately() {
#ifdef Q_OS_WIN
    QSKIP("symbolic links need rights Windows does not give every user");
#else
    QFETCH(QStringList, links);
    QFETCH(bool, relative);
    QVERIFY(QDir().mkpath(home() + "ortak"));
    QVERIFY(QDir().mkpath(home() + "program"));
    QVERIFY(QDir().mkpath(home() + "ara"));
    const QString target = home() + "ortak/Zenotra.Ini";
    writeBytes(target, "[A]\r\nb=1\r\n");
    // Group may write and others may read, so the test can see these rights taken away after the
    // write.
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::WriteGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(target, open));
    QString next = target;
    // Links are made from the last to the first, each one pointing at the link made before it,
    // ending at the target.
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        const QString link = home() + (i == 0 ? "program/" : "") + links.at(i);
        // A relative link is written relative to the folder that holds the link, which is how the
        // file system resolves it.
        const QString to = relative ? QFileInfo(link).dir().relativeFilePath(next) : next;
        QVERIFY(QFile::link(to, link));
        next = link;
    }
    const QString settings = home() + "program/Zenotra.Ini";

    SettingsStore store(home() + "program/", &m_ui);
    store.write("A", "c", "2");
    QCOMPARE(store.text("A", "d", "3"), QStringLiteral("3"));

    // The settings file stays a link; the writes go through to the target at its end.
    QVERIFY(QFileInfo(settings).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("[A]\r\nb=1\r\nc=2\r\nd=3\r\n"));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // After the write the target gives no rights to group or others, while the owner can still
    // write.
    QCOMPARE(int(QFile::permissions(target) & others), 0);
    QVERIFY(QFile::permissions(target) & QFileDevice::WriteOwner);
    QVERIFY(m_ui.messages.isEmpty());
#endif
}

void TestSettingsStore::fileEncodings_data() {
    QTest::addColumn<QByteArray>("file");      // as an editor saved it
    QTest::addColumn<QString>("expected");     // [Yedekleme] "Acılısta Otomatik Yedekleme Aktif"
    QTest::addColumn<QByteArray>("fileAfter"); // after an absent key was written back
    // In every row the written-back default is added after the file's contents.
    const QByteArray tail("[Common]\r\nTarih Ayiraci=.\r\n");
    QTest::newRow("UTF-8 with mark, first section")
        << QByteArray("\xEF\xBB\xBF[Yedekleme]\r\nAc\xC4\xB1l\xC4\xB1sta Otomatik Yedekleme "
                      "Aktif=1\r\n")
        << "1" << QByteArray("[Yedekleme]\r\nAc\xFDl\xFDsta Otomatik Yedekleme Aktif=1\r\n") + tail;
    QTest::newRow("UTF-8 without mark, comments kept")
        << QByteArray("; \xC3\x87"
                      "al\xC4\xB1\xC5\x9Fma ayarlar\xC4\xB1\r\n[yedekleme]\r\n"
                      "ac\xC4\xB1l\xC4\xB1sta otomatik yedekleme aktif = 1\r\n")
        << "1"
        << QByteArray("; \xC7"
                      "al\xFD\xFEma ayarlar\xFD\r\n[yedekleme]\r\n"
                      "ac\xFDl\xFDsta otomatik yedekleme aktif = 1\r\n") +
               tail;
    QTest::newRow("Windows-1254 as before")
        << QByteArray("[Yedekleme]\r\nAc\xFDl\xFDsta Otomatik Yedekleme Aktif=1\r\n") << "1"
        << QByteArray("[Yedekleme]\r\nAc\xFDl\xFDsta Otomatik Yedekleme Aktif=1\r\n") + tail;
    // Notepad's "Unicode" and "Unicode big endian".
    const QString utf16Text =
        QStringLiteral("[Yedekleme]\r\nAcılısta Otomatik Yedekleme Aktif=1\r\n");
    // Each character is split into its low and high byte, low first for little endian and high
    // first for big endian, after the matching mark.
    QByteArray little("\xFF\xFE");
    QByteArray big("\xFE\xFF");
    for (const QChar c : utf16Text) {
        little += char(c.unicode() & 0xFF);
        little += char(c.unicode() >> 8);
        big += char(c.unicode() >> 8);
        big += char(c.unicode() & 0xFF);
    }
    QTest::newRow("UTF-16 little endian with mark")
        << little << "1"
        << QByteArray("[Yedekleme]\r\nAc\xFDl\xFDsta Otomatik Yedekleme Aktif=1\r\n") + tail;
    QTest::newRow("UTF-16 big endian with mark")
        << big << "1"
        << QByteArray("[Yedekleme]\r\nAc\xFDl\xFDsta Otomatik Yedekleme Aktif=1\r\n") + tail;
    // Acilista with a plain i is not the key asked for, so 0 is returned and written as a new key
    // next to it.
    QTest::newRow("ASCII with mark")
        << QByteArray("\xEF\xBB\xBF[Yedekleme]\r\nAcilista Otomatik Yedekleme Aktif=1\r\n") << "0"
        << QByteArray("[Yedekleme]\r\nAcilista Otomatik Yedekleme Aktif=1\r\n"
                      "Ac\xFDl\xFDsta Otomatik Yedekleme Aktif=0\r\n") +
               tail;
}

void TestSettingsStore::fileEncodings() {
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QFETCH(QByteArray, fileAfter);
    SettingsStore store(home(), &m_ui);
    writeBytes(store.settingsFile(), file);
    QCOMPARE(store.text(Keys::BackupAtStart.sectionName(), Keys::BackupAtStart.keyName(), "0"),
             expected);
    // Reading an absent key forces a write, and in every row the file then comes out in
    // Windows-1254 with CRLF ends, no mark, and comments kept.
    store.text(QStringLiteral("Common"), QStringLiteral("Tarih Ayiraci"), QStringLiteral("."));
    QCOMPARE(readBytes(store.settingsFile()), fileAfter);
    QVERIFY(m_ui.messages.isEmpty());
}

void TestSettingsStore::valueTheCodePageLacksIsRefused() {
    SettingsStore store(home(), &m_ui);
    const QByteArray before("[Common]\r\nTarih Ayiraci=.\r\n");
    writeBytes(store.settingsFile(), before);
    // The default holds letters Windows-1254 cannot encode: it is returned but not written, and
    // one message names the code page and the text.
    const QString path = QStringLiteral("/srv/Склад/Archive/");
    QCOMPARE(store.text(QStringLiteral("Common"), QStringLiteral("ArchivePath"), path), path);
    QCOMPARE(readBytes(store.settingsFile()), before);
    QCOMPARE(m_ui.messages.size(), 1);
    QVERIFY2(m_ui.messages.first().contains(QStringLiteral("Windows-1254")) &&
                 m_ui.messages.first().contains(QStringLiteral("Склад")),
             qPrintable(m_ui.messages.first()));
    // WriteSetting refuses as well, silently.
    store.write(QStringLiteral("Common"), QStringLiteral("Default Scanner"), QStringLiteral("Ω"));
    QCOMPARE(readBytes(store.settingsFile()), before);
}

void TestSettingsStore::encodingThatCannotBeToldIsReported() {
    // UTF-16 whose mark was lost: read as Windows-1254 its keys would seem
    // missing, and defaults (an empty database elsewhere) written over it.
    SettingsStore store(home(), &m_ui);
    // The explicit size of 22 (eleven characters, two bytes each) keeps the zero bytes, which
    // would otherwise end the literal at the first one.
    const QByteArray file("[\0C\0o\0m\0m\0o\0n\0]\0\r\0\n\0", 22);
    writeBytes(store.settingsFile(), file);
    QCOMPARE(store.text(QStringLiteral("Common"), QStringLiteral("Tarih Ayiraci"), "."),
             QStringLiteral("."));
    // The file is not rewritten, so the settings it holds are not replaced by defaults.
    QCOMPARE(readBytes(store.settingsFile()), file);
    QCOMPARE(m_ui.messages.size(), 1);
    QVERIFY2(m_ui.messages.first().contains(QStringLiteral("kodlaması anlaşılamıyor")),
             qPrintable(m_ui.messages.first()));
    IniFile ini;
    QString why;
    // IniFile::load refuses the file too and gives a reason.
    QVERIFY(!ini.load(store.settingsFile(), &why));
    QVERIFY(!why.isEmpty());
}

void TestSettingsStore::programFolderWithForeignLetters() {
    const QString folder = home() + QStringLiteral("Склад/");
    QVERIFY(QDir().mkpath(folder));
    SettingsStore store(folder, &m_ui);
    DocumentWorkspace ws;
    DataModule dm(store, ws, m_ui);
    QVERIFY(dm.DataModuleCreate());
    dm.completeSettingsFile();
    QVERIFY2(m_ui.messages.isEmpty(), qPrintable(m_ui.messages.join('\n')));
    const QByteArray bytes = readBytes(store.settingsFile());
    // No ? appears in the file, and stored paths are relative to the program folder, so the
    // folder's letters never pass through the code page.
    QVERIFY(!bytes.contains('?'));
    QVERIFY(bytes.contains("ArchivePath=Archive/\r\n"));
    QVERIFY(
        bytes.contains("Connection String=Driver=QSQLITE;Data Source=db/MIRAVKIMLIK.sqlite\r\n"));
    // The relative archive path is joined to the program folder when loaded, and the folder is
    // created.
    QCOMPARE(dm.settings().archiveFolder, folder + QStringLiteral("Archive/"));
    QVERIFY(QFileInfo(folder + QStringLiteral("Archive")).isDir());
}

void TestSettingsStore::changedFileIsReadAgain() {
    SettingsStore store(home(), &m_ui);
    writeBytes(store.settingsFile(), "[Common]\r\nTarih Ayiraci=.\r\n");
    QCOMPARE(store.text("Common", "Tarih Ayiraci", "-"), QStringLiteral("."));
    // Same size, same moment: the content decides.
    writeBytes(store.settingsFile(), "[Common]\r\nTarih Ayiraci=/\r\n");
    QCOMPARE(store.text("Common", "Tarih Ayiraci", "-"), QStringLiteral("/"));
    // Removing and recreating the file must be noticed as well.
    QFile::remove(store.settingsFile());
    writeBytes(store.settingsFile(), "[Common]\r\nTarih Ayiraci=:\r\n");
    QCOMPARE(store.text("Common", "Tarih Ayiraci", "-"), QStringLiteral(":"));
}

void TestSettingsStore::sameFailureShownOnce() {
    SettingsStore store(home(), &m_ui);
    // A folder at the file's path makes every read fail the same way.
    QVERIFY(QDir().mkpath(store.settingsFile())); // a "file" that is a folder
    for (int i = 0; i < 5; ++i)
        QCOMPARE(store.text("Common", "Tarih Ayiraci", "."), QStringLiteral("."));
    // Five failing reads give only one message.
    QCOMPARE(m_ui.messages.size(), 1);
    QVERIFY2(m_ui.messages.first().contains(store.settingsFile()),
             qPrintable(m_ui.messages.first()));
}

// A read on its worker reads settings while the window reads and writes them.
void TestSettingsStore::readFromTwoThreadsWhileWritten() {
    // text and write can both be called on a const store, so the same object serves every thread.
    const SettingsStore store(home(), &m_ui);
    store.write("Common", "Tarih Ayiraci", ".");
    std::atomic<int> wrong{0};
    auto reader = [&] {
        for (int i = 0; i < 10000; ++i) {
            const QString v = store.text("Common", "Tarih Ayiraci", "?");
            // Each read must see one of the two values ever written; a default or any other value
            // counts as wrong.
            if (v != QStringLiteral(".") && v != QStringLiteral("/"))
                ++wrong;
        }
    };
    std::unique_ptr<QThread> a(QThread::create(reader));
    std::unique_ptr<QThread> b(QThread::create(reader));
    a->start();
    b->start();
    // The main thread switches the value back and forth while both readers run.
    for (int i = 0; i < 2000; ++i)
        store.write("Common", "Tarih Ayiraci", i % 2 ? QStringLiteral("/") : QStringLiteral("."));
    // A one-minute limit per reader keeps a hang from stopping the whole run.
    QVERIFY(a->wait(60000));
    QVERIFY(b->wait(60000));
    QCOMPARE(wrong.load(), 0);
    QVERIFY(m_ui.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
