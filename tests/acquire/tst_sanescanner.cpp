#include "FakeInteraction.h"
#include "SaneScanner.h"
#include "acquire/ImageAcquisition.h"
#include "settings/DataModule.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace zenotra;

// Drives SANE's "test" device through a private configuration folder: the
// device offers 75..600 dpi in steps of 75 and, by default, scans a black and
// white grid of 10 mm squares (white first) over an area 8 mm wide and 30 mm
// high, so each page is a white square over a black one over a white one.
namespace {

// The test device stops its reader thread by asynchronous cancellation; a reader
// stopped inside the allocator leaves that thread's malloc arena locked, and a
// later reader given the same arena hangs the process. Each stopped scan runs in
// a child process of its own, with SIGPIPE as a program has it at start (the
// test framework's handler replaced); its exit code is the result (-1: a signal
// ended it). The stopped reader can also deadlock on its own arena as it exits,
// inside the device's cancel (about once in two hundred scans on a loaded
// machine): a child that does not end within 10 s is killed and the scan tried
// again, twice at most, so that only a hang that repeats fails (-2).
int stoppedScanInChildProcess(const std::function<int()>& work) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGPIPE, SIG_DFL);
            _exit(work());
        }
        int status = 0;
        for (int waited = 0; waited < 200; ++waited) {
            if (waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            QThread::msleep(50);
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return -2;
}

} // namespace

class TestSaneScanner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void listsDevicesAndResolutions();
    void scanFollowsOfferedResolutionsCropsAndTurns();
    void noScannerConnected();
    void unknownScanner();
    void cancelledOrFailedScan_data();
    void cancelledOrFailedScan();
    void framesOfEveryKind_data();
    void framesOfEveryKind();
    void threePassColourMatchesOnePass();

private:
    // Writes the configuration; `extra` lines go to test.conf, `enabled` false
    // leaves dll.conf empty (no backend at all).
    void configure(const QByteArray& extra = {}, bool enabled = true);

    // Only this folder is searched: no system backend is loaded.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSaneScanner::initTestCase() {
    // SANE reads SANE_CONFIG_DIR once per process; each test rewrites the files
    // in it, which SANE reads again at every initialisation.
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_dir->path() + QStringLiteral("/sane.d")));
}

void TestSaneScanner::init() {
    configure();
}

void TestSaneScanner::configure(const QByteArray& extra, bool enabled) {
    const QString sane = m_dir->path() + QStringLiteral("/sane.d");
    QDir().mkpath(sane);
    QFile dll(sane + QStringLiteral("/dll.conf"));
    QVERIFY(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
    dll.write(enabled ? "test\n" : "");
    dll.close();
    QFile test(sane + QStringLiteral("/test.conf"));
    QVERIFY(test.open(QIODevice::WriteOnly | QIODevice::Truncate));
    test.write("number_of_devices 2\n"
               "resolution_min 75.0\nresolution_max 600.0\nresolution_quant 75.0\n"
               "resolution 150.0\n"
               "test-picture \"Grid\"\n"
               "br_x 8.0\nbr_y 30.0\n" +
               extra);
    test.close();
}

void TestSaneScanner::listsDevicesAndResolutions() {
    SaneScanner scanner;
    const QList<ScannerSource> sources = scanner.sources();
    QCOMPARE(sources.size(), 2);
    QCOMPARE(sources[0].name, QStringLiteral("test:0"));
    QCOMPARE(sources[1].name, QStringLiteral("test:1"));
    QVERIFY(sources[0].description.contains(QStringLiteral("frontend-tester")));
    QCOMPARE(scanner.selectedSourceName(), QStringLiteral("test:0"));
    scanner.selectSource(1);
    QCOMPARE(scanner.selectedSourceName(), QStringLiteral("test:1"));
    QCOMPARE(scanner.offeredResolutions(), (QList<double>{75, 150, 300, 600}));
    QVERIFY(!scanner.offersDeskew());
    QVERIFY(!scanner.offersBorderDetection());
}

void TestSaneScanner::scanFollowsOfferedResolutionsCropsAndTurns() {
    QTemporaryDir home;
    FakeInteraction clerk;
    SettingsStore store(home.path() + u'/', &clerk);
    DocumentWorkspace workspace;
    DataModule data(store, workspace, clerk);
    data.reloadSettings();
    store.write(Keys::DefaultScanner.sectionName(), Keys::DefaultScanner.keyName(), "test:1");
    store.write(Keys::DefaultResolution.sectionName(), Keys::DefaultResolution.keyName(), "200");
    SaneScanner scanner;
    ImageAcquisition acquisition(workspace, clerk, data, &scanner);

    QVERIFY(acquisition.ScanDocument(ImageHolder::Temp));

    QCOMPARE(workspace.scanResolution(), 300.0);
    QCOMPARE(scanner.selectedSourceName(), QStringLiteral("test:1"));
    QVERIFY(clerk.messages.isEmpty());
    // At 300 dpi the page is 94 x 354 pixels. The white squares above and below
    // are cropped away; the black 8 x 10 mm square is left and turned on its side.
    const QImage page = workspace.image(ImageHolder::Temp);
    QVERIFY2(qAbs(page.width() - 118) <= 2 && page.height() == 94,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            QCOMPARE(page.pixel(x, y), qRgb(0, 0, 0));
}

void TestSaneScanner::noScannerConnected() {
    configure({}, false);
    QTemporaryDir home;
    FakeInteraction clerk;
    SettingsStore store(home.path() + u'/', &clerk);
    DocumentWorkspace workspace;
    DataModule data(store, workspace, clerk);
    store.write(Keys::DefaultScanner.sectionName(), Keys::DefaultScanner.keyName(), "test:0");
    SaneScanner scanner;
    QVERIFY(scanner.sources().isEmpty());
    ImageAcquisition acquisition(workspace, clerk, data, &scanner);
    try {
        acquisition.ScanDocument(ImageHolder::Temp);
        QFAIL("no error");
    } catch (const EException& e) {
        QCOMPARE(e.message(), QStringLiteral("Bağlı Tarayıcı Bulunamadı!"));
    }
}

void TestSaneScanner::unknownScanner() {
    QTemporaryDir home;
    FakeInteraction clerk;
    SettingsStore store(home.path() + u'/', &clerk);
    DocumentWorkspace workspace;
    DataModule data(store, workspace, clerk);
    // Names match exactly: a different case is another scanner.
    store.write(Keys::DefaultScanner.sectionName(), Keys::DefaultScanner.keyName(), "TEST:0");
    SaneScanner scanner;
    ImageAcquisition acquisition(workspace, clerk, data, &scanner);
    QVERIFY(!acquisition.ScanDocument(ImageHolder::Temp));
    QCOMPARE(clerk.messages,
             QStringList{"TEST:0 Adlı Tarayıcı Yüklü Değil ! Lütfen Önce Yükleyiniz."});
    QVERIFY(workspace.image(ImageHolder::Temp).isNull());
}

void TestSaneScanner::cancelledOrFailedScan_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("outcome");
    QTest::newRow("cancelled") << QByteArray("SANE_STATUS_CANCELLED")
                               << int(ScanResult::Outcome::Cancelled);
    QTest::newRow("paper jam") << QByteArray("SANE_STATUS_JAMMED")
                               << int(ScanResult::Outcome::Failed);
    QTest::newRow("i/o error") << QByteArray("SANE_STATUS_IO_ERROR")
                               << int(ScanResult::Outcome::Failed);
}

void TestSaneScanner::cancelledOrFailedScan() {
    QFETCH(QByteArray, status);
    QFETCH(int, outcome);
    configure("read-status-code \"" + status + "\"\n");
    // Small pages only: the test device's reader blocks on a full pipe once
    // the frontend stops reading. Repeated, one child each, because the reader
    // sometimes writes into the closed pipe after the stop, which must not end
    // the program.
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(stoppedScanInChildProcess([] {
                     SaneScanner scanner;
                     scanner.sources();
                     ScanRequest request;
                     request.resolution = 75;
                     return int(scanner.acquire(request).outcome);
                 }),
                 outcome);
    }
    // 0: nothing acquired, nothing said, the working image as it was.
    QCOMPARE(stoppedScanInChildProcess([] {
                 QTemporaryDir home;
                 FakeInteraction clerk;
                 SettingsStore store(home.path() + u'/', &clerk);
                 DocumentWorkspace workspace;
                 DataModule data(store, workspace, clerk);
                 store.write(Keys::DefaultScanner.sectionName(), Keys::DefaultScanner.keyName(),
                             "test:0");
                 store.write(Keys::DefaultResolution.sectionName(),
                             Keys::DefaultResolution.keyName(), "75");
                 SaneScanner scanner;
                 ImageAcquisition acquisition(workspace, clerk, data, &scanner);
                 QImage before(4, 4, QImage::Format_RGB32);
                 before.fill(Qt::green);
                 workspace.setImage(ImageHolder::Temp, before);
                 const bool acquired = acquisition.ScanDocument(ImageHolder::Temp);
                 return int(acquired) | int(!clerk.messages.isEmpty()) << 1 |
                        int(workspace.image(ImageHolder::Temp) != before) << 2;
             }),
             0);
}

void TestSaneScanner::framesOfEveryKind_data() {
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<bool>("colour");
    QTest::newRow("grey 8") << QByteArray("depth 8\n") << false;
    QTest::newRow("grey 16") << QByteArray("depth 16\n") << false;
    QTest::newRow("line art") << QByteArray("depth 1\n") << false;
    QTest::newRow("colour 8") << QByteArray("depth 8\n") << true;
    QTest::newRow("colour 16") << QByteArray("depth 16\n") << true;
    QTest::newRow("colour, three passes") << QByteArray("depth 8\nthree-pass true\n"
                                                        "three-pass-order \"GBR\"\n")
                                          << true;
    QTest::newRow("hand scanner, height unknown") << QByteArray("hand-scanner true\n") << false;
}

void TestSaneScanner::framesOfEveryKind() {
    QFETCH(QByteArray, conf);
    QFETCH(bool, colour);
    configure(conf);
    SaneScanner scanner;
    scanner.sources();
    ScanRequest request;
    request.resolution = 75;
    request.colour = colour;
    const ScanResult result = scanner.acquire(request);
    QCOMPARE(int(result.outcome), int(ScanResult::Outcome::Acquired));
    const QImage& img = result.image;
    QCOMPARE(img.format() == QImage::Format_Grayscale8, !colour);
    QVERIFY(img.height() > 0);
    // The grid: white in the top-left square, black in the one below it.
    const int square = 75 * 10 / 25; // 10 mm at 75 dpi, about 29 pixels
    QCOMPARE(img.pixel(2, 2), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(2, square + 3), qRgb(0, 0, 0));
}

void TestSaneScanner::threePassColourMatchesOnePass() {
    // The colour pattern tells the channels apart: three frames sent in the
    // order green, blue, red must give the picture a one-pass scan gives.
    QImage pictures[2];
    for (bool threePass : {false, true}) {
        configure(threePass ? "test-picture \"Color pattern\"\nthree-pass true\n"
                              "three-pass-order \"GBR\"\nbr_x 40.0\n"
                            : "test-picture \"Color pattern\"\nbr_x 40.0\n");
        SaneScanner scanner;
        scanner.sources();
        ScanRequest request;
        request.resolution = 75;
        const ScanResult result = scanner.acquire(request);
        QCOMPARE(int(result.outcome), int(ScanResult::Outcome::Acquired));
        pictures[threePass] = result.image;
    }
    QVERIFY(!pictures[0].isGrayscale());
    QCOMPARE(pictures[1], pictures[0]);
}

QTEST_GUILESS_MAIN(TestSaneScanner)
#include "tst_sanescanner.moc"
