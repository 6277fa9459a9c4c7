// Times the image steps every read goes through: PrepareOcrImage (colour copy,
// grey conversion, recognition JPEG) plus SaveArchiveJpeg, for an A6 page at
// 300 and 600 dpi; and, for scans, the straightening, border crop and turn.
// Usage: bench_acquire [image]  (the image is scaled to the page; without one a
// synthetic page with print-like detail is used)

#include "acquire/ImageAcquisition.h"
#include "acquire/ImageFile.h"
#include "acquire/PageGeometry.h"
#include "settings/DataModule.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/Interaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTransform>

#include "FakeInteraction.h"

#include <algorithm>
#include <cstdio>

using namespace zenotra;

namespace {

// A light card background with a photo-like block and rows of small dark
// marks, about what a scanned identity page gives the encoder.
QImage syntheticPage(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(236, 230, 220));
    QPainter p(&img);
    const double u = size.width() / 1240.0;
    QLinearGradient g(0, 0, 300 * u, 400 * u);
    g.setColorAt(0, QColor(120, 90, 70));
    g.setColorAt(1, QColor(200, 170, 150));
    p.fillRect(QRectF(60 * u, 200 * u, 300 * u, 400 * u), g);
    QRandomGenerator rng(7);
    for (double y = 220 * u; y < size.height() - 60 * u; y += 48 * u)
        for (double x = 420 * u; x < size.width() - 60 * u; x += 26 * u)
            if (rng.bounded(5))
                p.fillRect(QRectF(x, y, (10 + rng.bounded(12)) * u, 28 * u),
                           QColor(30 + rng.bounded(40), 30, 40));
    p.end();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(9)) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return img;
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QImage specimen = source.isEmpty() ? QImage() : ImageFile::read(source);

    QTemporaryDir dir;
    FakeInteraction clerk; // answers No, records what is shown
    SettingsStore store(dir.path() + u'/', &clerk);
    DocumentWorkspace workspace;
    DataModule data(store, workspace, clerk);
    data.reloadSettings();
    ImageAcquisition acquisition(workspace, clerk, data, nullptr);

    std::printf("A6 page (105 x 148 mm), %s, JPEG quality %d, median of 7 runs\n",
                source.isEmpty() ? "synthetic" : qPrintable(source), ImageFile::kJpegQuality);
    for (int dpi : {300, 600}) {
        const QSize size(qRound(105 / 25.4 * dpi), qRound(148 / 25.4 * dpi));
        const QImage page =
            specimen.isNull()
                ? syntheticPage(size)
                : specimen.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
        QList<double> prepare, archive, total, scan;
        qint64 bytes = 0;
        for (int run = 0; run < 7; ++run) {
            workspace.setImage(ImageHolder::Temp, page);
            QElapsedTimer t;
            t.start();
            acquisition.PrepareOcrImage();
            const double a = t.nsecsElapsed() / 1e6;
            const QString path = acquisition.SaveArchiveJpeg(ImageHolder::Orjinal);
            const double b = t.nsecsElapsed() / 1e6 - a;
            prepare << a;
            archive << b;
            total << a + b;
            bytes = QFileInfo(path).size();
            QFile::remove(path);

            // What a scan adds when the device cannot straighten the page.
            const QImage askew = page.transformed(QTransform().rotate(2.0));
            t.restart();
            PageGeometry::turned(PageGeometry::cropUniformBorder(PageGeometry::deskewed(askew)),
                                 90);
            scan << t.nsecsElapsed() / 1e6;
        }
        std::printf("%4d dpi %4d x %4d: PrepareOcrImage %6.1f ms + SaveArchiveJpeg %6.1f ms = "
                    "%6.1f ms (archive file %lld KB); scan deskew+crop+turn %6.1f ms\n",
                    dpi, size.width(), size.height(), median(prepare), median(archive),
                    median(total), bytes / 1024, median(scan));
    }
    return 0;
}
