#pragma once

#include "printing/CardLayout.h"

#include <QString>

class QPainter;
class QPaintDevice;

namespace zenotra {

class CardValues;

// What the footer's [Tarih], [Saat] and [Sayfa] print.
struct CardPage {
    int number = 1;
    QString date;
    QString time;
};

// Paints the card onto any paint device: the preview, the printer, a PDF file,
// an image and the designer all show the same page.
class CardRenderer {
public:
    explicit CardRenderer(const CardLayout& layout) : m_layout(layout) {}

    // Paints the page with its top-left corner at the painter's origin,
    // `dotsPerMm` device units to the millimetre. In design mode fields show as
    // their [COLUMN] names and pictures as named empty boxes.
    void paint(QPainter& painter, const CardValues& values, const CardPage& page, double dotsPerMm,
               bool design = false) const;

    // The text of a text item with its [NAME] parts replaced; a name that is
    // neither a column nor Tarih, Saat or Sayfa stays as written.
    static QString expand(const QString& text, const CardValues& values, const CardPage& page);
    static double dotsPerMm(const QPaintDevice& device);

private:
    const CardLayout& m_layout;
};

} // namespace zenotra
