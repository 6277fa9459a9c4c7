// Opens the main window in a fresh program folder, reads sample documents the
// way a clerk would and saves what the window and its dialogs show:
//   zenotra-screenshots SAMPLES_DIR OUT_DIR
// on a screen of one size (scripts/screenshots runs it on 1024x768, 1366x768
// and 1920x1080); each file name ends in that size. The dialogs are taken on
// the laptop sizes only.

#include "HotelSchema.h"
#include "PostgresServer.h"
#include "window/HotelConnectionDialog.h"
#include "window/ImagePurgeDialog.h"
#include "window/ImageView.h"
#include "window/RecordGrid.h"
#include "window/ScreenFit.h"
#include "window/TFAktar.h"
#include "window/TFDestek.h"
#include "window/TFImageAyar.h"
#include "window/TFKimlikSec.h"
#include "window/TFKimlikTara3.h"
#include "window/TFKurulumSihirbazi.h"
#include "window/TFSifreSor.h"
#include "window/WindowSession.h"
#include "window/ZenotraRibbon.h"

#include "acquire/Scanner.h"
#include "acquire/ScannerListing.h"
#include "hotel/GuestList.h"
#include "hotel/HotelConnectionForm.h"
#include "privacy/ImagePurgeForm.h"
#include "reading/ReadRunner.h"
#include "records/RecordDatabase.h"
#include "records/RecordListColumns.h"
#include "records/RecordTable.h"
#include "settings/SettingsEditor.h"
#include "settings/Themes.h"
#include "setup/SetupAssistant.h"
#include "support/SupportLinks.h"
#include "workspace/DocumentTypeNames.h"
#include "workspace/DocumentWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#ifdef HAVE_ZENOTRA_TESSERACT
#include "TesseractEngine.h"
#endif
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace zenotra;

namespace {

// Dialogs are taken at the sizes of a laptop's screen, where they have to fit.
bool laptopScreen(const QSize& screen) {
    // True for 1024x768 and 1366x768, false for 1920x1080.
    return screen.height() <= 768;
}

// "-WIDTHxHEIGHT.png" of the screen the pictures are taken on.
QString g_suffix;

// Appends g_suffix, which main sets before any shot, so "passport" becomes
// "passport-1366x768.png".
QString named(const QString& base) {
    return base + g_suffix;
}

void settle() {
    // A fixed ten rounds of event handling let events queued by a show, a theme change or a model
    // update reach the widgets before a grab; it waits for no particular condition.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

bool shoot(QWidget& widget, const QString& file) {
    settle();
    // grab renders the widget itself rather than reading the screen. The result is false when the
    // file cannot be written, and callers fold it into their ok flags with &=.
    const bool ok = widget.grab().save(file);
    QTextStream(stdout) << (ok ? "Kaydedildi: " : "Kaydedilemedi: ") << file << Qt::endl;
    return ok;
}

// Two scanners as SANE names them, so the editor's list shows what a desk sees
// whatever this machine has connected.
class FakeScanner : public Scanner {
public:
    // The first id is the scanner named in the setup assistant's choices, the second the one
    // written as default scanner for the settings dialog.
    QList<ScannerSource> sources() override {
        return {{QStringLiteral("fujitsu:fi-7160:12345"), QStringLiteral("FUJITSU fi-7160")},
                {QStringLiteral("test:0"), QStringLiteral("Noname frontend-tester")}};
    }
    // Every other call does nothing or returns empty, so nothing is ever scanned.
    void selectSource(int) override {}
    QString selectedSourceName() const override { return QString(); }
    QList<double> offeredResolutions() override { return {}; }
    bool offersBorderDetection() override { return false; }
    bool offersDeskew() override { return false; }
    void resetParameters() override {}
    ScanResult acquire(const ScanRequest&) override { return {}; }
};

// "Ayarlar" once its scanner list has arrived, and "Tanitim ve Destek".
bool shootSettingsDialogs(WindowSession& session, const QDir& out) {
    AppContext& app = session.app();
    // Written before the editor and dialog are built, so the store already holds this default when
    // they are created.
    app.store().write(QStringLiteral("Common"), QStringLiteral("Default Scanner"),
                      QStringLiteral("test:0"));
    SettingsEditor editor(app.store(), app.dataModule().settings());
    FakeScanner scanner;
    ScannerListing listing(&scanner);
    TFImageAyar settings(editor, listing, session.interaction(), &session.window());
    settings.show();
    QElapsedTimer waited;
    waited.start();
    // The scanner list counts as ready once it is enabled; after 5 seconds the shot is taken
    // anyway.
    while (!settings.scannerList()->isEnabled() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    bool ok = shoot(settings, out.filePath(named(QStringLiteral("settings-editor"))));
    settings.hide();
    TFDestek support(SupportLinks(app.store()).contacts(), app.urlOpener(), &session.window());
    support.show();
    ok &= shoot(support, out.filePath(named(QStringLiteral("support-dialog"))));
    return ok;
}

} // namespace

// A day's list with a deleted record (red) and records never sent (yellow).
void showColouredList(AppContext& app, TFKimlikTara3& window) {
    RecordTable& records = app.records();
    const QStringList columns = {QStringLiteral("ADI"), QStringLiteral("SOYADI"),
                                 QStringLiteral("BELGETIPI"), QStringLiteral("PASS_UYRUK"),
                                 QStringLiteral("DOGUMYERI")};
    // The first record is left as inserted, the second is counted as transferred and the third is
    // marked deleted, giving one record in each state for the toggles below.
    records.insert(columns, {QStringLiteral("ÇİĞDEM"), QStringLiteral("ÖZTÜRK"),
                             QStringLiteral("NUFUS CUZDANI"), QStringLiteral("TUR"),
                             QStringLiteral("İSKENDERUN")});
    const qint64 sent = records.insert(columns, {QStringLiteral("ŞÜKRÜ"), QStringLiteral("IŞIK"),
                                                 QStringLiteral("NUFUS CUZDANI"),
                                                 QStringLiteral("TUR"), QStringLiteral("MUĞLA")});
    const qint64 deleted = records.insert(
        columns, {QStringLiteral("GÜLŞEN"), QStringLiteral("YILDIRIM"),
                  QStringLiteral("NUFUS CUZDANI"), QStringLiteral("TUR"), QStringLiteral("AĞRI")});
    records.countTransfer(sent);
    records.setDeleted(deleted, true);
    for (const char* toggle : {"bbSilinenler", "bbAktarRenkli"})
        window.action(QString::fromLatin1(toggle))->setChecked(true);
    settle();
}

// The search row while its search is at work on the list's thread: taken
// before the answer is let in, with the window's layout settled.
bool shootSearching(AppContext& app, TFKimlikTara3& window, const QDir& out) {
    RecordGrid* grid = window.recordGrid();
    RecordListModel& list = app.records().recordList();
    // The blocker lasts for the whole function, so neither typing "yıl" nor the clearing at the
    // end starts the grid's own search; the filter is requested directly instead.
    const QSignalBlocker quiet(grid->searchRow());
    grid->searchRow()->setText(QStringLiteral("yıl"));
    RecordListFilter filter = list.filter();
    filter.searchText = grid->searchRow()->text();
    filter.searchColumns = RecordListColumns::searchable(RecordListColumns::shownAtFirst());
    list.requestFilter(filter);
    // Only layout and polish events are delivered, not a full processEvents, so the layout settles
    // while the search's answer is still waiting in the queue.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::Polish);
    const QString file = out.filePath(named(QStringLiteral("record-list-searching")));
    // The shot counts only if the list is still busy at that moment; when it is not, && skips the
    // grab and no file is written.
    const bool ok = list.isBusy() && window.grab().save(file);
    QTextStream(stdout) << (ok ? "Kaydedildi: " : "Kaydedilemedi: ") << file << Qt::endl;
    QElapsedTimer waited;
    waited.start();
    // Waits up to 10 seconds for the search to end, then clears the text and sets the filter
    // without it, so later shots show the whole list.
    while (list.isBusy() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    grid->searchRow()->clear();
    filter.searchText.clear();
    list.setFilter(filter);
    settle();
    return ok;
}

// The day's heading filter opened over the list, with a guest of yesterday:
// the whole screen, since the pop-up is a window of its own.
bool shootFilter(AppContext& app, TFKimlikTara3& window, const QDir& out) {
    // database(name, false) fetches the connection without opening it.
    QSqlQuery q(QSqlDatabase::database(app.recordDatabase().connect(), false));
    // Record 1 is moved to yesterday at midnight, written as yyyy-MM-dd HH:mm:ss.zzz, so the list
    // holds a guest from a day other than today before it is filtered to today.
    q.prepare(QStringLiteral("UPDATE KIMLIK SET TARIH = ? WHERE KIMLIKID = 1"));
    q.addBindValue(QDate::currentDate().addDays(-1).startOfDay().toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    q.exec();
    app.records().RefreshRecordList();
    app.records().filterToday();
    settle();
    QWidget* popup = window.recordGrid()->openFilter(QStringLiteral("TARIH"));
    // Without a pop-up there is no shot, and the step counts as failed.
    if (!popup)
        return false;
    settle();
    const QString file = out.filePath(named(QStringLiteral("record-list-filter")));
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    QTextStream(stdout) << (ok ? "Kaydedildi: " : "Kaydedilemedi: ") << file << Qt::endl;
    popup->close();
    settle();
    return ok;
}

// The guest list of a hotel database on a PostgreSQL server of its own, with
// today's arrivals, and the connection dialog; nothing when PostgreSQL is
// not installed.
bool shootGuestList(AppContext& app, QWidget& window, const QDir& out) {
    // Without PostgreSQL the step is skipped and reported as a success, so the run does not fail
    // on such a machine.
    if (!PostgresServer::available())
        return true;
    PostgresServer server;
    // start returns an error text that is empty on success; a server that will not start fails the
    // step.
    const QString error = server.start();
    if (!error.isEmpty()) {
        QTextStream(stderr) << "PostgreSQL: " << error << Qt::endl;
        return false;
    }
    {
        // The connection lives in this block so db is destroyed before removeDatabase below; Qt
        // warns that a connection is still in use if a QSqlDatabase for it still exists.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("otel"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(server.port());
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(PostgresServer::user());
        if (!db.open() || !HotelSchema::reset(db))
            return false;
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        using Persons = QList<QPair<QString, QString>>;
        // Four reservations dated today, in rooms 101, 204, 305 and 412 with two, one, one and two
        // guests; the names include Turkish letters and an apostrophe.
        HotelSchema::addReservation(db, 1, QStringLiteral("101"), QStringLiteral("R"), today,
                                    Persons{{QStringLiteral("ÇİĞDEM"), QStringLiteral("ÖZTÜRK")},
                                            {QStringLiteral("ŞÜKRÜ"), QStringLiteral("ÖZTÜRK")}});
        HotelSchema::addReservation(
            db, 2, QStringLiteral("204"), QStringLiteral("R"), today,
            Persons{{QStringLiteral("GÜLŞEN"), QStringLiteral("YILDIRIM")}});
        HotelSchema::addReservation(db, 3, QStringLiteral("305"), QStringLiteral("R"), today,
                                    Persons{{QStringLiteral("JOHN"), QStringLiteral("O'NEIL")}});
        HotelSchema::addReservation(db, 4, QStringLiteral("412"), QStringLiteral("R"), today,
                                    Persons{{QStringLiteral("İLKNUR"), QStringLiteral("IŞIK")},
                                            {QStringLiteral("AĞAH"), QStringLiteral("IŞIK")}});
        HotelSchema::run(db, QStringLiteral("UPDATE REZKISI SET MID = 17 WHERE AD = 'GÜLŞEN'"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("otel"));
    // The server's connection string is parsed into the form and accepted into the store and
    // secrets that GuestList below is built from.
    HotelConnectionForm form = HotelConnectionForm::fromConnectionString(server.connectionString());
    form.accept(app.store(), app.secrets());

    bool ok = true;
    {
        GuestList list(app.store(), app.secrets(), app.interaction(), app.transferRecord());
        TFAktar dialog(list, {}, &window);
        QEventLoop loop;
        // Connected before show and exec, so the finished signal quits this loop whenever it
        // arrives once the dialog is up.
        QObject::connect(&list, &GuestList::finished, &loop, &QEventLoop::quit);
        dialog.show();
        loop.exec();
        // The third row is made current, so the shot shows a selected guest.
        dialog.grid()->setCurrentIndex(list.model().index(2, 0));
        ok &= shoot(dialog, out.filePath(named(QStringLiteral("guest-list"))));
    }
    HotelConnectionDialog connection(form, &window);
    connection.show();
    ok &= shoot(connection, out.filePath(named(QStringLiteral("hotel-connection"))));
    return ok;
}

// "Kurulum Sihirbazı" page by page, as an installer fills it in: the front
// office's window picked, the web page's fields chosen and, with PostgreSQL
// installed, the hotel database examined on a server of its own.
bool shootSetupAssistant(AppContext& app, QWidget& window, const QDir& out) {
    // The server is optional: it is null when PostgreSQL is missing or when start or the schema
    // reset fails, and each later step checks it.
    std::unique_ptr<PostgresServer> server;
    if (PostgresServer::available()) {
        server = std::make_unique<PostgresServer>();
        bool ready = server->start().isEmpty();
        if (ready) {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("kurulum"));
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(server->port());
            db.setDatabaseName(QStringLiteral("postgres"));
            db.setUserName(PostgresServer::user());
            ready = db.open() && HotelSchema::reset(db);
            HotelSchema::run(db, QStringLiteral("INSERT INTO PTARIH VALUES (CURRENT_DATE)"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("kurulum"));
        if (!ready)
            server.reset();
    }
    {
        // What the installer chose, as the assistant finds it when it opens.
        SetupAssistant chosen(app.store(), app.secrets(), app.desktop());
        // Loaded first and then changed, so choices not set here stay as load found them; saveAll
        // writes them back, and this assistant is destroyed at the end of the block.
        chosen.load();
        SetupChoices& c = chosen.choices();
        c.scanner = QStringLiteral("fujitsu:fi-7160:12345");
        c.targetCaption = QStringLiteral("Konuk Kaydı - Ön Büro");
        c.targetClass = QStringLiteral("OnBuro");
        c.browserPort = 9222;
        c.pageAddress = QStringLiteral("http://onburo.otel.local/konuk");
        c.webFields = {{QStringLiteral("EDIT_ADI"), QStringLiteral("ad")},
                       {QStringLiteral("EDIT_SOYADI"), QStringLiteral("soyad")},
                       {QStringLiteral("EDIT_TCNO"), QStringLiteral("tckimlik")},
                       {QStringLiteral("EDIT_DOGUMYERI"), QStringLiteral("dogumyeri")}};
        c.imageRetentionDays = 30;
        c.recordRetentionDays = 730;
        if (server)
            c.hotel = HotelConnectionForm::fromConnectionString(server->connectionString());
        c.mode = FrontOfficeMode::WebForm;
        chosen.saveAll();
    }
    FakeScanner scanner;
    ScannerListing listing(&scanner);
    SetupAssistant assistant(app.store(), app.secrets(), app.desktop());
    // sampleTransfer is wrapped in a lambda, so it is called only when the wizard asks for it, not
    // when the services are built.
    TFKurulumSihirbazi::Services services{listing, &scanner, app.pageScripting(),
                                          [&app] { return app.sampleTransfer(); }};
    TFKurulumSihirbazi wizard(assistant, std::move(services), &window);
    wizard.show();
    // Handles events while the wizard reports work, for up to 15 seconds; used after the wizard
    // opens and after the hotel check.
    auto waitIdle = [&wizard] {
        QElapsedTimer waited;
        waited.start();
        while (wizard.isWorking() && waited.elapsed() < 15000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    waitIdle();
    bool ok = true;
    const QList<std::pair<int, const char*>> pages = {
        {TFKurulumSihirbazi::Tarayici, "setup-scanner"},
        {TFKurulumSihirbazi::OnBuro, "setup-mode"},
        {TFKurulumSihirbazi::Hedef, "setup-target"},
        {TFKurulumSihirbazi::WebFormu, "setup-webform"},
        {TFKurulumSihirbazi::OtelVeritabani, "setup-hotel"},
        {TFKurulumSihirbazi::Gizlilik, "setup-privacy"},
        {TFKurulumSihirbazi::Deneme, "setup-test"}};
    for (const auto& [id, name] : pages) {
        // setStartId followed by restart opens the wizard straight on each page, without passing
        // through the pages before it.
        wizard.setStartId(id);
        wizard.restart();
        if (id == TFKurulumSihirbazi::OnBuro)
            wizard.findChild<QAbstractButton*>(QStringLiteral("RBMod0"))->click();
        if (id == TFKurulumSihirbazi::WebFormu)
            assistant.setPageFields({QStringLiteral("ad"), QStringLiteral("soyad"),
                                     QStringLiteral("tckimlik"), QStringLiteral("dogumyeri"),
                                     QStringLiteral("uyruk"), QStringLiteral("odano")});
        if (id == TFKurulumSihirbazi::OtelVeritabani && server) {
            // With a server running, BBOtelSina is clicked and the wizard's work is awaited before
            // the shot.
            wizard.findChild<QPushButton*>(QStringLiteral("BBOtelSina"))->click();
            waitIdle();
        }
        ok &= shoot(wizard, out.filePath(named(QString::fromLatin1(name))));
    }
    return ok;
}

// "Resim İmhası" on an installation from before the no-archive rule: card
// images of earlier guests still in the archive, counted and ready to go.
bool shootImagePurge(AppContext& app, QWidget& window, const QDir& out) {
    const QString archive = app.store().programFolder() + QStringLiteral("Archive/");
    QDir().mkpath(archive);
    QSqlQuery q(QSqlDatabase::database(app.recordDatabase().connect(), false));
    q.prepare(QStringLiteral("INSERT INTO KIMLIK (ADI, SOYADI, BELGETIPI, TARIH, ONYUZ, ARKAYUZ) "
                             "VALUES ('ÖRNEK', 'MİSAFİR', ?, ?, ?, ?)"));
    for (int i = 1; i <= 14; ++i) {
        // Rows 3, 6, 9 and 12 get one image file and the second document type; the other ten get
        // two files and the first type.
        const bool paper = i % 3 != 0;
        QStringList files;
        for (const char* side : {"on", "arka"}) {
            // Leaving before the second side keeps one path in files, so files.value(1) binds an
            // empty value.
            if (!paper && QByteArray(side) == "arka")
                break;
            files << archive + QStringLiteral("kimlik-eski%1%2.jpg").arg(i).arg(side);
            QFile f(files.last());
            if (f.open(QIODevice::WriteOnly))
                f.write("jpeg");
        }
        const QStringList cards = DocumentTypeNames::identityDocuments();
        // value(1, value(0)) falls back to the first type when identityDocuments has only one
        // entry.
        q.addBindValue(paper ? cards.value(0) : cards.value(1, cards.value(0)));
        // Month and day come from i % 9: i = 1 gives month 2, day 11; i = 9 gives month 1, day 10;
        // i = 10 repeats i = 1.
        q.addBindValue(QStringLiteral("2025-0%1-1%2 10:00:00.000").arg(1 + i % 9).arg(i % 9));
        q.addBindValue(files.value(0));
        q.addBindValue(files.value(1));
        q.exec();
    }
    ImagePurgeForm form(app.privacy(), app.recordDatabase().connect());
    ImagePurgeDialog dialog(form, app.interaction(), app.urlOpener(), &window);
    QEventLoop loop;
    // Connected before show and exec, so the loop ends once the form reports its count, and the
    // dialog is grabbed with its numbers filled in.
    QObject::connect(&form, &ImagePurgeForm::counted, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec();
    return shoot(dialog, out.filePath(named(QStringLiteral("image-purge"))));
}

// Definition mode on a sample page: the chooser with a typed name, then an
// area selected on the front view and dragged over the surname box, which
// carries the highlight while the button is held.
bool shootDefinitionMode(AppContext& app, TFKimlikTara3& window, const QDir& samples,
                         const QDir& out) {
    app.workspace().setActivePage(SidePage::Front);
    app.reader().startRead(samples.filePath(QStringLiteral("tr-chip-front-1.png")));
    app.reader().waitForFinished();
    bool ok = true;
    // Started before bbTanit is triggered, this timer polls every 20 ms for a TFKimlikSec as the
    // active modal widget, then types the name, grabs, accepts and deletes itself. If the chooser
    // runs its own modal loop, the timer still fires inside it.
    auto* answer = new QTimer;
    answer->setInterval(20);
    QObject::connect(answer, &QTimer::timeout, [&ok, answer, &out] {
        auto* chooser = qobject_cast<TFKimlikSec*>(QApplication::activeModalWidget());
        if (!chooser || !chooser->isVisible())
            return;
        answer->stop();
        answer->deleteLater();
        chooser->findChild<QComboBox*>(QStringLiteral("cbKimlik"))
            ->setEditText(QStringLiteral("EHLIYET"));
        ok &= shoot(*chooser, out.filePath(named(QStringLiteral("definition-chooser"))));
        chooser->accept();
    });
    answer->start();
    window.action(QStringLiteral("bbTanit"))->trigger();

    ImageView* view = window.view(int(ImageHolder::On));
    QWidget* port = view->viewport();
    // Sends a synchronous mouse event to the viewport: a move carries no button of its own, press
    // and release carry the left one, and held gives the buttons down after the event.
    auto send = [port](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(port->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    };
    // The surname's line of the card (its top-left corner at 118,118).
    const QRect area(462, 333, 538, 44);
    // QRect::right() and bottom() are the last pixels inside, so 1 is added: 462 + 538 − 1 + 1 =
    // 1000 and 333 + 44 − 1 + 1 = 377, the corner just past the area, mapped from scene to view.
    const QPoint from = view->mapFromScene(QPointF(area.topLeft()));
    const QPoint to = view->mapFromScene(QPointF(area.right() + 1, area.bottom() + 1));
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    auto* surname = window.findChild<QLineEdit*>(QStringLiteral("EDIT_SOYADI"));
    // The centre of the surname box, mapped into viewport coordinates through global ones; it can
    // lie outside the viewport.
    const QPoint over = port->mapFromGlobal(surname->mapToGlobal(surname->rect().center()));
    // A second press inside the selection is moved over the box and not released, so the grab
    // shows the drag in progress.
    send(QEvent::MouseButtonPress, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, over, Qt::LeftButton);
    ok &= shoot(window, out.filePath(named(QStringLiteral("definition-mode"))));
    // Let go over the page again: no box, nothing is read.
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, (from + to) / 2, Qt::NoButton);
    window.action(QStringLiteral("bbTanit"))->trigger();
    return ok;
}

int main(int argc, char** argv) {
#ifdef HAVE_ZENOTRA_TESSERACT
    TesseractEngine::limitThreads(argc, argv); // as the program itself runs the engine
#endif
    QApplication qapp(argc, argv);
    // Exactly two arguments and a primary screen are required; otherwise the usage line goes to
    // stderr and the exit code is 2.
    if (argc != 3 || !QGuiApplication::primaryScreen()) {
        QTextStream(stderr) << "Kullanım: zenotra-screenshots ÖRNEK_KLASÖRÜ ÇIKTI_KLASÖRÜ\n";
        return 2;
    }
    const QDir samples(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());
    // Named by the screen; the window as large as it opens there maximised,
    // with the title bar a window manager adds taken off.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // An available area of 1366 by 768 gives "-1366x768.png".
    g_suffix = QStringLiteral("-%1x%2.png").arg(screen.width()).arg(screen.height());
    const QMargins frame = ScreenFit::assumedFrame();
    // The window size is the available area less the frame a window manager is assumed to add.
    const QSize size = screen.shrunkBy(frame);
    bool ok = true;
    // The temporary folder serves as the program folder for this run and is removed when main
    // returns. XDG_CONFIG_HOME is pointed into it, so configuration looked up there also comes
    // from the fresh folder.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/xdg").toUtf8());
    // Every picture shows the default look, whatever the day.
    QFile settings(home.path() + QStringLiteral("/Zenotra.Ini"));
    // The ini is written with CRLF line ends before the session is created, so the session starts
    // from it.
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[Gorunum]\r\nHergun farkli Tema=0\r\n");
    settings.close();
    WindowSession session(home.path() + u'/');
    session.show(size);
    // ZENOTRA_SCREENSHOTS_ONLY=setup-assistant: the assistant's pages alone.
    if (qEnvironmentVariable("ZENOTRA_SCREENSHOTS_ONLY") == QLatin1String("setup-assistant")) {
        const bool taken =
            !laptopScreen(screen) || shootSetupAssistant(session.app(), session.window(), out);
        session.window().hide();
        return taken ? 0 : 1;
    }
    // Under its title bar in the screen's top-left corner, as maximised.
    session.window().move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() +
                          QPoint(frame.left(), frame.top()));
    AppContext& app = session.app();
    TFKimlikTara3& window = session.window();
    // Sets the page the read belongs to, starts reading the sample and blocks until it has
    // finished, so each shot shows a completed read.
    auto read = [&](const QString& sample, SidePage side) {
        app.workspace().setActivePage(side);
        app.reader().startRead(samples.filePath(sample));
        app.reader().waitForFinished();
    };
    read(QStringLiteral("passport-1.png"), SidePage::Front);
    ok &= shoot(window, out.filePath(named(QStringLiteral("passport"))));
    read(QStringLiteral("tr-id-front-1.png"), SidePage::Front);
    ok &= shoot(window, out.filePath(named(QStringLiteral("card-front"))));
    read(QStringLiteral("tr-id-back-1.png"), SidePage::Back);
    ok &= shoot(window, out.filePath(named(QStringLiteral("card-back"))));
    showColouredList(app, window);
    ok &= shoot(window, out.filePath(named(QStringLiteral("record-list"))));
    if (laptopScreen(screen)) {
        // The same desk in three looks; the last also with its second ribbon tab.
        for (const char* theme : {"Caramel", "Marine", "Graphite"}) {
            // Each theme is applied by the index found from its name; file names use the
            // lower-cased name, as in "theme-marine".
            window.applyTheme(Themes::indexOf(QString::fromLatin1(theme)));
            ok &= shoot(window,
                        out.filePath(named(
                            QStringLiteral("theme-%1").arg(QString::fromLatin1(theme).toLower()))));
        }
        // The second ribbon tab is shown for one shot under Graphite, then the tab and the default
        // theme are put back before the remaining shots.
        window.ribbon()->setCurrentTab(1);
        ok &= shoot(window, out.filePath(named(QStringLiteral("theme-graphite-definitions"))));
        window.ribbon()->setCurrentTab(0);
        window.applyTheme(Themes::indexOf(Themes::defaultName()));
        ok &= shootSearching(app, window, out);
        ok &= shootFilter(app, window, out);
        // Built with three type names and the workspace's Temp image, and shown without a modal
        // loop so it can be grabbed directly.
        TFKimlikSec chooser({QStringLiteral("TC Nüfus Cüzdanı-Ön Yüz"),
                             QStringLiteral("TC Nüfus Cüzdanı-Arka Yüz"),
                             QStringLiteral("PASAPORT")},
                            app.workspace().image(ImageHolder::Temp), &window);
        chooser.show();
        ok &= shoot(chooser, out.filePath(named(QStringLiteral("type-chooser"))));
        chooser.hide();
        TFSifreSor password(&window);
        password.show();
        ok &= shoot(password, out.filePath(named(QStringLiteral("password"))));
        password.hide();
        // Each step returns its own success; &= keeps ok false once any shot has failed, while the
        // remaining steps still run.
        ok &= shootSettingsDialogs(session, out);
        ok &= shootGuestList(app, window, out);
        ok &= shootSetupAssistant(app, window, out);
        ok &= shootImagePurge(app, window, out);
        ok &= shootDefinitionMode(app, window, samples, out);
    }
    window.hide();
    return ok ? 0 : 1;
}
