/*
 * Paints a card with CardRenderer onto a PDF page or an image. writePdf first checks that the path
 * can be written, sets a zero-margin page of the layout's size, and raises a user error when any
 * step fails. renderImage paints onto a white page at the requested resolution.
 */
#include "printing/CardExport.h"

#include "printing/CardLayout.h"
#include "printing/CardValues.h"
#include "workspace/EException.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace zenotra {

namespace CardExport {

void writePdf(const CardLayout& layout, const CardValues& values, const CardPage& page,
              const QString& filePath) {
    // Raises a user error naming the file in native form and the reason.
    auto fail = [&filePath](const QString& why) {
        RaiseUserError(QStringLiteral("Kayıt kartı PDF dosyasına yazılamadı: %1\n%2")
                           .arg(QDir::toNativeSeparators(filePath), why));
    };
    // QPdfWriter says nothing of a file it cannot create; ask first.
    {
        // Opening for writing creates or empties the file, so an unwritable path is reported
        // before the PDF writer is used.
        QFile probe(filePath);
        if (!probe.open(QIODevice::WriteOnly))
            fail(probe.errorString());
    }
    QPdfWriter writer(filePath);
    writer.setCreator(QStringLiteral("Zenotra"));
    writer.setTitle(QStringLiteral("Kayıt Kartı"));
    // Zero margins make the whole page the paint area.
    writer.setPageLayout(QPageLayout(QPageSize(layout.pageSize, QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        fail(QStringLiteral("PDF başlatılamadı."));
    CardRenderer(layout).paint(painter, values, page, CardRenderer::dotsPerMm(writer));
    if (!painter.end())
        fail(QStringLiteral("PDF tamamlanamadı."));
}

QImage renderImage(const CardLayout& layout, const CardValues& values, const CardPage& page,
                   double dpi) {
    // For example, 300 dpi gives 11.81 dots per mm, so an A4 page of 210 × 297 mm becomes 2480 ×
    // 3508 pixels at 11811 dots per metre.
    const double dpm = dpi / 25.4;
    QImage image((layout.pageSize * dpm).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpm * 1000));
    image.setDotsPerMeterY(qRound(dpm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    CardRenderer(layout).paint(painter, values, page, dpm);
    return image;
}

} // namespace CardExport

} // namespace zenotra
