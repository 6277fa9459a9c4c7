// Prints the time to write a registration card with both document pictures to
// PDF (aim: 300 ms) and to paint the preview's first page into an image at
// screen resolution (aim: 500 ms), each from the layout file and the pictures'
// files as printing does, beside their aims.
#include "BenchFigures.h"

#include "printing/CardExport.h"
#include "printing/CardLayoutFile.h"
#include "printing/CardValues.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace zenotra;

namespace {

const QString kData = QStringLiteral(ZENOTRA_TEST_DATA "/generated/");

CardValues specimen(const CardLayout& layout) {
    CardValues v;
    const QList<QPair<const char*, const char*>> fields = {{"KIMLIKID", "1024"},
                                                           {"BELGETIPI", "TC Kimlik Kartı"},
                                                           {"TCNO", "10000000146"},
                                                           {"SOYADI", "ÇAĞLAYAN"},
                                                           {"ADI", "ŞÜKRÜ İLHAN"},
                                                           {"BABAADI", "Ilgaz"},
                                                           {"ANAADI", "Gülşen"},
                                                           {"DOGUMYERI", "Iğdır"},
                                                           {"DOGUMTARIHI", "07.03.1985"},
                                                           {"KAYITZAMANI", "16.12.2026 14:30:05"},
                                                           {"ODANO", "204"}};
    for (const auto& [column, text] : fields)
        v.setText(QLatin1String(column), QString::fromUtf8(text));
    // The 600-dpi scan stands for the front: the largest picture a card meets.
    v.setText(QStringLiteral("ONYUZ"), kData + "belgian-id-2-600dpi.jpg");
    v.setText(QStringLiteral("ARKAYUZ"), kData + "tr-id-back-1.png");
    v.loadPictures(layout);
    return v;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = 10;
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    CardLayoutFile::ensureAndLoad(folder); // the built-in layout, as on a first print
    const CardPage page{1, QStringLiteral("16.12.2026"), QStringLiteral("14:31:00")};

    QList<double> pdfMs;
    QList<double> previewMs;
    qint64 pdfBytes = 0;
    for (int i = 0; i < count + 1; ++i) {
        QElapsedTimer t;
        t.start();
        {
            const CardLayout layout = CardLayoutFile::load(CardLayoutFile::path(folder));
            CardExport::writePdf(layout, specimen(layout), page, dir.filePath("kart.pdf"));
        }
        const double pdf = t.nsecsElapsed() / 1e6;
        t.restart();
        {
            const CardLayout layout = CardLayoutFile::load(CardLayoutFile::path(folder));
            const QImage image = CardExport::renderImage(layout, specimen(layout), page, 96);
            if (image.isNull())
                return 1;
        }
        const double preview = t.nsecsElapsed() / 1e6;
        if (i == 0)
            continue; // the first round loads fonts and plugins
        pdfMs << pdf;
        previewMs << preview;
        pdfBytes = QFileInfo(dir.filePath("kart.pdf")).size();
    }
    std::printf("card with both pictures to PDF: median %.0f ms, p90 %.0f ms (aim <= 300 ms), "
                "%lld KiB\n",
                percentile(pdfMs, 0.5), percentile(pdfMs, 0.9), pdfBytes / 1024);
    std::printf("preview of the first page at 96 dpi: median %.0f ms, p90 %.0f ms "
                "(aim <= 500 ms)\n",
                percentile(previewMs, 0.5), percentile(previewMs, 0.9));
    return 0;
}
