/*
 * Tests ImageAcquisition against a scripted scanner, a recording clerk and a settings file in a
 * temporary folder. The cases cover choosing a resolution, the scan sequence and its failures,
 * naming and syncing archive files, and loading images by content while refusing damaged or huge
 * ones. They also cover preparing the recognition image in per-read work folders, and turning,
 * cropping and fitting the views. Each test builds its own Fixture, whose fixed clocks make
 * archive names and dated folders predictable.
 */
#include "FakeInteraction.h"
#include "FakeScanner.h"
#include "FileBytes.h"
#include "acquire/ImageAcquisition.h"
#include "acquire/ImageFile.h"
#include "acquire/PageGeometry.h"
#include "platform/FileSystem.h"
#include "settings/DataModule.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zenotra;

namespace {

// The clerk of these tests; the settings editor "chooses" a scanner.
class EditorInteraction : public FakeInteraction {
public:
    // Stands in for the choices the clerk makes inside the editor; whatever it writes is in the
    // file when the settings are reloaded afterwards.
    std::function<void()> onEditor;
    int editorOpened = 0;
    void openSettingsEditor() override {
        ++editorOpened;
        if (onEditor)
            onEditor();
    }
};

// Member order is construction order: dir precedes home, and store, workspace, clerk and today
// exist before data, which acquisition needs together with scanner and now.
struct Fixture {
    QTemporaryDir dir;
    // Ends in a slash, so tests build paths by plain concatenation such as home + "Archive/".
    QString home = dir.path() + u'/';
    EditorInteraction clerk;
    SettingsStore store{home, &clerk};
    DocumentWorkspace workspace;
    // Read through the lambda on each call, so a test can move the day after construction;
    // archiveUsesDatedFolderOfLoadDay does, before reloading.
    QDate today{2026, 12, 16};
    DataModule data{store, workspace, clerk, [this] { return today; }};
    FakeScanner scanner;
    // Also read through a lambda, so archive tests can set the time after construction.
    QDateTime now{QDate(2026, 12, 16), QTime(9, 30, 45)};
    ImageAcquisition acquisition{workspace, clerk, data, &scanner, [this] { return now; }};

    Fixture() {
        // The first load writes every absent key, one write each; later
        // fixtures start from the completed file.
        static QByteArray completed;
        // The static cache holds the settings file as the first fixture's load left it; later
        // fixtures write it before reloading, so the reload finds every key present.
        QFile ini(store.settingsFile());
        // The copied file came from another fixture's temporary folder, so the archive path is
        // pointed back into this fixture's own folder.
        if (!completed.isEmpty() && ini.open(QIODevice::WriteOnly)) {
            ini.write(completed);
            ini.close();
            set(Keys::ArchivePath, home + QStringLiteral("Archive/"));
        }
        data.reloadSettings();
        // Only the first fixture fills the cache, and only when the completed file could be read
        // back.
        if (completed.isEmpty() && ini.open(QIODevice::ReadOnly))
            completed = ini.readAll();
    }
    void set(const SettingKey& key, const QString& value) {
        // Writes straight to the file; tests that need DataModule's settings to change call
        // data.reloadSettings() afterwards.
        store.write(key.sectionName(), key.keyName(), value);
    }
    QStringList archiveFiles() const {
        // Hidden files are listed too, so a leftover temporary file from an archive write would be
        // counted.
        return QDir(data.settings().archiveFolder).entryList(QDir::Files | QDir::Hidden);
    }
};

// White page with a dark content block and a red marker at its top-left corner.
QImage pageWithBorder() {
    // The dark block covers x 10 to 39 and y 5 to 24; the load tests sample (20, 15) inside it and
    // (55, 35) in the white margin.
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(10, 5, 30, 20, QColor(40, 40, 40));
    // The 2x2 red marker shows, after a crop or turn, where the block's top-left corner ended up.
    p.fillRect(10, 5, 2, 2, Qt::red);
    return img;
}

QImage marked(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    // One red pixel at (0, 0) marks the top-left corner, so a turn is checked by where it lands.
    img.setPixel(0, 0, qRgb(255, 0, 0));
    return img;
}

ScannerSource source(const QString& name) {
    return {name, QStringLiteral("Test scanner")};
}

} // namespace

class TestImageAcquisition : public QObject {
    Q_OBJECT
private slots:
    void resolutionChoice_data();
    void resolutionChoice();
    void scanWithoutChosenScannerOpensEditor();
    void scanWithoutAnyScannerFails();
    void scanOfScannerNotInstalled();
    void scanSelectsLastSourceOfThatName();
    void scanCancelledOrFailed_data();
    void scanCancelledOrFailed();
    void scanCropsBorderAndTurns();
    void scanStraightensWhenDeviceCannot();
    void archiveNames_data();
    void archiveNames();
    void archiveNeverReplacesWithinTwoSeconds();
    void archiveUsesDatedFolderOfLoadDay();
    void archivedImageIsOnDiskBeforeItIsNamed();
    void loadImageFile_data();
    void loadImageFile();
    void loadImageByContent_data();
    void loadImageByContent();
    void loadBadImageFile_data();
    void loadBadImageFile();
    void sideTooLongForJpeg_data();
    void sideTooLongForJpeg();
    void prepareOcrImage();
    void prepareOcrImageFailureLeavesHolders();
    void eachReadHasItsOwnWorkFiles();
    void largePagesAreRecognisedSmaller_data();
    void largePagesAreRecognisedSmaller();
    void rotateViewCodes_data();
    void rotateViewCodes();
    void cropWritesOverArchivedFile_data();
    void cropWritesOverArchivedFile();
    void cropWithoutSelectionOrFile();
    void turnChangesViewOnly();
    void fitAsksBothViews();
};

void TestImageAcquisition::resolutionChoice_data() {
    QTest::addColumn<QList<double>>("offered");
    QTest::addColumn<double>("configured");
    QTest::addColumn<double>("chosen");
    const QList<double> usual{75, 150, 300, 600};
    // The first offered value in the device's order that is at or above the setting wins: 200
    // gives 300 among 75, 150, 300, 600, but 600 when the device lists 600 first.
    QTest::newRow("between steps") << usual << 200.0 << 300.0;
    QTest::newRow("exact step") << usual << 600.0 << 600.0;
    // Nothing reaches 700, so the last entry, 600, is taken; a zero setting accepts the first
    // entry, 75.
    QTest::newRow("above all: last") << usual << 700.0 << 600.0;
    QTest::newRow("zero setting takes first") << usual << 0.0 << 75.0;
    QTest::newRow("order of the device") << QList<double>{600, 150, 300} << 200.0 << 600.0;
    // Without offered values the setting stands; a resulting 0, like an offered 0, becomes
    // Dpi::whenUnset, 150.
    QTest::newRow("nothing offered") << QList<double>{} << 200.0 << 200.0;
    QTest::newRow("nothing offered, zero") << QList<double>{} << 0.0 << 150.0;
    QTest::newRow("zero offered") << QList<double>{0} << 0.0 << 150.0;
}

void TestImageAcquisition::resolutionChoice() {
    QFETCH(QList<double>, offered);
    QFETCH(double, configured);
    QFETCH(double, chosen);
    QCOMPARE(ImageAcquisition::chooseResolution(offered, configured), chosen);
}

void TestImageAcquisition::scanWithoutChosenScannerOpensEditor() {
    Fixture f;
    f.scanner.sourceList = {source("A")};
    QSignalSpy status(&f.workspace, &DocumentWorkspace::statusChanged);
    // Writing the keys inside the editor mimics the clerk choosing scanner A at 200 dpi; the scan
    // still returns false and no source is touched, since nothing retries after the editor closes.
    f.clerk.onEditor = [&] {
        f.set(Keys::DefaultScanner, QStringLiteral("A"));
        f.set(Keys::DefaultResolution, QStringLiteral("200"));
    };

    QVERIFY(!f.acquisition.ScanDocument(ImageHolder::Temp));

    // The message names the way to read without a scanner, on a line of its own.
    QCOMPARE(f.clerk.messages.size(), 1);
    const QStringList lines = f.clerk.messages.first().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), QStringLiteral("Lütfen Önce Tarayıcıyı Seçiniz"));
    QVERIFY2(lines.last().contains(QStringLiteral("\"Dosyadan Seç\"")), qPrintable(lines.last()));
    QCOMPARE(f.clerk.editorOpened, 1);
    // Three status changes: the scanning notice, the request to choose a scanner, and the status
    // built from the reloaded settings checked below.
    QCOMPARE(status.size(), 3);
    QCOMPARE(status[0][0].toString(), QStringLiteral("Kimlik Taranıyor..."));
    QCOMPARE(status[1][0].toString(), QStringLiteral("Lütfen Önce Tarayıcıyı Seçiniz"));
    // The settings were reloaded after the editor closed.
    QCOMPARE(f.workspace.status(), QStringLiteral("Seçili Tarayıcı : A Çözünürlük : 200"));
    QCOMPARE(f.data.settings().defaultScanner, QStringLiteral("A"));
    QVERIFY(f.scanner.calls.isEmpty());
    QVERIFY(f.workspace.image(ImageHolder::Temp).isNull());
}

void TestImageAcquisition::scanWithoutAnyScannerFails() {
    Fixture f;
    f.set(Keys::DefaultScanner, QStringLiteral("A"));
    // No sources are listed here, so a chosen scanner with nothing connected throws instead of
    // messaging the clerk.
    try {
        f.acquisition.ScanDocument(ImageHolder::Temp);
        QFAIL("no error");
    } catch (const EException& e) {
        QCOMPARE(e.message(), QStringLiteral("Bağlı Tarayıcı Bulunamadı!"));
    }
    // Built without a scanner backend: it says so, whatever scanner is chosen.
    ImageAcquisition none(f.workspace, f.clerk, f.data, nullptr);
    for (const QString& chosen : {QStringLiteral("A"), QString()}) {
        f.set(Keys::DefaultScanner, chosen);
        try {
            none.ScanDocument(ImageHolder::Temp);
            QFAIL("no error");
        } catch (const EException& e) {
            QCOMPARE(e.message(), ImageAcquisition::noScannerBackendText());
        }
    }
    QVERIFY(f.clerk.messages.isEmpty());
}

void TestImageAcquisition::scanOfScannerNotInstalled() {
    Fixture f;
    f.set(Keys::DefaultScanner, QStringLiteral("Canon"));
    // Neither source matches "Canon": the name must be equal, so a longer name and a different
    // case both fail.
    f.scanner.sourceList = {source("Canon LiDE"), source("canon")};
    QVERIFY(!f.acquisition.ScanDocument(ImageHolder::Temp));
    QCOMPARE(f.clerk.messages,
             QStringList{"Canon Adlı Tarayıcı Yüklü Değil ! Lütfen Önce Yükleyiniz."});
    QVERIFY(!f.scanner.calls.contains("acquire"));
}

void TestImageAcquisition::scanSelectsLastSourceOfThatName() {
    Fixture f;
    f.set(Keys::DefaultScanner, QStringLiteral("B"));
    f.scanner.sourceList = {source("B"), source("A"), source("B")};
    f.scanner.nextResult = {ScanResult::Outcome::Acquired, pageWithBorder(), {}};
    QVERIFY(f.acquisition.ScanDocument(ImageHolder::Temp));
    // Index 0 is selected first, then index 2, the later of the two sources named B; parameters
    // are reset before acquiring.
    QCOMPARE(f.scanner.calls, (QStringList{"select:0", "select:2", "reset", "acquire"}));
}

void TestImageAcquisition::scanCancelledOrFailed_data() {
    QTest::addColumn<int>("outcome");
    QTest::newRow("cancelled") << int(ScanResult::Outcome::Cancelled);
    QTest::newRow("failed") << int(ScanResult::Outcome::Failed);
}

void TestImageAcquisition::scanCancelledOrFailed() {
    QFETCH(int, outcome);
    Fixture f;
    f.set(Keys::DefaultScanner, QStringLiteral("A"));
    f.scanner.sourceList = {source("A")};
    // Both outcomes end quietly: false, no message or error, and the Temp image set just before
    // stays as it was.
    f.scanner.nextResult.outcome = ScanResult::Outcome(outcome);
    const QImage before = marked(5, 5);
    f.workspace.setImage(ImageHolder::Temp, before);
    QVERIFY(!f.acquisition.ScanDocument(ImageHolder::Temp));
    QVERIFY(f.clerk.messages.isEmpty());
    QVERIFY(f.clerk.errors.isEmpty());
    QCOMPARE(f.workspace.image(ImageHolder::Temp), before);
}

void TestImageAcquisition::scanCropsBorderAndTurns() {
    Fixture f;
    f.set(Keys::DefaultScanner, QStringLiteral("A"));
    f.set(Keys::DefaultResolution, QStringLiteral("200"));
    f.scanner.sourceList = {source("A")};
    // A setting of 200 picks 300 from these; the request carries it and the workspace records it
    // as the scan resolution.
    f.scanner.resolutions = {75, 150, 300, 600};
    f.scanner.nextResult = {ScanResult::Outcome::Acquired, pageWithBorder(), {}};
    QSignalSpy fit(&f.workspace, &DocumentWorkspace::fitRequested);

    QVERIFY(f.acquisition.ScanDocument(ImageHolder::Temp));

    QCOMPARE(f.scanner.lastRequest.resolution, 300.0);
    // FakeScanner offers border detection and deskew by default, so both are asked of the device
    // and no device dialog is shown.
    QVERIFY(!f.scanner.lastRequest.showDialog);
    QVERIFY(f.scanner.lastRequest.detectBorder);
    QVERIFY(f.scanner.lastRequest.deskew);
    QCOMPARE(f.workspace.scanResolution(), 300.0);
    // The 30x20 block, turned counter-clockwise: its top-left corner is now
    // bottom-left.
    const QImage page = f.workspace.image(ImageHolder::Temp);
    // The 30x20 block cut from the 60x40 page is 20x30 after the turn; the red corner moves from
    // (0, 0) to (0, 29), and the dark (19, 0) shows the block fills the page.
    QCOMPARE(page.size(), QSize(20, 30));
    QCOMPARE(page.pixel(0, 29), qRgb(255, 0, 0));
    QCOMPARE(page.pixel(19, 0), qRgb(40, 40, 40));
    // One fit request, for the holder just scanned.
    QCOMPARE(fit.size(), 1);
    QCOMPARE(fit[0][0].value<ImageHolder>(), ImageHolder::Temp);
}

// Bars as on a text page, askew by 3 degrees; straightness is how dark the
// darkest column is once the page is turned (the bars then stand upright).
static QImage skewedBars() {
    QImage img(900, 600, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(450, 300);
    p.rotate(3);
    // Twelve bars, 12 pixels high and 40 apart, drawn about the page centre after the 3 degree
    // turn.
    for (int y = -240; y < 240; y += 40)
        p.fillRect(-380, y, 760, 12, Qt::black);
    return img;
}

static double darkestColumn(const QImage& img) {
    const QImage grey = img.convertToFormat(QImage::Format_Grayscale8);
    double best = 0;
    for (int x = 0; x < grey.width(); ++x) {
        int dark = 0;
        for (int y = 0; y < grey.height(); ++y)
            dark += grey.constScanLine(y)[x] < 128;
        // A column's score is the share of its height that is dark, grey below 128; the best
        // column decides.
        best = std::max(best, double(dark) / grey.height());
    }
    return best;
}

void TestImageAcquisition::scanStraightensWhenDeviceCannot() {
    // Indexed by the bool: [0] when the device cannot deskew, [1] when it can.
    double straightness[2];
    // A fresh fixture for each case, so the two scans share no workspace or settings.
    for (bool deviceDeskews : {true, false}) {
        Fixture f;
        f.set(Keys::DefaultScanner, QStringLiteral("A"));
        f.scanner.sourceList = {source("A")};
        f.scanner.deskewOffered = deviceDeskews;
        f.scanner.nextResult = {ScanResult::Outcome::Acquired, skewedBars(), {}};
        QVERIFY(f.acquisition.ScanDocument(ImageHolder::Temp));
        straightness[deviceDeskews] = darkestColumn(f.workspace.image(ImageHolder::Temp));
    }
    // Left as it came when the device straightens pages itself.
    QVERIFY2(straightness[true] < 0.6, qPrintable(QString::number(straightness[true])));
    // Straightened by the program when the device cannot: some column is then dark over more than
    // 90 percent of its height, while the page left askew stays under 60 percent.
    QVERIFY2(straightness[false] > 0.9, qPrintable(QString::number(straightness[false])));
}

void TestImageAcquisition::archiveNames_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("name");
    // The number packs ((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) |
    // (minute << 5) | (second / 2); for 2026-12-16 09:30:45 that is 1543503872 + 25165824 +
    // 1048576 + 18432 + 960 + 22 = 1569737686.
    QTest::newRow("today") << QDateTime(QDate(2026, 12, 16), QTime(9, 30, 45))
                           << "kimlik1569737686.jpg";
    // 44 and 45 seconds both halve to 22, giving the same name.
    QTest::newRow("odd second rounds down")
        << QDateTime(QDate(2026, 12, 16), QTime(9, 30, 44)) << "kimlik1569737686.jpg";
    // At 1980-01-01 midnight only month 1 and day 1 remain: 2097152 + 65536 = 2162688.
    QTest::newRow("epoch of the packing")
        << QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)) << "kimlik2162688.jpg";
    QTest::newRow("last positive")
        << QDateTime(QDate(2043, 12, 31), QTime(23, 59, 59)) << "kimlik2141175677.jpg";
    // Year 2044 gives 64 << 25, which sets bit 31, so the name shows a negative 32-bit int:
    // 2149646336 - 4294967296 = -2145320960.
    QTest::newRow("negative from 2044")
        << QDateTime(QDate(2044, 1, 1), QTime(0, 0, 0)) << "kimlik-2145320960.jpg";
    QTest::newRow("negative") << QDateTime(QDate(2050, 6, 30), QTime(23, 59, 59))
                              << "kimlik-1931559043.jpg";
}

void TestImageAcquisition::archiveNames() {
    QFETCH(QDateTime, now);
    QFETCH(QString, name);
    Fixture f;
    f.now = now;
    f.workspace.setImage(ImageHolder::Orjinal, marked(8, 6));
    const QString path = f.acquisition.SaveArchiveJpeg(ImageHolder::Orjinal);
    // The file lands under the fixture's Archive/ folder, reads back at 8x6 and is the only file
    // there.
    QCOMPARE(path, f.home + QStringLiteral("Archive/") + name);
    QCOMPARE(ImageFile::read(path).size(), QSize(8, 6));
    QCOMPARE(f.archiveFiles(), QStringList{name});
}

void TestImageAcquisition::archiveNeverReplacesWithinTwoSeconds() {
    Fixture f;
    f.now = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 44));
    f.workspace.setImage(ImageHolder::Orjinal, marked(8, 6));
    const QString first = f.acquisition.SaveArchiveJpeg(ImageHolder::Orjinal);
    QFile firstFile(first);
    QVERIFY(firstFile.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = firstFile.readAll();
    firstFile.close();

    // 9:30:45 packs to the same number as 9:30:44, so the plain name is already taken.
    f.now = f.now.addSecs(1);
    f.workspace.setImage(ImageHolder::Orjinal, marked(9, 7));
    const QString second = f.acquisition.SaveArchiveJpeg(ImageHolder::Orjinal);
    // A third save in the same second takes _3; neither replaces the first file, whose bytes are
    // compared below.
    const QString third = f.acquisition.SaveArchiveJpeg(ImageHolder::Orjinal);

    const QString folder = f.home + QStringLiteral("Archive/");
    QCOMPARE(first, folder + "kimlik1569737686.jpg");
    QCOMPARE(second, folder + "kimlik1569737686_2.jpg");
    QCOMPARE(third, folder + "kimlik1569737686_3.jpg");
    QVERIFY(firstFile.open(QIODevice::ReadOnly));
    QCOMPARE(firstFile.readAll(), firstBytes);
    QCOMPARE(ImageFile::read(second).size(), QSize(9, 7));
    // Nothing half-written is left behind.
    QCOMPARE(f.archiveFiles().size(), 3);
}

void TestImageAcquisition::archiveUsesDatedFolderOfLoadDay() {
    Fixture f;
    f.set(Keys::ArchivePath, f.home + QStringLiteral("arsiv"));
    f.set(Keys::DatedArchive, QStringLiteral("1"));
    // Set before the reload, because the dated folder is fixed at settings load from today, not
    // from now.
    f.today = QDate(2014, 3, 7);
    f.data.reloadSettings();
    // Past midnight the day of the settings load still decides the folder.
    f.now = QDateTime(QDate(2014, 3, 8), QTime(0, 0, 10));
    f.workspace.setImage(ImageHolder::Orjinal, marked(4, 4));
    const QString path = f.acquisition.SaveArchiveJpeg(ImageHolder::Orjinal);
    // The folder is year/month/day, unpadded, from the load day 2014-03-07; the name packs now: 34
    // << 25 for 2014, month 3, day 8, hour and minute 0, and 10 seconds halved to 5.
    QCOMPARE(path, f.home + QStringLiteral("arsiv/2014/3/7/kimlik") +
                       QString::number((34 << 25) | (3 << 21) | (8 << 16) | 5) + ".jpg");
    QVERIFY(QFileInfo::exists(path));
}

void TestImageAcquisition::archivedImageIsOnDiskBeforeItIsNamed() {
    // The record naming the image commits as soon as the archive call returns:
    // by then the file's data and its folder entry must be synced.
    Fixture f;
    f.set(Keys::ArchivePath, f.home + QStringLiteral("arsiv"));
    f.data.reloadSettings();
    QStringList synced;
    // Records each path FileSystem syncs until the watcher is reset below, so the order of syncs
    // can be checked.
    FileSystem::setSyncWatcher([&synced](const QString& path) { synced << path; });
    f.workspace.setImage(ImageHolder::Orjinal, marked(4, 4));
    const QString archived = f.acquisition.SaveArchiveJpeg(ImageHolder::Orjinal);
    // std::exchange hands over the save's syncs and leaves synced empty.
    const QStringList ofSave = std::exchange(synced, {});
    const QString work = f.acquisition.SaveWorkJpeg(ImageHolder::Orjinal);
    // Syncs made while writing the work file are dropped; only the move into the archive is
    // checked.
    synced.clear();
    const QString moved = f.acquisition.moveToArchive(work);
    FileSystem::setSyncWatcher({});

    const QString folder = QFileInfo(archived).absolutePath();
    // For both the save and the move, the second-to-last sync is a file inside the archive folder
    // and the last one is the folder itself.
    for (const QStringList& calls : {ofSave, synced}) {
        QVERIFY2(calls.size() >= 2, qPrintable(calls.join(", ")));
        // The data first (the file under its temporary name), then the entry.
        QCOMPARE(QFileInfo(calls.at(calls.size() - 2)).absolutePath(), folder);
        QCOMPARE(QDir::cleanPath(calls.last()), folder);
    }
    QCOMPARE(QFileInfo(moved).absolutePath(), folder);
}

void TestImageAcquisition::loadImageFile_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("grey");
    // Each extension in colour and in grey, so both choosing the format and keeping greyscale are
    // covered.
    for (const char* ext : {"jpg", "jpeg", "png", "tif", "tiff", "bmp", "pnm"}) {
        QTest::addRow("%s colour", ext) << QString::fromLatin1(ext) << false;
        QTest::addRow("%s grey", ext) << QString::fromLatin1(ext) << true;
    }
}

void TestImageAcquisition::loadImageFile() {
    QFETCH(QString, extension);
    QFETCH(bool, grey);
    Fixture f;
    QImage page = pageWithBorder();
    if (grey)
        page = page.convertToFormat(QImage::Format_Grayscale8);
    const QString path = f.home + QStringLiteral("page.") + extension;
    if (extension == u"pnm") // written by Qt, which we do not write with
        QVERIFY(page.save(path, grey ? "pgm" : "ppm"));
    else
        ImageFile::replace(page, path);
    f.acquisition.LoadImageFile(ImageHolder::Temp, path);
    const QImage loaded = f.workspace.image(ImageHolder::Temp);
    QCOMPARE(loaded.size(), page.size());
    QCOMPARE(loaded.isGrayscale(), grey);
    // Lossy formats come close, the others exactly.
    const QRgb dark = loaded.pixel(20, 15);
    // A tolerance of 4 grey levels lets JPEG's loss pass.
    QVERIFY2(qAbs(qGray(dark) - 40) <= 4, qPrintable(QString::number(qGray(dark))));
    QCOMPARE(qGray(loaded.pixel(55, 35)) >= 250, true);
}

// A file is decoded by what it holds: pictures saved by phones and web pages
// often carry another format's extension.
void TestImageAcquisition::loadImageByContent_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    // Content and extension disagree in each row; the page must still load.
    QTest::newRow("jpeg named png") << "a.png"
                                    << "jpg";
    QTest::newRow("png named jpg") << "b.jpg"
                                   << "png";
    QTest::newRow("tiff named bmp") << "c.bmp"
                                    << "tif";
}

void TestImageAcquisition::loadImageByContent() {
    QFETCH(QString, name);
    QFETCH(QString, format);
    Fixture f;
    const QString path = f.home + name;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes are those of the row's format, under a name that claims another.
        file.write(ImageFile::encode(pageWithBorder(), format));
    }
    f.acquisition.LoadImageFile(ImageHolder::Temp, path);
    const QImage loaded = f.workspace.image(ImageHolder::Temp);
    QCOMPARE(loaded.size(), pageWithBorder().size());
    QVERIFY2(qAbs(qGray(loaded.pixel(20, 15)) - 40) <= 4,
             qPrintable(QString::number(qGray(loaded.pixel(20, 15)))));
}

void TestImageAcquisition::loadBadImageFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const auto encoded = [](const char* ext) {
        return ImageFile::encode(pageWithBorder(), QString::fromLatin1(ext));
    };
    // Keeping the first half of an encoded file gives a truncated image of that format.
    const auto half = [](QByteArray data) { return data.left(data.size() / 2); };
    const QString damaged = QStringLiteral("dosya bozuk ya da bir %1 resmi değil");
    QTest::newRow("truncated jpeg") << "a.jpg" << half(encoded("jpg")) << damaged.arg("JPEG");
    QTest::newRow("truncated png") << "a.png" << half(encoded("png")) << damaged.arg("PNG");
    QTest::newRow("truncated tiff") << "a.tif" << half(encoded("tif")) << damaged.arg("TIFF");
    QTest::newRow("truncated bmp") << "a.bmp" << half(encoded("bmp")) << damaged.arg("BMP");
    QTest::newRow("text named jpg")
        << "b.jpg" << QByteArray("Ad: AHMET\nSoyad: YILMAZ\n") << damaged.arg("JPEG");
    // Content that is an image of another kind reads as that kind, but when it
    // is damaged the message names the kind it is.
    QTest::newRow("truncated png named jpg")
        << "c.jpg" << half(encoded("png")) << damaged.arg("PNG");
    QTest::newRow("empty png") << "d.png" << QByteArray() << damaged.arg("PNG");
    QTest::newRow("not an image type")
        << "e.txt" << QByteArray("abc") << QStringLiteral("Bu dosya türü resim olarak açılamıyor");
    // An empty name writes no file; the load then looks for yok.jpg, which does not exist.
    QTest::newRow("missing") << QString() << QByteArray()
                             << QStringLiteral("Resim dosyası bulunamadı");
    // A valid JPEG whose frame header claims 20000 x 20000 pixels.
    QByteArray huge = encoded("jpg");
    // Finds the first baseline frame header (FF C0); after its two-byte length and one-byte
    // precision, bytes 5-6 hold the height and 7-8 the width, each set to 0x4E20, which is 20000.
    const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    huge[sof + 5] = char(0x4E);
    huge[sof + 6] = char(0x20);
    huge[sof + 7] = char(0x4E);
    huge[sof + 8] = char(0x20);
    // 20000 x 20000 is 400 million pixels, over the 50 million the message names; the GIF row's
    // 33040 x 64240 frame is 2,122,489,600 pixels, shown as 2122 million.
    QTest::newRow("huge") << "f.jpg" << huge
                          << QStringLiteral("Resim çok büyük (20000 x 20000 piksel); en fazla 50 "
                                            "milyon piksellik resimler açılabilir");
    // 64 bytes: a 16 x 8 screen whose one frame claims 33040 x 64240 pixels,
    // which the decoder would allocate (seconds and gigabytes) before failing.
    QTest::newRow("gif frame larger than its screen")
        << "g.gif" << readBytes(ZENOTRA_TEST_DATA "/fuzz/gif-huge-frame-small-screen.gif")
        << QStringLiteral("Resim çok büyük (2122 milyon piksel)");
}

void TestImageAcquisition::loadBadImageFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Fixture f;
    const QString path = f.home + (name.isEmpty() ? QStringLiteral("yok.jpg") : name);
    if (!name.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The marked image set beforehand shows that a failed load leaves the holder alone and emits
    // no imageChanged.
    const QImage before = marked(5, 5);
    f.workspace.setImage(ImageHolder::Temp, before);
    QSignalSpy changed(&f.workspace, &DocumentWorkspace::imageChanged);
    try {
        f.acquisition.LoadImageFile(ImageHolder::Temp, path);
        QFAIL("loaded");
    } catch (const EException& e) {
        // Checked with contains, so the message may carry more text around the expected part.
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(f.workspace.image(ImageHolder::Temp), before);
    QCOMPARE(changed.size(), 0);
}

// The encoder refused such an image with "Resim kodlanamadı: Unknown error".
void TestImageAcquisition::sideTooLongForJpeg_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("refused");
    // 65500 pixels on one side is the most the JPEG encoder takes; a longer side in either
    // direction is refused with the message checked below.
    QTest::newRow("too wide") << QSize(70000, 1) << true;
    QTest::newRow("too tall") << QSize(2, 65501) << true;
    QTest::newRow("longest side JPEG holds") << QSize(65500, 1) << false;
}

void TestImageAcquisition::sideTooLongForJpeg() {
    QFETCH(QSize, size);
    QFETCH(bool, refused);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    try {
        // Either encode succeeds and the row must allow it, or it throws EException and the row
        // must expect refusal.
        QVERIFY(!ImageFile::encode(image, "jpg").isEmpty());
        QVERIFY(!refused);
    } catch (const EException& e) {
        QVERIFY2(refused, qPrintable(e.message()));
        QCOMPARE(e.message(),
                 QStringLiteral("Resim JPEG olarak kaydedilemiyor: %1 × %2 piksel; JPEG bir "
                                "kenarda en çok 65.500 piksel tutar. Resmi kırpın ya da küçültün "
                                "veya PNG ya da TIFF olarak kaydedin.")
                     .arg(size.width())
                     .arg(size.height()));
    }
    // Other formats take it.
    QVERIFY(!ImageFile::encode(image, "png").isEmpty());
}

void TestImageAcquisition::prepareOcrImage() {
    Fixture f;
    const QImage colour = pageWithBorder();
    f.workspace.setImage(ImageHolder::Temp, colour);
    // The colour page moves to Orjinal, and Temp becomes a grey copy of the same size, which is
    // also written as the recognition file.
    f.acquisition.PrepareOcrImage();

    QCOMPARE(f.workspace.image(ImageHolder::Orjinal), colour);
    const QImage grey = f.workspace.image(ImageHolder::Temp);
    QCOMPARE(grey.format(), QImage::Format_Grayscale8);
    QCOMPARE(grey.size(), colour.size());
    const QString file = f.acquisition.ocrImagePath();
    // The file lies in a per-read folder under temp/ and is named LastOCRImage, without an
    // extension.
    QVERIFY2(file.startsWith(f.home + QStringLiteral("temp/")), qPrintable(file));
    QVERIFY(file.endsWith(QStringLiteral("/LastOCRImage")));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(3) == QByteArray("\xFF\xD8\xFF", 3)); // JPEG without an extension
    written.close();
    // The format is given because the name has no extension to go by.
    const QImage back = QImage(file, "jpeg");
    QCOMPARE(back.size(), colour.size());
    QVERIFY(back.isGrayscale());
}

void TestImageAcquisition::prepareOcrImageFailureLeavesHolders() {
    Fixture f;
    // A file where the work folders should be: no recognition file can be written.
    QDir(f.home + QStringLiteral("temp")).removeRecursively();
    QFile blocker(f.home + QStringLiteral("temp"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QImage colour = pageWithBorder();
    f.workspace.setImage(ImageHolder::Temp, colour);
    // The throw comes before the holders change: Temp keeps the colour page and Orjinal stays
    // empty.
    QVERIFY_THROWS_EXCEPTION(EException, f.acquisition.PrepareOcrImage());
    QCOMPARE(f.workspace.image(ImageHolder::Temp), colour);
    QVERIFY(f.workspace.image(ImageHolder::Orjinal).isNull());
    // And with nothing to recognise.
    f.workspace.setImage(ImageHolder::Temp, QImage());
    QVERIFY_THROWS_EXCEPTION(EException, f.acquisition.PrepareOcrImage());
}

void TestImageAcquisition::eachReadHasItsOwnWorkFiles() {
    // Two stations reading at once in one program folder.
    Fixture f;
    DocumentWorkspace otherWorkspace;
    // A second acquisition shares the settings and clerk but has its own workspace, as a second
    // station would.
    ImageAcquisition other(otherWorkspace, f.clerk, f.data, nullptr);
    f.workspace.setImage(ImageHolder::Temp, marked(40, 30));
    otherWorkspace.setImage(ImageHolder::Temp, marked(70, 50));
    f.acquisition.PrepareOcrImage();
    other.PrepareOcrImage();
    const QString mine = f.acquisition.ocrImagePath();
    const QString theirs = other.ocrImagePath();
    QVERIFY(mine != theirs);
    QCOMPARE(QImage(mine, "jpeg").size(), QSize(40, 30));
    QCOMPARE(QImage(theirs, "jpeg").size(), QSize(70, 50));
    // Other work files, such as the selection, go into the same per-read folder.
    QVERIFY(f.acquisition.workFile("selection.tiff").startsWith(QFileInfo(mine).path()));
    QVERIFY(!QFileInfo::exists(f.home + QStringLiteral("temp/LastOCRImage")));

    // The next read of the same station gets a fresh folder; the old one goes.
    f.acquisition.removeWorkFiles();
    // removeWorkFiles deletes this station's folder only; the other station's file remains.
    QVERIFY(!QFileInfo::exists(QFileInfo(mine).path()));
    QVERIFY(QFileInfo::exists(theirs));
    f.acquisition.PrepareOcrImage();
    QVERIFY(f.acquisition.ocrImagePath() != mine);
    other.removeWorkFiles();
    f.acquisition.removeWorkFiles();
    // Once both stations have removed their files, temp/ is empty.
    QCOMPARE(
        QDir(f.home + QStringLiteral("temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList());
}

void TestImageAcquisition::largePagesAreRecognisedSmaller_data() {
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("divisor");
    // A4 at 300 dpi, 8,699,840 pixels, is recognised at full size; A4 at 600 dpi, 34,806,376
    // pixels, is halved.
    QTest::newRow("identity card at 600 dpi") << QSize(2030, 1280) << 1;
    QTest::newRow("A4 at 300 dpi") << QSize(2480, 3508) << 1;
    QTest::newRow("A4 at 600 dpi") << QSize(4961, 7016) << 2;
}

void TestImageAcquisition::largePagesAreRecognisedSmaller() {
    QFETCH(QSize, page);
    QFETCH(int, divisor);
    Fixture f;
    QImage colour(page, QImage::Format_RGB32);
    colour.fill(QColor(250, 245, 235));
    QPainter(&colour).fillRect(QRect(100, 100, 400, 60), Qt::darkBlue);
    const QString file = f.home + QStringLiteral("sayfa.jpg");
    QImageWriter writer(file, "jpeg");
    QVERIFY(writer.write(colour));
    colour = QImage();

    // Qt's readers take every page within our own pixel limit.
    QImageReader reader(file);
    QCOMPARE(reader.read().size(), page);

    f.acquisition.LoadImageFile(ImageHolder::Temp, file);
    f.acquisition.PrepareOcrImage();
    QCOMPARE(f.acquisition.ocrImageDivisor(), divisor);
    // Only the recognition file is shrunk: Temp keeps the full page in grey and Orjinal the full
    // colour page.
    QCOMPARE(f.workspace.image(ImageHolder::Temp).size(), page);
    QCOMPARE(f.workspace.image(ImageHolder::Temp).format(), QImage::Format_Grayscale8);
    QCOMPARE(f.workspace.image(ImageHolder::Orjinal).size(), page);
    QImageReader ocr(f.acquisition.ocrImagePath());
    // Integer division: 4961 x 7016 halves to 2480 x 3508.
    QCOMPARE(ocr.read().size(), QSize(page.width() / divisor, page.height() / divisor));
}

void TestImageAcquisition::rotateViewCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("marker");
    // A 3x2 image with its marker at the top-left corner.
    QTest::newRow("1: +90, counter-clockwise") << 1 << QSize(2, 3) << QPoint(0, 2);
    QTest::newRow("2: -90, clockwise") << 2 << QSize(2, 3) << QPoint(1, 0);
    QTest::newRow("3: 180") << 3 << QSize(3, 2) << QPoint(2, 1);
    // Codes outside 1 to 3 become Upright through orientationFromCode, so 0, 4 and -1 leave the
    // image as it was.
    QTest::newRow("0: unchanged") << 0 << QSize(3, 2) << QPoint(0, 0);
    QTest::newRow("4: unchanged") << 4 << QSize(3, 2) << QPoint(0, 0);
    QTest::newRow("-1: unchanged") << -1 << QSize(3, 2) << QPoint(0, 0);
}

void TestImageAcquisition::rotateViewCodes() {
    QFETCH(int, code);
    QFETCH(QSize, size);
    QFETCH(QPoint, marker);
    Fixture f;
    f.workspace.setImage(ImageHolder::Orjinal, marked(3, 2));
    f.acquisition.RotateView(ImageHolder::Orjinal, orientationFromCode(code));
    const QImage img = f.workspace.image(ImageHolder::Orjinal);
    QCOMPARE(img.size(), size);
    QCOMPARE(img.pixel(marker), qRgb(255, 0, 0));
}

void TestImageAcquisition::cropWritesOverArchivedFile_data() {
    QTest::addColumn<bool>("front");
    QTest::newRow("front") << true;
    QTest::newRow("back") << false;
}

void TestImageAcquisition::cropWritesOverArchivedFile() {
    QFETCH(bool, front);
    Fixture f;
    // The front pairs holder On with box EDIT_ONYUZ, the back Arka with EDIT_ARKAYUZ; the active
    // page decides which pair cropActiveView uses.
    const ImageHolder view = front ? ImageHolder::On : ImageHolder::Arka;
    const QString box = front ? QStringLiteral("EDIT_ONYUZ") : QStringLiteral("EDIT_ARKAYUZ");
    f.workspace.setActivePage(front ? SidePage::Front : SidePage::Back);
    f.workspace.setImage(view, pageWithBorder());
    const QString archived = f.acquisition.SaveArchiveJpeg(view);
    // The box names the archived file that the crop writes over.
    f.workspace.panel().setText(box, archived);
    // A QRect made from two points includes both corners: 10 to 40 by 5 to 25 is 31 x 21 and
    // starts at the red marker.
    const QRect area(QPoint(10, 5), QPoint(40, 25));
    if (front)
        f.workspace.setFrontSelection(area);
    else
        f.workspace.setBackSelection(area);

    f.acquisition.cropActiveView();

    QCOMPARE(f.workspace.image(view).size(), QSize(31, 21));
    QCOMPARE(f.workspace.image(view).pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(ImageFile::read(archived).size(), QSize(31, 21));
    // The selection is cleared, and the archive still holds a single file.
    QVERIFY((front ? f.workspace.frontSelection() : f.workspace.backSelection()).isNull());
    QCOMPARE(f.archiveFiles(), QStringList{QFileInfo(archived).fileName()});
}

void TestImageAcquisition::cropWithoutSelectionOrFile() {
    Fixture f;
    const QImage page = pageWithBorder();
    f.workspace.setImage(ImageHolder::On, page);
    // No selection, or one outside the image: an error, nothing changes.
    QVERIFY_THROWS_EXCEPTION(EException, f.acquisition.cropActiveView());
    // (100, 100) lies outside the 60 x 40 page.
    f.workspace.setFrontSelection(QRect(100, 100, 10, 10));
    QVERIFY_THROWS_EXCEPTION(EException, f.acquisition.cropActiveView());
    QCOMPARE(f.workspace.image(ImageHolder::On), page);
    // A file that cannot be written: the view stays as it was.
    f.workspace.setFrontSelection(QRect(0, 0, 10, 10));
    // A path in a missing folder makes the write fail; the throw comes before the view changes.
    f.workspace.panel().setText("EDIT_ONYUZ", f.home + QStringLiteral("missing/kimlik1.jpg"));
    QVERIFY_THROWS_EXCEPTION(EException, f.acquisition.cropActiveView());
    QCOMPARE(f.workspace.image(ImageHolder::On), page);
    // Not archived yet: only the view is cropped.
    f.workspace.panel().setText("EDIT_ONYUZ", QString());
    // With the box empty no file is touched, so home then holds only the settings file.
    f.acquisition.cropActiveView();
    QCOMPARE(f.workspace.image(ImageHolder::On).size(), QSize(10, 10));
    QCOMPARE(QDir(f.home).entryList(QDir::Files), QStringList{"Zenotra.Ini"});
}

void TestImageAcquisition::turnChangesViewOnly() {
    Fixture f;
    f.workspace.setActivePage(SidePage::Back);
    f.workspace.setImage(ImageHolder::Arka, marked(3, 2));
    const QString archived = f.acquisition.SaveArchiveJpeg(ImageHolder::Arka);
    f.workspace.panel().setText("EDIT_ARKAYUZ", archived);
    // The turn is counter-clockwise: 3x2 becomes 2x3 with the marker at (0, 2), while the archived
    // file stays 3x2 and the front holder stays empty.
    f.acquisition.turnActiveView();
    QCOMPARE(f.workspace.image(ImageHolder::Arka).size(), QSize(2, 3));
    QCOMPARE(f.workspace.image(ImageHolder::Arka).pixel(0, 2), qRgb(255, 0, 0));
    QCOMPARE(ImageFile::read(archived).size(), QSize(3, 2));
    QVERIFY(f.workspace.image(ImageHolder::On).isNull());
}

void TestImageAcquisition::fitAsksBothViews() {
    Fixture f;
    QSignalSpy fit(&f.workspace, &DocumentWorkspace::fitRequested);
    f.acquisition.fitViews();
    // One request per view, front (On) first, then back (Arka).
    QCOMPARE(fit.size(), 2);
    QCOMPARE(fit[0][0].value<ImageHolder>(), ImageHolder::On);
    QCOMPARE(fit[1][0].value<ImageHolder>(), ImageHolder::Arka);
}

QTEST_GUILESS_MAIN(TestImageAcquisition)
#include "tst_imageacquisition.moc"
