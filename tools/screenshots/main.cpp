// Opens the main window in a fresh program folder, reads sample documents the
// way a clerk would and saves what the window shows:
//   zenotra-screenshots SAMPLES_DIR OUT_DIR
// Each picture is taken at 1366x768 and at 1920x1080.

#include "window/TFKimlikSec.h"
#include "window/TFKimlikTara3.h"
#include "window/TFSifreSor.h"
#include "window/WindowSession.h"
#include "window/ZenotraRibbon.h"

#include "reading/ReadRunner.h"
#include "records/RecordTable.h"
#include "settings/Themes.h"
#include "workspace/DocumentWorkspace.h"

#include <QAction>
#include <QApplication>

#ifdef HAVE_ZENOTRA_TESSERACT
#include "TesseractEngine.h"
#endif
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace zenotra;

namespace {

const QList<QSize> kSizes = {QSize(1366, 768), QSize(1920, 1080)};

void settle() {
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

bool shoot(QWidget& widget, const QString& file) {
    settle();
    const bool ok = widget.grab().save(file);
    QTextStream(stdout) << (ok ? "Kaydedildi: " : "Kaydedilemedi: ") << file << Qt::endl;
    return ok;
}

} // namespace

// A day's list with a deleted record (red) and records never sent (yellow).
void showColouredList(AppContext& app, TFKimlikTara3& window) {
    RecordTable& records = app.records();
    const QStringList columns = {QStringLiteral("ADI"), QStringLiteral("SOYADI"),
                                 QStringLiteral("BELGETIPI"), QStringLiteral("PASS_UYRUK"),
                                 QStringLiteral("DOGUMYERI")};
    records.insert(columns, {QStringLiteral("ÇİĞDEM"), QStringLiteral("ÖZTÜRK"),
                             QStringLiteral("NUFUS CUZDANI"), QStringLiteral("TUR"),
                             QStringLiteral("İSKENDERUN")});
    const qint64 sent = records.insert(columns, {QStringLiteral("ŞÜKRÜ"), QStringLiteral("IŞIK"),
                                                 QStringLiteral("NUFUS CUZDANI"),
                                                 QStringLiteral("TUR"), QStringLiteral("MUĞLA")});
    const qint64 deleted = records.insert(
        columns, {QStringLiteral("GÜLŞEN"), QStringLiteral("YILDIRIM"),
                  QStringLiteral("NUFUS CUZDANI"), QStringLiteral("TUR"), QStringLiteral("AĞRI")});
    records.update(sent, {QStringLiteral("AKTARILDI")}, {1});
    records.setDeleted(deleted, true);
    for (const char* toggle : {"bbSilinenler", "bbAktarRenkli"})
        window.action(QString::fromLatin1(toggle))->setChecked(true);
    settle();
}

int main(int argc, char** argv) {
#ifdef HAVE_ZENOTRA_TESSERACT
    TesseractEngine::limitThreads(argc, argv); // as the program itself runs the engine
#endif
    QApplication qapp(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "Kullanım: zenotra-screenshots ÖRNEK_KLASÖRÜ ÇIKTI_KLASÖRÜ\n";
        return 2;
    }
    const QDir samples(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());
    bool ok = true;
    for (const QSize& size : kSizes) {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", (home.path() + "/xdg").toUtf8());
        // Every picture shows the default look, whatever the day.
        QFile settings(home.path() + QStringLiteral("/Zenotra.Ini"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[Gorunum]\r\nHergun farkli Tema=0\r\n");
        settings.close();
        WindowSession session(home.path() + u'/');
        session.show(size);
        AppContext& app = session.app();
        TFKimlikTara3& window = session.window();
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        auto read = [&](const QString& sample, SidePage side) {
            app.workspace().setActivePage(side);
            app.reader().startRead(samples.filePath(sample));
            app.reader().waitForFinished();
        };
        read(QStringLiteral("passport-1.png"), SidePage::Front);
        ok &= shoot(window, out.filePath(QStringLiteral("passport") + suffix));
        read(QStringLiteral("tr-id-front-1.png"), SidePage::Front);
        ok &= shoot(window, out.filePath(QStringLiteral("card-front") + suffix));
        read(QStringLiteral("tr-id-back-1.png"), SidePage::Back);
        ok &= shoot(window, out.filePath(QStringLiteral("card-back") + suffix));
        showColouredList(app, window);
        ok &= shoot(window, out.filePath(QStringLiteral("record-list") + suffix));
        if (size == kSizes.first()) {
            // The same desk in three looks; the last also with its second ribbon tab.
            for (const char* theme : {"Caramel", "Marine", "Graphite"}) {
                window.applyTheme(Themes::indexOf(QString::fromLatin1(theme)));
                ok &= shoot(
                    window,
                    out.filePath(
                        QStringLiteral("theme-%1.png").arg(QString::fromLatin1(theme).toLower())));
            }
            window.ribbon()->setCurrentTab(1);
            ok &= shoot(window, out.filePath(QStringLiteral("theme-graphite-definitions.png")));
            window.ribbon()->setCurrentTab(0);
            window.applyTheme(Themes::indexOf(Themes::defaultName()));
        }
        if (size == kSizes.first()) {
            TFKimlikSec chooser({QStringLiteral("TC Nüfus Cüzdanı-Ön Yüz"),
                                 QStringLiteral("TC Nüfus Cüzdanı-Arka Yüz"),
                                 QStringLiteral("PASAPORT")},
                                app.workspace().image(ImageHolder::Temp), &window);
            chooser.show();
            ok &= shoot(chooser, out.filePath(QStringLiteral("type-chooser.png")));
            TFSifreSor password(&window);
            password.show();
            ok &= shoot(password, out.filePath(QStringLiteral("password.png")));
        }
        window.hide();
    }
    return ok ? 0 : 1;
}
