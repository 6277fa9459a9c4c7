/*
 * Shows the registration card on screen in two ways. The first is a Qt print preview whose pages
 * are painted by the card renderer, with an added PDF export action. The second is the designer
 * dialog. Both dialogs run modally with exec, so the layout, values and page referenced by the
 * lambdas stay alive for as long as the lambdas can be called.
 */
#include "window/CardPreview.h"

#include "window/CardDesignerWindow.h"

#include "printing/CardExport.h"
#include "printing/CardLayout.h"
#include "printing/CardRenderer.h"
#include "printing/CardValues.h"
#include "workspace/EException.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

namespace zenotra {

void CardPreview::showPreview(const CardLayout& layout, const CardValues& values,
                              const CardPage& page) {
    // Full page with zero margins puts the printer's origin at the paper's corner, so the
    // renderer's millimetre coordinates land where the layout places them. The page size is taken
    // straight from the layout, in millimetres.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true); // the layout keeps its own margins
    printer.setPageLayout(QPageLayout(QPageSize(layout.pageSize, QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF()));
    printer.setDocName(QStringLiteral("Kayıt Kartı"));
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setObjectName(QStringLiteral("CardPreview"));
    dialog.setWindowTitle(QStringLiteral("Kayıt Kartı Önizleme"));
    // The preview calls this lambda whenever it needs pages, including when it prints. The
    // renderer gets the target's own resolution, so the same layout scales to both the screen
    // preview and a printer.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&layout, &values, &page](QPrinter* target) {
                         QPainter painter(target);
                         CardRenderer(layout).paint(painter, values, page,
                                                    CardRenderer::dotsPerMm(*target));
                     });
    // The preview dialog's tool bar is found by type. If the dialog has no tool bar, the PDF
    // action is not offered.
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction(dialog.style()->standardIcon(QStyle::SP_DialogSaveButton),
                                      QStringLiteral("PDF Olarak Kaydet"));
        pdf->setObjectName(QStringLiteral("PdfExport"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&] {
            // The suggested file name carries the record's KIMLIKID value, for example
            // KayitKarti-123.pdf in the home folder. An empty value gives KayitKarti-.pdf.
            const QString id = values.text(QStringLiteral("KIMLIKID"));
            const QString file = QFileDialog::getSaveFileName(
                &dialog, QStringLiteral("PDF Olarak Kaydet"),
                QDir::home().filePath(QStringLiteral("KayitKarti-%1.pdf").arg(id)),
                QStringLiteral("PDF dosyası (*.pdf)"));
            // An empty name means the file dialog was cancelled.
            if (file.isEmpty())
                return;
            try {
                // The PDF is written by CardExport, not through this preview's printer. A failure
                // arrives as an EException and is shown over the preview, which stays open.
                CardExport::writePdf(layout, values, page, file);
            } catch (const EException& e) {
                QMessageBox::critical(&dialog, dialog.windowTitle(), e.message());
            }
        });
    }
    dialog.exec();
}

void CardPreview::showDesigner(CardDesigner& designer) {
    CardDesignerWindow window(designer, m_parent);
    window.exec();
}

} // namespace zenotra
