// Opens the main window in a fresh program folder, reads sample documents the
// way a clerk would and saves what the window shows:
//   zenotra-screenshots SAMPLES_DIR OUT_DIR
// Each picture is taken at 1366x768 and at 1920x1080.

#include "window/TFKimlikSec.h"
#include "window/TFSifreSor.h"
#include "window/WindowSession.h"

#include "reading/ReadRunner.h"
#include "workspace/DocumentWorkspace.h"

#include <QApplication>

#ifdef HAVE_ZENOTRA_TESSERACT
#include "TesseractEngine.h"
#endif
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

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
