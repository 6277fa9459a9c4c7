/*
 * Builds the text of a destruction record and writes it as a text file and, under a GUI
 * application, as a PDF of the same lines. lines() is the single source of the content. write()
 * picks a free file name from the time stamp, saves the text atomically, then calls writePdf,
 * which lays the lines out page by page. Every failure is raised as a user error through
 * EException.
 */
#include "privacy/DestructionRecord.h"

#include "platform/UserAccount.h"
#include "workspace/EException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace zenotra {

QString DestructionRecord::systemUser() {
    return UserAccount::name();
}

// Sorts and removes duplicates first, then extends each run while the next number is one higher:
// {9, 3, 8, 7, 12, 3} gives "3, 7-9, 12". An empty list gives "yok".
QString DestructionRecord::numberRanges(QList<qint64> numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QStringList parts;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        // Two consecutive numbers also become a range: {4, 5} gives "4-5".
        while (j + 1 < numbers.size() && numbers.at(j + 1) == numbers.at(j) + 1)
            ++j;
        parts << (j == i ? QString::number(numbers.at(i))
                         : QStringLiteral("%1-%2").arg(numbers.at(i)).arg(numbers.at(j)));
        i = j + 1;
    }
    return parts.isEmpty() ? QStringLiteral("yok") : parts.join(QStringLiteral(", "));
}

QStringList DestructionRecord::lines() const {
    QStringList out{
        QStringLiteral("İmha Tutanağı"),
        QString(),
        QStringLiteral("Tarih ve saat: ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
        QStringLiteral("İşlemi yapan: ") + operatorName,
        QStringLiteral("Uygulanan kural: ") + rule,
        QStringLiteral("İmha edilen resim sayısı: %1").arg(images),
        QStringLiteral("Resimleri imha edilen kayıtlar: ") + numberRanges(imageRecords),
    };
    // The deletion lines and the counts below are added only when there is something to report,
    // while the image lines above are always written, even at zero.
    if (!removedRecords.isEmpty()) {
        out << QStringLiteral("Silinen kayıt sayısı: %1").arg(removedRecords.size())
            << QStringLiteral("Silinen kayıtlar: ") + numberRanges(removedRecords);
    }
    if (leftovers > 0)
        out << QStringLiteral("Yarıda kalan önceki imhadan silinen resim sayısı: %1")
                   .arg(leftovers);
    if (orphans > 0)
        out << QStringLiteral("Hiçbir kayda ait olmayan, arşivden silinen resim sayısı: %1")
                   .arg(orphans);
    if (refused > 0)
        out << QStringLiteral("Arşiv klasörü dışını gösterdiği için silinmeyen dosya sayısı: %1")
                   .arg(refused);
    out << QString() << QStringLiteral("Bu tutanak misafirlerin kişisel bilgilerini içermez.");
    return out;
}

QString DestructionRecord::write(const QString& folder) const {
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(folder))
        RaiseUserError(QStringLiteral("İmha tutanağı klasörü oluşturulamadı: ") +
                       QDir::toNativeSeparators(folder));
    // Two destructions within one second (the start-up's sweep, then a
    // purge) each keep their record.
    const QString stamp = QDir(folder).filePath(QStringLiteral("ImhaTutanagi-") +
                                                when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString base = stamp;
    // Probes "-2", "-3", ... until no text file of that base exists; only the .txt is checked, and
    // the PDF takes the same base as its text.
    for (int n = 2; QFileInfo::exists(base + QStringLiteral(".txt")); ++n)
        base = stamp + QStringLiteral("-%1").arg(n);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves no half-written record behind.
    QSaveFile text(base + QStringLiteral(".txt"));
    if (!text.open(QIODevice::WriteOnly))
        RaiseUserError(QStringLiteral("İmha tutanağı yazılamadı: ") + text.errorString());
    text.write(lines().join(u'\n').toUtf8() + '\n');
    if (!text.commit())
        RaiseUserError(QStringLiteral("İmha tutanağı yazılamadı: ") + text.errorString());
    // QPdfWriter needs the font and paint support of a QGuiApplication; under a console
    // application only the text file is written.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        writePdf(base + QStringLiteral(".pdf"));
    return base + QStringLiteral(".txt");
}

void DestructionRecord::writePdf(const QString& path) const {
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Zenotra"));
    writer.setTitle(QStringLiteral("İmha Tutanağı"));
    // At 300 dpi, an A4 page less its 20 mm margins paints an area of about 2008 by 3035 pixels.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        RaiseUserError(QStringLiteral("İmha tutanağının PDF dosyası yazılamadı: ") +
                       QDir::toNativeSeparators(path));
    // paintRectPixels gives the printable rectangle inside the margins, and the painter's origin
    // already sits at its corner, so only its size is kept in area.
    const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution()).toRectF();
    const QRectF area(0, 0, page.width(), page.height());
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(11);
    QFont title = body;
    title.setPointSizeF(16);
    title.setBold(true);
    double y = 0;
    const QStringList all = lines();
    for (qsizetype i = 0; i < all.size(); ++i) {
        painter.setFont(i == 0 ? title : body);
        const QRectF box =
            painter.boundingRect(QRectF(0, 0, area.width(), 1e6), Qt::TextWordWrap,
                                 all.at(i).isEmpty() ? QStringLiteral(" ") : all.at(i));
        // A line that does not fit starts a new page unless it is first on its page, so a line
        // taller than a page is drawn on the current page instead of leaving an empty one.
        if (y > 0 && y + box.height() > area.height()) {
            writer.newPage();
            y = 0;
        }
        painter.drawText(QRectF(0, y, area.width(), box.height()), Qt::TextWordWrap, all.at(i));
        // The title is followed by half a line of extra space, and every other line by a tenth of
        // its height.
        y += box.height() * (i == 0 ? 1.5 : 1.1);
    }
    // end() finishes the PDF, and a false result is reported the same way as a failed begin.
    if (!painter.end())
        RaiseUserError(QStringLiteral("İmha tutanağının PDF dosyası yazılamadı: ") +
                       QDir::toNativeSeparators(path));
}

} // namespace zenotra
