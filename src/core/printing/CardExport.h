#pragma once

#include "printing/CardRenderer.h"

#include <QImage>
#include <QString>

namespace zenotra {

struct CardLayout;
class CardValues;

// The card as a file or an image, painted by CardRenderer like the preview and
// the printer.
namespace CardExport {

// Writes the card as a PDF page of the layout's size. Raises EException with a
// Turkish text when the file cannot be written.
void writePdf(const CardLayout& layout, const CardValues& values, const CardPage& page,
              const QString& filePath);

// The page on white at `dpi` dots per inch.
QImage renderImage(const CardLayout& layout, const CardValues& values, const CardPage& page,
                   double dpi);

} // namespace CardExport

} // namespace zenotra
