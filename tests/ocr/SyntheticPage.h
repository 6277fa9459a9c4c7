#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTransform>

namespace zenotra {

// Small pages drawn in the test itself: printed words in DejaVu Sans and zone
// lines in OCR-B on the fixed 2.54 mm pitch (some characters in a face of the
// document's own when given). Needs a QGuiApplication.
namespace SyntheticPage {

inline QString ocrbFamily() {
    static const QString family = [] {
        for (const char* path : {"/usr/share/fonts/opentype/ocr-b/OCRB.otf",
                                 "/usr/share/fonts/truetype/ocr-b/OCRB.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            if (id >= 0)
                return QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return QString();
    }();
    return family;
}

struct Text {
    QString text;
    double xMm;
    double yMm; // baseline
    double sizePt = 10;
};

// A white page of the given size in millimetres at dpi, with printed texts and
// zone lines starting at (zoneXMm, zoneYMm) (baseline of the first line).
inline QImage render(double widthMm, double heightMm, int dpi, const QList<Text>& texts,
                     const QStringList& zone = {}, double zoneXMm = 6, double zoneYMm = 0,
                     const QHash<QChar, QString>& ownFaces = {}) {
    const double px = dpi / 25.4;
    QImage image(int(widthMm * px), int(heightMm * px), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    for (const Text& t : texts) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(int(t.sizePt / 72.0 * dpi));
        p.setFont(f);
        p.drawText(QPointF(t.xMm * px, t.yMm * px), t.text);
    }
    if (!zone.isEmpty()) {
        for (int line = 0; line < zone.size(); ++line)
            for (int i = 0; i < zone[line].size(); ++i) {
                QFont f(ownFaces.value(zone[line][i], ocrbFamily()));
                // Capital height of about 2.4 mm; every character on a 2.54 mm pitch.
                f.setPixelSize(int(std::lround(3.4 * px)));
                p.setFont(f);
                p.drawText(QPointF((zoneXMm + i * 2.54) * px, (zoneYMm + line * 4.23) * px),
                           QString(zone[line][i]));
            }
    }
    p.end();
    return image;
}

// Turned counter-clockwise by the given degrees (as a page put on the scanner
// the other way round).
inline QImage turned(const QImage& image, int degreesCounterClockwise) {
    return image.transformed(QTransform().rotate(-degreesCounterClockwise));
}

inline const QStringList& td3() {
    static const QStringList lines = {
        QStringLiteral("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<"),
        QStringLiteral("L898902C36UTO7408122F1204159ZE184226B<<<<<10")};
    return lines;
}

// A passport data page: a few printed values and its zone.
inline QImage passport(int dpi, const QStringList& zone = td3()) {
    return render(125, 88, dpi,
                  {{QStringLiteral("PASAPORT / PASSPORT"), 40, 12, 11},
                   {QStringLiteral("Soyadı / Surname"), 40, 20, 7},
                   {QStringLiteral("ERIKSSON"), 40, 25, 10},
                   {QStringLiteral("Adı / Given names"), 40, 32, 7},
                   {QStringLiteral("ANNA MARIA"), 40, 37, 10},
                   {QStringLiteral("Doğum tarihi 12.08.1974"), 40, 45, 9},
                   {QStringLiteral("İSTANBUL ÇİĞDEM ŞÜKRÜ"), 40, 53, 9}},
                  zone, 6, 75);
}

} // namespace SyntheticPage

} // namespace zenotra
