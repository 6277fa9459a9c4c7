/*
 * Runs ReadingDriver and the document-type helpers against a throw-away program folder, a scripted
 * FakeInteraction and FakeReadingServices, which log each step they are asked to do as a string in
 * calls. Most tests set the fakes' inputs (page text, words, scores, failures, hooks such as
 * onStep and onSave), call ReadDocument or ReRead, and then check the logged call order, the
 * status line, the panel boxes and which archive files were removed. Desk builds the whole graph
 * once per test: settings are loaded from files copied from a once-prepared folder, and both
 * clocks are fixed, so every duration and date shown is predictable. The last tests drive
 * ReadRunner from another thread to check that reads and transfers take turns.
 */
#include "FakeInteraction.h"
#include "FakeReadingServices.h"

#include "reading/CustomDocumentReader.h"
#include "reading/DocumentTypeDetection.h"
#include "reading/ReadRunner.h"
#include "reading/ReadSnapshot.h"
#include "reading/ReadingDriver.h"
#include "settings/DataModule.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "settings/Windows1254.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace zenotra;

using namespace DocumentTypeDetection;

namespace {

// Builds an OCR word from its text and its box corners, left/top and right/bottom.
SWord word(const QString& text, int x1, int y1, int x2, int y2) {
    return SWord{text, x1, y1, x2, y2};
}

// A program folder with its settings loaded, a workspace, a scripted clerk and
// recorded services.
struct Desk {
    // Members are built in declaration order: store needs dir's path, dm needs store, ws and ui,
    // and snapshot and driver need the objects above them, so reordering these lines breaks
    // construction.
    QTemporaryDir dir;
    FakeInteraction ui;
    SettingsStore store{dir.path() + u'/', &ui};
    DocumentWorkspace ws;
    // A fixed date for the data module, so the dates written into the panel do not depend on when
    // the test runs.
    DataModule dm{store, ws, ui, [] { return QDate(2026, 12, 16); }};
    FakeReadingServices services{ws};
    // Reads the workspace and settings of dm, so it must come after dm.
    ReadSnapshot snapshot{ws, dm.settings()};
    // The driver's clock never moves, so every read here reports a duration of 00:00:00 unless a
    // test builds its own driver with a moving clock.
    ReadingDriver driver{ws,    services,
                         store, snapshot,
                         ui,    [] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0, 4)); }};
    QString imagePath;

    // Copies a prepared settings folder, loads it, and makes a one-byte file at belge.jpg so the
    // read path exists.
    Desk() {
        // A first start writes every default with a flush each; copy one made once.
        static QTemporaryDir prepared;
        // A static local is initialised once per process, so the slow first start runs for the
        // first Desk only and every later Desk reuses its files.
        static const bool ready = [] {
            FakeInteraction ui;
            SettingsStore store(prepared.path() + u'/', &ui);
            DocumentWorkspace ws;
            return DataModule(store, ws, ui).DataModuleCreate();
        }();
        // If preparing the defaults failed, every Desk built later in the process fails at this
        // same check.
        QVERIFY(ready);
        // QFile::copy does not create folders, so Config must exist before the definition file is
        // copied into it.
        QDir().mkpath(dir.filePath("Config"));
        for (const char* file : {"Zenotra.Ini", "Config/BarkodluKimlikTanim.cfg"})
            QFile::copy(prepared.filePath(file), dir.filePath(file));
        // Runs on the copied files, so this Desk's settings match the prepared defaults without
        // rewriting each one.
        dm.DataModuleCreate();
        // Only the file's existence matters here; its content is a single byte and is not a real
        // image.
        imagePath = dir.filePath("belge.jpg");
        QFile f(imagePath);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    // Replaces the document layout definitions with the given text, encoded in Windows-1254 as the
    // settings code reads it.
    void setLayouts(const QString& text) {
        QFile f(dm.settings().kimlikTanimFile);
        f.open(QIODevice::WriteOnly);
        f.write(Windows1254::encode(text));
    }
};

} // namespace

class TestReadingDriver : public QObject {
    Q_OBJECT
private slots:
    void dispatch_data();
    void dispatch();
    void logsTheReaderThatDecided_data();
    void logsTheReaderThatDecided();
    void builtInZoneReader_data();
    void builtInZoneReader();
    void closingStatusAndDates();
    void durationCoversTheWholeRead();
    void readStartsANewRecordUnlessItIsTheMissingBack_data();
    void readStartsANewRecordUnlessItIsTheMissingBack();
    void reReadUpdatesTheRecordItReads_data();
    void reReadUpdatesTheRecordItReads();
    void reReadOfARecordWithoutImagesSaysWhy();
    void closingStatusSaysWhatTheReadFound_data();
    void closingStatusSaysWhatTheReadFound();
    void saveOnlyOnBackPage();
    void automaticTransferOnReadNotOnReRead();
    void readsAndTransfersTakeTurns();
    void togglesFlippedDuringAReadLeaveIt();
    void errorEndsReadWithoutWordsOrSave();
    void unsavedReadLeavesNoArchiveFile_data();
    void unsavedReadLeavesNoArchiveFile();
    void reReadRemovesOnlyTheUnsavedSide();
    void cancelledOpenDialogChangesNothing();
    void secondReadDuringReadIsRefused();
    void reReadNeedsFrontImage();
    void referenceDetection();
    void cardDecision_data();
    void cardDecision();
    void chooserNamesTheSide();
    void customDocumentAreasShiftedByReference();
    void customDocumentWithoutType();
};

// Each row sets what the page shows and what the clerk would choose, then names the readers the
// driver must call and the score percentage expected on the closing status.
void TestReadingDriver::dispatch_data() {
    QTest::addColumn<QString>("plainText");
    QTest::addColumn<bool>("passport");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<double>("frontScore");
    QTest::addColumn<QVariant>("chosen"); // invalid: cancel
    QTest::addColumn<QStringList>("readers");
    QTest::addColumn<bool>("chooserShown");
    QTest::addColumn<QString>("score"); // in the closing status

    // The passport zone reader is called first on every read, so every expected list starts with
    // it.
    const QString pass = "ReadPassportZone";
    // A passport zone is used even with automatic detection off, and no chooser is shown.
    QTest::newRow("passport, automatic off")
        << "P<TUR" << true << false << 0.0 << QVariant() << QStringList{pass} << false << "0";
    // The page text matches a reference entry in the definitions, so that definition's reader runs
    // without a chooser whatever the toggle says.
    QTest::newRow("German card, automatic on")
        << "IDD<<MUSTER" << false << true << 0.0 << QVariant()
        << QStringList{pass, "ReadZoneByDefinition ALMAN KIMLIK"} << false << "0";
    QTest::newRow("German card, automatic off")
        << "IDD<<MUSTER" << false << false << 0.0 << QVariant()
        << QStringList{pass, "ReadZoneByDefinition ALMAN KIMLIK"} << false << "0";
    // With automatic detection on, a front score of 0.9 is above the 0.65 minimum and is shown as
    // 90.
    QTest::newRow("card front detected") << "KART" << false << true << 0.9 << QVariant()
                                         << QStringList{pass, "ReadCardFront"} << false << "90";
    // With automatic detection off the clerk chooses even a clear card; the score stays 0 because
    // the card detection did not run.
    QTest::newRow("card with automatic off asks")
        << "KART" << false << false << 0.9 << QVariant(frontCardType())
        << QStringList{pass, "ReadCardFront"} << true << "0";
    // The score must exceed the minimum: 0.65 equals it, so the chooser is shown.
    QTest::newRow("score at minimum asks")
        << "KART" << false << true << 0.65 << QVariant(backCardType())
        << QStringList{pass, "ReadCardBack"} << true << "65";
    // An empty score makes the status check impossible; this row returns early in dispatch before
    // that check.
    QTest::newRow("chooser cancelled: no reader, no record")
        << "KART" << false << true << 0.0 << QVariant() << QStringList{pass} << true << "";
    // Choosing passport runs the passport zone reader a second time as the chosen reader.
    QTest::newRow("passport chosen") << "yazı" << false << true << 0.0 << QVariant(passportType())
                                     << QStringList{pass, pass} << true << "0";
    // A chosen type names its reader directly, here the chip card front reader.
    QTest::newRow("chip card front chosen")
        << "yazı" << false << false << 0.0 << QVariant(chipCardFrontType())
        << QStringList{pass, "ReadChipCardFront"} << true << "0";
}

// The chooser counts as shown when the fake was offered any items.
void TestReadingDriver::dispatch() {
    QFETCH(QString, plainText);
    QFETCH(bool, passport);
    QFETCH(bool, automatic);
    QFETCH(double, frontScore);
    QFETCH(QVariant, chosen);
    QFETCH(QStringList, readers);
    QFETCH(bool, chooserShown);
    QFETCH(QString, score);
    Desk desk;
    desk.ws.toggles().otoTani = automatic;
    desk.services.page.plainText = plainText;
    desk.services.passportZone = passport;
    desk.services.frontScore = frontScore;
    // An invalid variant scripts the clerk cancelling the chooser; otherwise the chooser gets the
    // type name.
    desk.ui.itemToChoose =
        chosen.isValid() ? std::optional<QString>(chosen.toString()) : std::nullopt;
    // A read only fails here when the chooser was shown and cancelled.
    const bool cancelled = chooserShown && !chosen.isValid();
    QCOMPARE(desk.driver.ReadDocument(desk.imagePath), !cancelled);
    QCOMPARE(!desk.ui.offeredItems.isEmpty(), chooserShown);
    // The regular expression keeps only the reader calls, so loading, recognition and saving steps
    // do not affect the comparison.
    QCOMPARE(desk.services.calls.filter(QRegularExpression("^Read(Card|Zone|Pass|Chip)")), readers);
    if (cancelled) {
        // The clerk said it is nothing to keep: no record, no archive file.
        QVERIFY(!desk.services.calls.contains("SaveRecord"));
        // The archive copy made before the chooser is removed again.
        QCOMPARE(desk.services.calls.filter("removeArchiveFile"),
                 QStringList{"removeArchiveFile /arsiv/kimlik1.jpg"});
        QCOMPARE(desk.ws.status(), ReadingDriver::chooserCancelledText());
        QVERIFY(desk.ws.image(ImageHolder::On).isNull());
        return;
    }
    // Every other read ends with a save, whatever the reader did.
    QCOMPARE(desk.services.calls.last(), QStringLiteral("SaveRecord"));
    // The score is a percentage of the card score, followed by the fixed minimum of 65.
    QVERIFY2(desk.ws.status().endsWith("Score : " + score + " Min : 65"),
             qPrintable(desk.ws.status()));
}

// Each row names the reason the driver must print next to the reader it chose: the zone, reference
// words, the card score or the clerk's choice.
void TestReadingDriver::logsTheReaderThatDecided_data() {
    QTest::addColumn<QString>("plainText");
    QTest::addColumn<bool>("passport");
    QTest::addColumn<double>("frontScore");
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<QString>("decision");
    QTest::newRow("zone") << "P<TUR" << true << 0.0 << QVariant() << "ReadPassportZone (its zone)";
    QTest::newRow("reference words")
        << "IDD<<MUSTER" << false << 0.0 << QVariant() << "ReadZoneByDefinition (reference words)";
    QTest::newRow("card score") << "KART" << false << 0.9 << QVariant()
                                << "ReadCardFront (card score 0.9)";
    QTest::newRow("clerk's choice") << "KART" << false << 0.65 << QVariant(backCardType())
                                    << "ReadCardBack (the clerk's choice)";
}

// Automatic detection is on in every row, so the chooser only appears when no other rule decides.
void TestReadingDriver::logsTheReaderThatDecided() {
    QFETCH(QString, plainText);
    QFETCH(bool, passport);
    QFETCH(double, frontScore);
    QFETCH(QVariant, chosen);
    QFETCH(QString, decision);
    Desk desk;
    desk.ws.toggles().otoTani = true;
    desk.services.page.plainText = plainText;
    desk.services.passportZone = passport;
    desk.services.frontScore = frontScore;
    if (chosen.isValid())
        desk.ui.itemToChoose = chosen.toString();
    // ignoreMessage also fails the test if this debug line is never printed, so it asserts the log
    // line.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("decided by " + decision));
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
}

// Rows check the order in which the built-in zone reader is tried: after the passport zone reader
// and the user's definitions, and before the card detection.
void TestReadingDriver::builtInZoneReader_data() {
    QTest::addColumn<QStringList>("zone");
    QTest::addColumn<bool>("icaoZone");
    QTest::addColumn<QStringList>("readers");
    const QString pass = "ReadPassportZone";
    const QString icao = "ReadIcaoZone";
    // "P<" inside the names would name the definitions' passport type.
    const QStringList visa{"V<UTOPHILIP<<ANNA<<<<<<<<<<<<<<<<<<<<<<<<<<<",
                           "L8988901C4XXX4009078F96121096ZE184226B<<<<<<"};
    // A visa is not taken as a passport, so the built-in zone reader reads it.
    QTest::newRow("visa is no passport") << visa << true << QStringList{pass, icao};
    // The user's definitions come first.
    QTest::newRow("German card by its definition")
        << QStringList{"IDD<<MUSTERMANN<<ERIKA<<<<<<<<<<<<<<",
                       "T220001293D<<6408125F2010315<<<<<<<4"}
        << true << QStringList{pass, "ReadZoneByDefinition ALMAN KIMLIK"};
    // With no zone, the built-in reader is tried and then the card detection at 0.9 picks the
    // front reader.
    QTest::newRow("no zone: the card detection")
        << QStringList{"NÜFUS"} << false << QStringList{pass, icao, "ReadCardFront"};
    // The chip card's front by its labels; the old card's captions are no labels of it.
    QTest::newRow("chip card front")
        << QStringList{"Soyadı / Surname", "Adı / Given Name(s)", "Seri No / Document No"} << false
        << QStringList{pass, icao, "ReadChipCardFront"};
    // The old paper card's captions alone leave the choice to the card score.
    QTest::newRow("old card captions")
        << QStringList{"T.C. Kimlik No", "Soyadı", "Adı", "Doğum Tarihi"} << false
        << QStringList{pass, icao, "ReadCardFront"};
}

// Words are stacked 30 pixels apart starting at y 400, one per line, and the whole text is the
// lines joined by newlines.
void TestReadingDriver::builtInZoneReader() {
    QFETCH(QStringList, zone);
    QFETCH(bool, icaoZone);
    QFETCH(QStringList, readers);
    Desk desk;
    desk.ws.toggles().otoTani = true;
    desk.services.page.plainText = zone.join(u'\n');
    for (qsizetype i = 0; i < zone.size(); ++i)
        desk.services.page.SWords << word(zone.at(i), 20, 400 + 30 * int(i), 600,
                                          420 + 30 * int(i));
    // Makes the fake report a zone for the built-in zone reader.
    desk.services.icaoZone = icaoZone;
    desk.services.frontScore = 0.9;
    // The built-in reader's note about a failing check digit should reach the status line only
    // when that reader decided.
    desk.services.readNote = "Kontrol hanesi tutmuyor: Doğum Tarihi";
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
    QCOMPARE(desk.services.calls.filter(QRegularExpression("^Read(Card|Zone|Pass|Icao|Chip)")),
             readers);
    // A failing check digit is named on the closing status line.
    QCOMPARE(desk.ws.status().endsWith("  Kontrol hanesi tutmuyor: Doğum Tarihi"),
             readers.last() == QStringLiteral("ReadIcaoZone"));
}

// A card read with default settings, checking the exact closing status, the entry and exit dates,
// and the first eight steps in order.
void TestReadingDriver::closingStatusAndDates() {
    Desk desk;
    desk.services.page.SWords = {word("NÜFUS", 10, 30, 60, 40)};
    // 0.5 + 1 = 1.5, shown as 150 on the status line.
    desk.services.frontScore = 0.5; // + 1 for the marking word in its band
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
    // The duration is zero because Desk's clock does not move.
    QCOMPARE(desk.ws.status(),
             QStringLiteral("Okuma tamamlandı.  Süre : 00:00:00   Score : 150 Min : 65"));
    // The entry date is the fixed day and the exit date is the day after it.
    QCOMPARE(desk.ws.panel().text("EDIT_CITARIHI"), QStringLiteral("16.12.2026"));
    QCOMPARE(desk.ws.panel().text("EDIT_COUTTARIHI"), QStringLiteral("17.12.2026"));
    // The recognised words are cleared once the read is done.
    QVERIFY(desk.ws.recognition().SWords.isEmpty());
    QCOMPARE(desk.ws.currentArchiveFile(), QStringLiteral("/arsiv/kimlik1.jpg"));
    // The front image is loaded, copied, prepared and recognised, both views are turned, and the
    // archive copy is saved before the first reader runs.
    QCOMPARE(desk.services.calls.mid(0, 8),
             QStringList({"LoadImageFile belge.jpg", "CopyViewImage 0>2", "PrepareOcrImage",
                          "RecognizeImage", "RotateView 0 0", "RotateView 1 0", "SaveArchiveJpeg",
                          "ReadPassportZone"}));
}

// A clock moved by each step checks which steps the shown duration includes.
void TestReadingDriver::durationCoversTheWholeRead() {
    Desk desk;
    QDateTime now(QDate(2026, 12, 16), QTime(10, 0, 0));
    // A separate driver, because Desk's driver has a clock that never moves.
    ReadingDriver driver(desk.ws, desk.services, desk.store, desk.snapshot, desk.ui,
                         [&now] { return now; });
    // Seconds each step takes: the load, the recognition, the reader; the save
    // comes after the fields are filled.
    const QHash<QString, int> seconds{{"LoadImageFile belge.jpg", 2},
                                      {"RecognizeImage", 5},
                                      {"ReadPassportZone", 4},
                                      {"SaveRecord", 30}};
    // Steps not in the table add 0 seconds, since QHash::value returns 0 for a missing key.
    desk.services.onStep = [&](const QString& step) { now = now.addSecs(seconds.value(step)); };
    desk.services.passportZone = true;
    QVERIFY(driver.ReadDocument(desk.imagePath));
    // 2 + 5 + 4 = 11 seconds; the 30 seconds of the save are not counted because the status is
    // written before it.
    QVERIFY2(desk.ws.status().startsWith("Okuma tamamlandı.  Süre : 00:00:11 "),
             qPrintable(desk.ws.status()));
    // Each page of a re-read is timed from its own load.
    desk.ws.panel().setText("EDIT_ONYUZ", desk.imagePath);
    // A re-read of the front page reloads, recognises and reads again, so it also takes 11
    // seconds.
    QVERIFY(driver.ReRead());
    QVERIFY2(desk.ws.status().contains("  Süre : 00:00:11 "), qPrintable(desk.ws.status()));
}

// Rows describe the record left in the panel and the page left open; joins means the read fills
// the same record, which the test sees as no ClearPanel call.
void TestReadingDriver::readStartsANewRecordUnlessItIsTheMissingBack_data() {
    QTest::addColumn<QString>("type");    // of the record in the panel
    QTest::addColumn<QString>("id");      // its number; empty: not saved
    QTest::addColumn<QString>("backBox"); // a box only a read back fills; empty: none
    QTest::addColumn<bool>("backPage");   // the page the clerk left open
    QTest::addColumn<bool>("joins");
    const QString paper = "NÜFUS CUZDANI";
    const QString chip = "KİMLİK KARTI (T.C.)";
    // A saved passport is complete, so a new read starts a new record whichever page is open.
    QTest::newRow("saved passport, back page open") << "PASAPORT"
                                                    << "5"
                                                    << "" << true << false;
    QTest::newRow("saved passport, front page open") << "PASAPORT"
                                                     << "5"
                                                     << "" << false << false;
    // A saved paper card with no back yet is joined by the next read, on either page.
    QTest::newRow("paper card awaiting its back") << paper << "5"
                                                  << "" << true << true;
    QTest::newRow("paper card awaiting its back, front page") << paper << "5"
                                                              << "" << false << true;
    // A back image or a registry box means the card's back is already read, so a new record
    // starts.
    QTest::newRow("paper card with its back image") << paper << "5"
                                                    << "EDIT_ARKAYUZ" << true << false;
    QTest::newRow("paper card with its registry") << paper << "5"
                                                  << "EDIT_NKO_IL" << true << false;
    // Chip card readers join the sides of one card themselves, so the read never clears the panel.
    QTest::newRow("chip card awaiting its back") << chip << "5"
                                                 << "" << true << true;
    // Its readers join the sides of one card themselves, in either order.
    QTest::newRow("chip card with its zone") << chip << "5"
                                             << "EDIT_PASS_LINE1" << true << true;
    // A record saved only as images is joined by the next read.
    QTest::newRow("images kept for later reading") << "Sadece Kaydet !"
                                                   << "5"
                                                   << "" << true << true;
    // EHLIYET- has a back side in the definitions below, so it awaits it; VIZE- has only a front.
    QTest::newRow("defined two-sided type") << "EHLIYET-"
                                            << "5"
                                            << "" << true << true;
    QTest::newRow("defined front-only type") << "VIZE-"
                                             << "5"
                                             << "" << true << false;
    // A panel that is no stored record is left to the page placement.
    QTest::newRow("unsaved panel") << "PASAPORT"
                                   << ""
                                   << "" << true << true;
}

// The type and number are put in the panel as a stored record would have them; EDIT_ADI holds a
// previous value a clearing would erase.
void TestReadingDriver::readStartsANewRecordUnlessItIsTheMissingBack() {
    QFETCH(QString, type);
    QFETCH(QString, id);
    QFETCH(QString, backBox);
    QFETCH(bool, backPage);
    QFETCH(bool, joins);
    Desk desk;
    // Defines EHLIYET with front and back sides and VIZE with a front only.
    desk.setLayouts("[EHLIYET-Ön Yüz]\nEDIT_ADI=1,2,3,4\n[EHLIYET-Arka Yüz]\nEDIT_ADRES=1,2,3,4\n"
                    "[VIZE-Ön Yüz]\nEDIT_ADI=1,2,3,4\n");
    desk.services.passportZone = true;
    FieldPanel& panel = desk.ws.panel();
    panel.setText("EDIT_BELGETIPI", type);
    panel.setText("EDIT_KIMLIKID", id);
    panel.setText("EDIT_ADI", "ÖNCEKİ");
    // A back-only box with any text marks the back as already read.
    if (!backBox.isEmpty())
        panel.setText(backBox, "x");
    // The page the clerk left open; rows check that for some types it does not change the outcome.
    desk.ws.setActivePage(backPage ? SidePage::Back : SidePage::Front);
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
    // indexOf gives -1 when the panel was never cleared, which means the read joined the record.
    const qsizetype cleared = desk.services.calls.indexOf("ClearPanel");
    QCOMPARE(cleared < 0, joins);
    // A new record must be cleared before the page is prepared for OCR, or the old record's values
    // would mix with the new ones.
    if (!joins)
        QVERIFY(cleared < desk.services.calls.indexOf("PrepareOcrImage"));
}

// Rows script an edit after the read and the clerk's answer to the re-read question; asks says
// whether the question is put, reads whether the re-read goes ahead.
void TestReadingDriver::reReadUpdatesTheRecordItReads_data() {
    QTest::addColumn<QString>("edited"); // a box changed after the read; empty: none
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("reads");
    // With no edit, nothing can be lost, so the re-read runs without asking.
    QTest::newRow("as read") << "" << QList<bool>{} << false << true;
    QTest::newRow("edited, the clerk goes on")
        << "EDIT_DOGUMYERI" << QList<bool>{true} << true << true;
    QTest::newRow("edited, the clerk keeps it")
        << "EDIT_DOGUMYERI" << QList<bool>{false} << true << false;
    // The program's own boxes are no edits of the clerk.
    QTest::newRow("archive path changed") << "EDIT_ONYUZ" << QList<bool>{} << false << true;
}

// After a first read, the panel is numbered as the save would number it and marked unedited, so
// only changes made after that count as the clerk's edits.
void TestReadingDriver::reReadUpdatesTheRecordItReads() {
    QFETCH(QString, edited);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, asks);
    QFETCH(bool, reads);
    Desk desk;
    desk.services.passportZone = true;
    FieldPanel& panel = desk.ws.panel();
    // The first read makes a record for the re-read to update.
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
    panel.setText("EDIT_KIMLIKID", "7"); // as the save numbers it
    panel.setText("EDIT_ONYUZ", desk.imagePath);
    // Sets the baseline: changes before this point are not treated as the clerk's edits.
    panel.markUnedited();
    if (!edited.isEmpty())
        panel.setText(edited, edited == "EDIT_ONYUZ" ? desk.imagePath + "x" : "AMSTERDAM");
    if (edited == "EDIT_ONYUZ")
        QFile::copy(desk.imagePath, desk.imagePath + "x");
    // The scripted answers to yes-or-no questions, in order.
    desk.ui.answers = answers;
    // Placing the page clears the panel, as a front read does.
    desk.services.onStep = [&](const QString& step) {
        if (step == "ReadPassportZone")
            panel.clearAll();
    };
    QString savedAs;
    // The record number is captured at save time, after the reader has cleared the panel.
    desk.services.onSave = [&] { savedAs = panel.text("EDIT_KIMLIKID"); };
    // ReRead returns false when the clerk keeps the edits.
    QCOMPARE(desk.driver.ReRead(), reads);
    QCOMPARE(desk.ui.questions,
             asks ? QStringList{ReadingDriver::reReadQuestion()} : QStringList{});
    // The re-read saves under the record's own number 7 even though placing the page cleared the
    // panel; without a save the captured number stays empty.
    QCOMPARE(savedAs, reads ? QStringLiteral("7") : QString());
    // Declining leaves the clerk's edit in place.
    if (!reads)
        QCOMPARE(panel.text("EDIT_DOGUMYERI"), QStringLiteral("AMSTERDAM"));
}

// Paper card records keep no images, so a re-read stops with a status message before any service
// is called.
void TestReadingDriver::reReadOfARecordWithoutImagesSaysWhy() {
    Desk desk;
    FieldPanel& panel = desk.ws.panel();
    panel.setText("EDIT_BELGETIPI", "NÜFUS CUZDANI");
    panel.setText("EDIT_KIMLIKID", "3");
    QVERIFY(!desk.driver.ReRead());
    // The message goes to the status line, not to an error dialog.
    QCOMPARE(desk.ws.status(), QStringLiteral("Nüfus cüzdanı görüntüleri saklanmaz"));
    QVERIFY(desk.ui.errors.isEmpty());
    QVERIFY(desk.services.calls.isEmpty());
}

// Rows vary the card score, whether the reader fills any box, the chooser's choice and a warning
// from the save; the status column is the exact expected closing line.
void TestReadingDriver::closingStatusSaysWhatTheReadFound_data() {
    QTest::addColumn<double>("frontScore");
    QTest::addColumn<bool>("readerFills");
    QTest::addColumn<QVariant>("chosen"); // invalid: chooser cancelled
    QTest::addColumn<QString>("saveWarning");
    QTest::addColumn<QString>("status");
    const QString found = "Okuma tamamlandı.  Süre : 00:00:00   Score : 90 Min : 65";
    const QString notFound = "Belge tanınamadı.  Süre : 00:00:00   Score : 0 Min : 65";
    const QString cut = "Uyarı: Soyadı alanı kayda sığmadı; kısaltılarak kaydedildi.";
    // A card found and read gives the success line with its score.
    QTest::newRow("card read") << 0.9 << true << QVariant() << "" << found;
    // A reader that fills no box gives the failure line, though the score is above the minimum.
    QTest::newRow("reader fills nothing")
        << 0.9 << false << QVariant() << ""
        << "Belge tanınamadı.  Süre : 00:00:00   Score : 90 Min : 65";
    // Choosing passport when there is no zone finds nothing, and the score is 0 since no card
    // score was computed.
    QTest::newRow("passport chosen, no zone")
        << 0.0 << true << QVariant(passportType()) << "" << notFound;
    // The save's warning is appended to the closing line after two spaces.
    QTest::newRow("a value stored cut") << 0.9 << true << QVariant() << cut << found + "  " + cut;
}

// With no chooser scripted, itemToChoose is nullopt and the chooser, if shown, is cancelled.
void TestReadingDriver::closingStatusSaysWhatTheReadFound() {
    QFETCH(double, frontScore);
    QFETCH(bool, readerFills);
    QFETCH(QVariant, chosen);
    QFETCH(QString, saveWarning);
    QFETCH(QString, status);
    Desk desk;
    desk.services.frontScore = frontScore;
    desk.services.readerFills = readerFills;
    desk.services.saveWarning = saveWarning;
    desk.ui.itemToChoose =
        chosen.isValid() ? std::optional<QString>(chosen.toString()) : std::nullopt;
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
    QCOMPARE(desk.ws.status(), status);
    // documentRecognized agrees with the success line, not with whether a save happened.
    QCOMPARE(desk.driver.documentRecognized(), status.startsWith("Okuma tamamlandı."));
    // The record is saved either way, for the clerk to fill by hand.
    QCOMPARE(desk.services.calls.last(), QStringLiteral("SaveRecord"));
}

// With the save-only toggle on and the back page open, the read stores the image as the record's
// back, without OCR and without clearing the panel.
void TestReadingDriver::saveOnlyOnBackPage() {
    Desk desk;
    desk.ws.toggles().sadeceKaydet = true;
    desk.ws.setActivePage(SidePage::Back);
    desk.ws.panel().setText("EDIT_ADI", "AYŞE");
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
    // The type marks a record saved as images only.
    QCOMPARE(desk.ws.panel().text("EDIT_BELGETIPI"), QStringLiteral("Sadece Kaydet !"));
    QCOMPARE(desk.ws.panel().text("EDIT_ARKAYUZ"), QStringLiteral("/arsiv/kimlik1.jpg"));
    QCOMPARE(desk.ws.panel().text("EDIT_ADI"), QStringLiteral("AYŞE")); // not cleared
    // The image is shown in the back holder because the back page was open.
    QVERIFY(!desk.ws.image(ImageHolder::Arka).isNull());
    // No recognition runs, but the record is still saved at the end.
    QVERIFY(!desk.services.calls.contains("RecognizeImage"));
    QCOMPARE(desk.services.calls.last(), QStringLiteral("SaveRecord"));
}

// Automatic transfer to the form follows a read but not a re-read.
void TestReadingDriver::automaticTransferOnReadNotOnReRead() {
    Desk desk;
    desk.store.write("Tarama Sonrası", "Otomatik Forma Gonder", "1");
    // The data module caches settings, so the written value only applies after it reloads them.
    desk.dm.reloadSettings();
    desk.services.passportZone = true;
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
    // The transfer comes after the save, as the last step of the read.
    QCOMPARE(desk.services.calls.last(), QStringLiteral("transferPanel"));
    desk.services.calls.clear();
    // ReRead needs a front image path in the panel.
    desk.ws.panel().setText("EDIT_ONYUZ", desk.imagePath);
    QVERIFY(desk.driver.ReRead());
    QVERIFY(desk.services.calls.contains("RecognizeImage"));
    // The re-read did run, as the recognition call shows, yet it did not transfer.
    QVERIFY(!desk.services.calls.contains("transferPanel"));
}

// A reader that throws ends the read: its error is shown, the words are cleared, no save is made
// and the work files are removed; a later read starts afresh.
void TestReadingDriver::errorEndsReadWithoutWordsOrSave() {
    Desk desk;
    // Old words from an earlier page, which must not survive the failed read.
    desk.services.page.SWords = {word("ESKİ", 1, 1, 2, 2)};
    // The fake throws when it reaches this step.
    desk.services.failAt = "ReadPassportZone";
    desk.ws.ShowStatus("önce");
    QVERIFY(!desk.driver.ReadDocument(desk.imagePath));
    QCOMPARE(desk.ui.errors, QStringList{"Motor hatası"});
    QVERIFY(desk.ws.recognition().SWords.isEmpty());
    QVERIFY(!desk.services.calls.contains("SaveRecord"));
    // The status shows the step the read had reached; it is not reset to its value from before the
    // read.
    QCOMPARE(desk.ws.status(), QStringLiteral("Karekterler Okunuyor (OCR) ..."));
    // The fake counts each removal of work files.
    QCOMPARE(desk.services.workFilesRemoved, 1); // a failed read leaves no work files

    // With the failure gone, the next read must use the new page's words at save time.
    desk.services.failAt.clear();
    desk.services.page.SWords = {word("YENİ", 1, 1, 2, 2)};
    // Runs during the save, so it checks the words the record is saved with.
    desk.services.onSave = [&] {
        QCOMPARE(desk.ws.recognition().SWords.size(), 1);
        QCOMPARE(desk.ws.recognition().SWords.first().text, QStringLiteral("YENİ"));
    };
    desk.services.passportZone = true;
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
}

// Each row makes the read fail at a step before its record is stored; the archive copy must then
// be removed.
void TestReadingDriver::unsavedReadLeavesNoArchiveFile_data() {
    QTest::addColumn<bool>("saveOnly");
    QTest::addColumn<QString>("failAt");
    QTest::newRow("save fails") << false << "SaveRecord";
    QTest::newRow("reader fails") << false << "ReadPassportZone";
    QTest::newRow("save-only save fails") << true << "SaveRecord";
}

// The fake names the first archive file kimlik1.jpg, so that is the file expected to be removed.
void TestReadingDriver::unsavedReadLeavesNoArchiveFile() {
    QFETCH(bool, saveOnly);
    QFETCH(QString, failAt);
    Desk desk;
    desk.ws.toggles().sadeceKaydet = saveOnly;
    desk.services.passportZone = true;
    desk.services.failAt = failAt;
    QVERIFY(!desk.driver.ReadDocument(desk.imagePath));
    // Exactly one removal, of this read's own archive file.
    QCOMPARE(desk.services.calls.filter("removeArchiveFile"),
             QStringList{"removeArchiveFile /arsiv/kimlik1.jpg"});
    // The panel no longer points to the removed file.
    QCOMPARE(desk.ws.panel().text("EDIT_ONYUZ"), QString());

    // A read whose record is saved keeps its image.
    desk.services.failAt.clear();
    desk.services.calls.clear();
    // A second read on the same Desk, now saved.
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
    QVERIFY(desk.services.calls.filter("removeArchiveFile").isEmpty());
}

// In a re-read of both sides, the second save fails; only the archive file made for that side is
// removed, and the first side's saved file stays.
void TestReadingDriver::reReadRemovesOnlyTheUnsavedSide() {
    Desk desk;
    desk.services.passportZone = true;
    // ReRead needs a front image as well as the paths.
    desk.ws.setImage(ImageHolder::On, QImage(4, 4, QImage::Format_RGB32));
    desk.ws.panel().setText("EDIT_ONYUZ", desk.imagePath);
    desk.ws.panel().setText("EDIT_ARKAYUZ", desk.imagePath);
    int saves = 0;
    // The first save passes; the second throws a user error.
    desk.services.onSave = [&saves] {
        if (++saves == 2)
            RaiseUserError("Disk dolu");
    };
    QVERIFY(!desk.driver.ReRead());
    QCOMPARE(desk.ui.errors, QStringList{"Disk dolu"});
    // kimlik2.jpg is the second archive file made during this re-read; kimlik1.jpg belongs to the
    // side whose save passed.
    QCOMPARE(desk.services.calls.filter("removeArchiveFile"),
             QStringList{"removeArchiveFile /arsiv/kimlik2.jpg"});
}

// With the open-from-file toggle on, an empty path makes the driver ask for a file; a cancelled
// dialog must leave the status and services untouched.
void TestReadingDriver::cancelledOpenDialogChangesNothing() {
    Desk desk;
    desk.ws.toggles().dosyadanSec = true;
    desk.ws.ShowStatus("durum");
    // No file is scripted, so the open dialog is cancelled.
    QVERIFY(!desk.driver.ReadDocument(QString()));
    QCOMPARE(desk.ws.status(), QStringLiteral("durum"));
    QVERIFY(desk.services.calls.isEmpty());
    desk.ui.fileToOpen = desk.dir.filePath("yok.jpg");
    // The dialog returns a path that does not exist, which is reported on the status line.
    QVERIFY(!desk.driver.ReadDocument(QString()));
    QCOMPARE(desk.ws.status(), QStringLiteral("Resim Bulunamadı..."));
    // A missing path given directly is silent.
    QVERIFY(!desk.driver.ReadDocument(desk.dir.filePath("yok.jpg")));
    // The status is still the dialog's earlier message, and no service was called by any of the
    // three attempts.
    QCOMPARE(desk.ws.status(), QStringLiteral("Resim Bulunamadı..."));
    QVERIFY(desk.services.calls.isEmpty());
}

// A read started from inside a running read, here from the save hook, is refused and leaves the
// running read to finish.
void TestReadingDriver::secondReadDuringReadIsRefused() {
    Desk desk;
    desk.services.passportZone = true;
    bool nested = true;
    // Runs during the outer read's save and records whether the nested read was accepted.
    desk.services.onSave = [&] { nested = desk.driver.ReadDocument(desk.imagePath); };
    QVERIFY(desk.driver.ReadDocument(desk.imagePath));
    QVERIFY(!nested);
    // Only the outer read recognised a page.
    QCOMPARE(desk.services.calls.count("RecognizeImage"), 1);
    // The refused read leaves the running read's work files alone.
    QCOMPARE(desk.services.workFilesRemoved, 1);
    // The reading flag is cleared once the outer read ends.
    QVERIFY(!desk.driver.isReading());
}

// With no front image path in the panel, ReRead shows this error and calls no service.
void TestReadingDriver::reReadNeedsFrontImage() {
    Desk desk;
    QVERIFY(!desk.driver.ReRead());
    QCOMPARE(desk.ui.errors, QStringList{"Yeniden OCR Yapmak İçin Resim Seçili Olmalıdır"});
    QVERIFY(desk.services.calls.isEmpty());
}

// findReference matches the reference entries of the given section against the page text and
// places the match using its words' tops, scaled by the given height.
void TestReadingDriver::referenceDetection() {
    // BOS has an empty value; the last lookup shows it matches nothing, since otherwise the text
    // yok would match it.
    const IniFile refs = IniFile::fromText(
        "[Kimlik Ref Alanlari]\nEHLIYET-Ön Yüz=SURUCU\nBOS=\nKART-Ön Yüz=BELGESI\n");
    RecognitionResult page;
    page.plainText = "SURUCU BELGESI";
    page.SWords = {word("SURUCU", 0, 11, 5, 20), word("BELGESI", 0, 31, 5, 40),
                   word("BELGESI:", 0, 45, 5, 50)};
    // The page text holds both SURUCU and BELGESI.
    auto match = findReference(refs, page, 300);
    QVERIFY(match);
    QCOMPARE(match->typeName, QStringLiteral("KART-Ön Yüz"));   // the later line wins
    // The position comes from the last word holding the reference text.
    QCOMPARE(match->referencePosition, std::optional<int>(90)); // last word, 45 × 2
    // 11 × 300 / 150 = 22; 31 × 450 / 150 = 93; halves go to even: 1 × 225 / 150 = 1.5 → 2
    page.SWords = {word("SUR", 0, 1, 5, 20), word("UCU", 0, 1, 5, 20)};
    page.plainText = "SURUCU";
    match = findReference(refs, page, 225);
    QVERIFY(match);
    QCOMPARE(match->typeName, QStringLiteral("EHLIYET-Ön Yüz"));
    // A match split across two words still names the type but gives no position.
    QVERIFY(!match->referencePosition); // split across words: no position
    page.SWords = {word("SURUCU", 0, 1, 5, 20)};
    // 1 × 225 / 150 = 1.5, rounded half to even gives 2.
    QCOMPARE(findReference(refs, page, 225)->referencePosition, std::optional<int>(2));
    page.SWords = {word("SURUCU", 0, 3, 5, 20)};
    // 3 × 225 / 150 = 4.5, rounded half to even gives 4.
    QCOMPARE(findReference(refs, page, 225)->referencePosition, std::optional<int>(4));
    page.plainText = "yok";
    // No entry's text occurs in the page, so there is no match.
    QVERIFY(!findReference(refs, page, 300));
}

// DetectTurkishCard gets the front and back scores and the page; rows give the expected card flag,
// side and final score.
void TestReadingDriver::cardDecision_data() {
    QTest::addColumn<double>("front");
    QTest::addColumn<double>("back");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("markInBand"); // a front marking word strictly inside its band
    QTest::addColumn<bool>("isCard");
    QTest::addColumn<QString>("side");
    QTest::addColumn<double>("score");
    // Equal scores choose the front side.
    QTest::newRow("tie goes to front") << 0.8 << 0.8 << "" << false << true << "NUFUSON" << 0.8;
    QTest::newRow("back wins") << 0.7 << 0.9 << "" << false << true << "NUFUSARKA" << 0.9;
    // The score must be above 0.65; equal to it is no card, though the side is still named.
    QTest::newRow("equal to threshold is no card")
        << 0.65 << 0.1 << "" << false << false << "NUFUSON" << 0.65;
    // With both scores zero no side is named.
    QTest::newRow("zero leaves side empty") << 0.0 << 0.0 << "" << false << false << "" << 0.0;
    // A front marking word strictly inside its band adds 1 to a zero score, which is enough to be
    // a card.
    QTest::newRow("marking word adds one") << 0.0 << 0.0 << "" << true << true << "NUFUSON" << 1.0;
    // Passport text lowers the front score from 2.5 to 0.5, below the threshold, while the side
    // stays front.
    QTest::newRow("passport penalties")
        << 2.5 << 0.3 << "PASSPORT P<<<<<" << false << false << "NUFUSON" << 0.5;
}

// Only the two marking words matter to the settings here, so a default Settings with those two set
// is enough.
void TestReadingDriver::cardDecision() {
    QFETCH(double, front);
    QFETCH(double, back);
    QFETCH(QString, text);
    QFETCH(bool, markInBand);
    QFETCH(bool, isCard);
    QFETCH(QString, side);
    QFETCH(double, score);
    Settings s;
    s.onRefWord = "NÜFUS";
    s.arkaRefWord = "MAHALLE";
    RecognitionResult page;
    page.plainText = text;
    // Marking words touching their band's limits do not count.
    page.SWords = {word("NÜFUS", 0, 20, 9, 40), word("MAHALLE", 0, 120, 9, 160)};
    // NÜFUSU spans y 21–99, strictly inside the front band, unlike the NÜFUS word above, which
    // touches a limit.
    if (markInBand)
        page.SWords << word("NÜFUSU", 0, 21, 9, 99);
    // The decision depends only on its arguments; no Desk is needed.
    const CardDecision d = DetectTurkishCard(front, back, page, s);
    QCOMPARE(d.isCard, isCard);
    QCOMPARE(d.side, side);
    QCOMPARE(d.score, score);
}

// ChooseDocumentType offers the built-in types and the defined ones, then joins the chosen name
// with the side of the open page.
void TestReadingDriver::chooserNamesTheSide() {
    Desk desk;
    desk.setLayouts("[EHLIYET-Ön Yüz]\nEDIT_ADI=1,2,3,4\n[VIZE-Arka Yüz]\n");
    // An empty string scripts a choice of an empty item, which is not the same as cancelling.
    desk.ui.itemToChoose = QString();
    const IniFile layouts = desk.store.readFile(desk.dm.settings().kimlikTanimFile);
    // The chooser returns the empty choice and the type name becomes the front suffix alone.
    QCOMPARE(ChooseDocumentType(desk.ws, layouts, desk.ui), std::optional<QString>(""));
    QCOMPARE(desk.ws.documentTypeName(), QStringLiteral("-Ön Yüz"));
    // Built-in types come first, then the defined sections as written; VIZE is offered only with
    // its defined back side.
    QCOMPARE(
        desk.ui.offeredItems,
        QStringList({"TC Nüfus Cüzdanı-Ön Yüz", "TC Nüfus Cüzdanı-Arka Yüz",
                     "TC Kimlik Kartı-Ön Yüz", "PASAPORT", "EHLIYET-Ön Yüz", "VIZE-Arka Yüz"}));
    // On the back page the chosen name gets the back suffix.
    desk.ws.setActivePage(SidePage::Back);
    // The bare name EHLIYET is chosen, so the suffix comes from the open page.
    desk.ui.itemToChoose = QString("EHLIYET");
    QVERIFY(ChooseDocumentType(desk.ws, layouts, desk.ui));
    QCOMPARE(desk.ws.documentTypeName(), QStringLiteral("EHLIYET-Arka Yüz"));
    // Resetting the optional scripts a cancel, which clears the type name.
    desk.ui.itemToChoose.reset();
    QVERIFY(!ChooseDocumentType(desk.ws, layouts, desk.ui));
    QVERIFY(desk.ws.documentTypeName().isEmpty());
}

// The definition's areas are moved down by the distance between the defined reference area and
// where the reference was found, and each area's text goes to its box.
void TestReadingDriver::customDocumentAreasShiftedByReference() {
    Desk desk;
    // A page whose areas are told apart by their colour.
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    // Red covers y 60–79, where EDIT_ADI's 20–40 lands after the 40-pixel shift.
    p.fillRect(QRect(10, 60, 100, 20), Qt::red);   // the name, 40 px below its definition
    p.fillRect(QRect(10, 140, 100, 20), Qt::blue); // the number
    p.end();
    desk.ws.setImage(ImageHolder::On, page);
    // ERef's top is 10; with a found position of 50 every area moves down 40, and EDIT_TCNO's
    // 100–120 becomes 140–160, the blue band.
    desk.setLayouts("[EHLIYET-Ön Yüz]\nERef=0,10,50,20\nEDIT_ADI=10,20,110,40\n"
                    "EDIT_TCNO=10,100,110,120\nLabel1=1,1,2,2\n");
    // The fake reads an area by its centre pixel: red gives text with surrounding blank and
    // newline, blue gives its own text, white gives nothing.
    desk.services.areaText = [](const QImage& area) {
        const QRgb c = area.pixel(area.width() / 2, area.height() / 2);
        return c == qRgb(255, 0, 0)   ? QStringLiteral(" KIRMIZI\n")
               : c == qRgb(0, 0, 255) ? QStringLiteral("MAVİ")
                                      : QString();
    };
    desk.ws.setDocumentTypeName("EHLIYET-Ön Yüz");
    desk.ws.setReferencePosition(50); // found 40 px lower than defined
    // The red area's leading blank and trailing newline are trimmed before the text is put in its
    // box.
    ReadCustomDocument(desk.ws, desk.services, desk.store, desk.dm.settings(), desk.ui);
    QCOMPARE(desk.ws.panel().text("EDIT_ADI"), QStringLiteral("KIRMIZI"));
    QCOMPARE(desk.ws.panel().text("EDIT_TCNO"), QStringLiteral("MAVİ"));
    // The side suffix is dropped, leaving the type name with its trailing dash.
    QCOMPARE(desk.ws.panel().text("EDIT_BELGETIPI"), QStringLiteral("EHLIYET-"));
    QCOMPARE(desk.ws.panel().text("EDIT_PASS_UYRUK"), QStringLiteral("TUR"));
    QCOMPARE(desk.ws.status(), QStringLiteral("EHLIYET-Ön Yüz tanımına göre okuma tamamlandı."));
    // A default nationality is written into the store under the type's defaults section, and the
    // same value fills the nationality box.
    QCOMPARE(desk.store.text("EHLIYET-Ön Yüz KIMLIK DEFAULTS", "UYRUK", "?"),
             QStringLiteral("TUR"));

    // Chosen rather than detected: no shift.
    desk.ws.panel().clearAll();
    // With no position, the areas are read where defined, at y 20–40, which is white.
    desk.ws.setReferencePosition(std::nullopt);
    ReadCustomDocument(desk.ws, desk.services, desk.store, desk.dm.settings(), desk.ui);
    // A white area yields no text.
    QCOMPARE(desk.ws.panel().text("EDIT_ADI"), QString());
}

// With no document type set, ReadCustomDocument throws before calling any service.
void TestReadingDriver::customDocumentWithoutType() {
    Desk desk;
    QVERIFY_THROWS_EXCEPTION(EException, ReadCustomDocument(desk.ws, desk.services, desk.store,
                                                            desk.dm.settings(), desk.ui));
    QVERIFY(desk.services.calls.isEmpty());
}

// ReadRunner lets one job run at a time: a running read refuses a transfer, and a running transfer
// refuses reads and other transfers, each saying why on the status line.
void TestReadingDriver::readsAndTransfersTakeTurns() {
    Desk desk;
    ReadRunner runner(desk.driver, desk.ws);
    // A read refuses a transfer until it ends.
    QVERIFY(runner.startRead(desk.imagePath));
    QVERIFY(!runner.startTransfer([] { return true; }));
    QCOMPARE(desk.ws.status(), QString("Bir okuma sürüyor; aktarım başlatılmadı."));
    // Waits for the read to end before the transfer part begins.
    runner.waitForFinished();

    // A transfer, on the same thread, refuses reads and other transfers.
    std::atomic<bool> release = false;
    std::atomic<bool> offThread = false;
    QThread* window = QThread::currentThread();
    // The job records its thread and then spins until released, so the transfer stays busy while
    // the refusals below are tried.
    QVERIFY(runner.startTransfer([&] {
        offThread = QThread::currentThread() != window;
        while (!release)
            QThread::msleep(1);
        return true;
    }));
    // The read is refused with the transfer's own reason.
    QVERIFY(!runner.startRead(desk.imagePath));
    QCOMPARE(desk.ws.status(), QString("Bir aktarım sürüyor; okuma başlatılmadı."));
    QVERIFY(!runner.startTransfer([] { return true; }));
    QCOMPARE(desk.ws.status(), QString("Bir aktarım sürüyor; yeni aktarım başlatılmadı."));
    // Releasing ends the job; waitForFinished then returns its true result.
    release = true;
    QVERIFY(runner.waitForFinished());
    // The job ran on a thread other than the test's.
    QVERIFY(offThread);
    QVERIFY(!runner.isBusy());
}

// A read keeps the toggles it started with: turning save-only on during the load does not change
// it, but the next read uses the new value.
void TestReadingDriver::togglesFlippedDuringAReadLeaveIt() {
    Desk desk;
    desk.services.passportZone = true;
    ReadRunner runner(desk.driver, desk.ws);
    std::atomic<bool> loading = false;
    std::atomic<bool> flipped = false;
    // Blocks the read at its load step until the test has flipped the toggle, so the flip lands
    // mid-read.
    desk.services.onStep = [&](const QString& step) {
        if (!step.startsWith("LoadImageFile"))
            return;
        loading = true;
        while (!flipped)
            QThread::yieldCurrentThread();
    };
    QVERIFY(runner.startRead(desk.imagePath));
    // QTRY_VERIFY keeps processing events until the read has reached its load step or the wait
    // times out.
    QTRY_VERIFY(loading);
    // The clerk turns "Sadece Kaydet" on while the page loads, and keeps at
    // the ribbon until the read ends.
    Toggles& toggles = desk.ws.toggles();
    toggles.sadeceKaydet = true;
    flipped = true;
    // Keeps setting the toggle while events are processed, so any reread of the toggles during the
    // read would see it on.
    while (runner.isBusy()) {
        toggles.sadeceKaydet = true;
        QCoreApplication::processEvents();
    }
    QVERIFY(runner.waitForFinished());
    QVERIFY(desk.services.calls.contains("ReadPassportZone"));
    // The read went on as a normal passport read and filled the surname box.
    QCOMPARE(desk.ws.panel().text("EDIT_SOYADI"), QString("YILMAZ"));
    // The next read goes by the toggles as they are then.
    desk.services.onStep = nullptr;
    desk.services.calls.clear();
    QVERIFY(runner.startRead(desk.imagePath));
    QVERIFY(runner.waitForFinished());
    // The second read started with save-only on, so it skipped recognition.
    QVERIFY(!desk.services.calls.contains("RecognizeImage"));
    QCOMPARE(desk.ws.panel().text("EDIT_BELGETIPI"), QString("Sadece Kaydet !"));
}

// The driver and runner need no widgets, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestReadingDriver)
#include "tst_readingdriver.moc"
