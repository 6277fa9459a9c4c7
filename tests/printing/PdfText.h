#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The checks of a written PDF read it with poppler's tools (pdftotext,
// pdfimages); where they are not installed (Windows) the PDF is still written
// and the rest of the test skipped.
#define ZENOTRA_REQUIRE_POPPLER()                                                                  \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())                 \
            QSKIP("poppler's pdftotext and pdfimages are not installed");                          \
    } while (false)

namespace zenotra {

// What poppler's tools see in a PDF file: the words with their boxes in
// millimetres from the page's top-left corner, and the pictures placed.
namespace PdfText {

struct Word {
    QString text;
    QRectF box; // mm
};

inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QList<Word> words(const QString& pdf) {
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    constexpr double mm = 25.4 / 72;
    QList<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        out << Word{text,
                    QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                           QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm))};
    }
    return out;
}

// The box around `phrase` (words separated by blanks) whose first word's
// middle lies nearest to `nearY` mm; a null box when the phrase is not there.
inline QRectF find(const QList<Word>& all, const QString& phrase, double nearY) {
    const QStringList parts = phrase.split(u' ', Qt::SkipEmptyParts);
    QRectF best;
    for (qsizetype i = 0; i + parts.size() <= all.size(); ++i) {
        bool same = true;
        for (qsizetype k = 0; k < parts.size() && same; ++k)
            same = all.at(i + k).text == parts.at(k);
        if (!same)
            continue;
        QRectF box = all.at(i).box;
        for (qsizetype k = 1; k < parts.size(); ++k)
            box |= all.at(i + k).box;
        if (best.isNull() ||
            std::abs(box.center().y() - nearY) < std::abs(best.center().y() - nearY))
            best = box;
    }
    return best;
}

struct Picture {
    int width = 0; // pixels
    int height = 0;
    double xPpi = 0;
    double yPpi = 0;
    // Size on the page in millimetres.
    QSizeF size() const { return QSizeF(width / xPpi * 25.4, height / yPpi * 25.4); }
};

inline QList<Picture> pictures(const QString& pdf) {
    const QStringList lines =
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n');
    QList<Picture> out;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 14 || f.at(2) != QLatin1String("image"))
            continue;
        out << Picture{f.at(3).toInt(), f.at(4).toInt(), f.at(12).toDouble(), f.at(13).toDouble()};
    }
    return out;
}

} // namespace PdfText

} // namespace zenotra
