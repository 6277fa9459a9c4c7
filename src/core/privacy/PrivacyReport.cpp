/*
 * Builds a privacy report from one pass over KIMLIK and renders it as Turkish text. A record's
 * start day is its departure day, else its record day. Its age from rules.today places it in an
 * age band, and undated records go in the last band. Each row feeds the total, its type and its
 * band at once, and also the oldest record and image, the counts the next clean-up would take, and
 * the no-archive images. text() prints these with the rules and type list passed in.
 */
#include "privacy/PrivacyReport.h"

#include "privacy/RetentionRule.h"
#include "records/RecordErrors.h"
#include "workspace/EException.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace zenotra {

namespace {

// Renders an invalid date as "tarihsiz" rather than an empty string.
QString day(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("tarihsiz");
}

} // namespace

// Four limits make five age bands: under 30, 30-90, 90-365, 365-730, and 730 days or more; build()
// adds a sixth for records without a date.
const QList<int>& PrivacyReport::bandLimits() {
    static const QList<int> limits{30, 90, 365, 730};
    return limits;
}

// Band 0 reads "newer than 30 days", band 2 "90-365 days" and band 4 "older than 730 days"; band
// 5, the undated one, and any out-of-range index read "of unknown date".
QString PrivacyReport::bandName(int band) {
    const QList<int>& limits = bandLimits();
    if (band < 0 || band > limits.size())
        return QStringLiteral("tarihi bilinmeyen");
    if (band == 0)
        return QStringLiteral("%1 günden yeni").arg(limits.first());
    if (band == limits.size())
        return QStringLiteral("%1 günden eski").arg(limits.last());
    return QStringLiteral("%1-%2 gün").arg(limits.at(band - 1)).arg(limits.at(band));
}

PrivacyReport PrivacyReport::build(const QString& connectionName,
                                   const ImagePurge::Selection& rules,
                                   const QStringList& noArchiveTypes) {
    PrivacyReport report;
    report.today = rules.today;
    report.byAge.resize(bandLimits().size() + 2);
    // The connection is looked up without opening it; a failed query raises a user error with the
    // database's explanation.
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT KIMLIKID, BELGETIPI, COUTTARIHI, TARIH, ONYUZ, ARKAYUZ "
                               "FROM KIMLIK ORDER BY KIMLIKID")))
        RaiseUserError(QStringLiteral("Gizlilik raporu hazırlanamadı: ") +
                       RecordErrors::explain(q.lastError()));
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QString type = q.value(1).toString().trimmed();
        const QDate start = RetentionRule::startDay(RetentionRule::dayOf(q.value(2)),
                                                    RetentionRule::dayOf(q.value(3)));
        const bool image = !q.value(4).toString().isEmpty() || !q.value(5).toString().isEmpty();
        // Starts in the undated band. A dated record walks up while its age reaches each limit, so
        // 100 days passes 30 and 90 and stops at band 2, and a future start has negative age and
        // lands in band 0.
        qsizetype band = bandLimits().size() + 1;
        if (start.isValid()) {
            const qint64 age = start.daysTo(report.today);
            band = 0;
            while (band < bandLimits().size() && age >= bandLimits().at(band))
                ++band;
        }
        for (Counts* c : {&report.total, &report.byType[type], &report.byAge[band]}) {
            ++c->records;
            if (image)
                ++c->images;
        }
        // Rows come by rising KIMLIKID and the test is strict, so among equally old records the
        // lowest id is kept.
        if (start.isValid() &&
            (!report.oldestRecordDay.isValid() || start < report.oldestRecordDay)) {
            report.oldestRecord = id;
            report.oldestRecordDay = start;
        }
        if (image && start.isValid() &&
            (!report.oldestImageDay.isValid() || start < report.oldestImageDay)) {
            report.oldestImage = id;
            report.oldestImageDay = start;
        }
        // A record its record rule takes counts there only; its images count for the image rule
        // only when the record itself stays, so no record is counted twice.
        if (rules.records.expired(start, report.today))
            ++report.nextRecords;
        else if (image && rules.images.expired(start, report.today))
            ++report.nextImages;
        // Types match the no-archive list without regard to case, after the type was trimmed.
        if (image && noArchiveTypes.contains(type, Qt::CaseInsensitive))
            ++report.noArchiveImages;
    }
    return report;
}

// Lists the non-empty age bands in order, then each type, with an empty type shown as "(türsüz)".
// Next come the oldest record and image ("yok" when the id is zero), the rules ("süresiz" for no
// limit) and the next clean-up's counts. The two archive-leftover lines appear only when above
// zero, and the text ends with a line break.
QString PrivacyReport::text(const ImagePurge::Selection& rules,
                            const QStringList& noArchiveTypes) const {
    QStringList out;
    auto counts = [](const Counts& c) {
        return QStringLiteral("%1 kayıt, %2 resimli").arg(c.records).arg(c.images);
    };
    out << QStringLiteral("Gizlilik raporu (%1)").arg(day(today))
        << QStringLiteral("Toplam: ") + counts(total) << QString()
        << QStringLiteral("Yaşa göre (çıkış tarihinden, yoksa kayıt tarihinden beri):");
    for (int band = 0; band < byAge.size(); ++band) {
        if (byAge.at(band).records > 0)
            out << QStringLiteral("  ") + bandName(band) + QStringLiteral(": ") +
                       counts(byAge.at(band));
    }
    out << QString() << QStringLiteral("Belge türüne göre:");
    for (auto it = byType.cbegin(); it != byType.cend(); ++it)
        out << QStringLiteral("  ") + (it.key().isEmpty() ? QStringLiteral("(türsüz)") : it.key()) +
                   QStringLiteral(": ") + counts(it.value());
    out << QString()
        << QStringLiteral("En eski kayıt: ") +
               (oldestRecord ? QStringLiteral("%1 (%2)").arg(oldestRecord).arg(day(oldestRecordDay))
                             : QStringLiteral("yok"))
        << QStringLiteral("En eski resim: ") + (oldestImage
                                                    ? QStringLiteral("%1 numaralı kayıtta (%2)")
                                                          .arg(oldestImage)
                                                          .arg(day(oldestImageDay))
                                                    : QStringLiteral("yok"))
        << QString()
        << QStringLiteral("Resim saklama süresi: ") +
               (rules.images.days > 0 ? QStringLiteral("%1 gün").arg(rules.images.days)
                                      : QStringLiteral("süresiz"))
        << QStringLiteral("Kayıt saklama süresi: ") +
               (rules.records.days > 0 ? QStringLiteral("%1 gün").arg(rules.records.days)
                                       : QStringLiteral("süresiz"))
        << QStringLiteral("Arşivlenmeyecek belge türleri: ") +
               (noArchiveTypes.isEmpty() ? QStringLiteral("yok")
                                         : noArchiveTypes.join(QStringLiteral(", ")))
        << QStringLiteral("Sıradaki temizlikte silinecek: %1 kaydın resimleri, %2 kayıt")
               .arg(nextImages)
               .arg(nextRecords);
    if (noArchiveImages > 0)
        out << QStringLiteral("Arşivlenmeyecek türlerin arşivde duran resimleri: %1 kayıt "
                              "(\"zenotra purge-images\" ile imha edilir)")
                   .arg(noArchiveImages);
    if (unnamedImages > 0)
        out << QStringLiteral("Hiçbir kayda ait olmayan arşiv resmi: %1 (\"zenotra purge-images\" "
                              "ile imha edilir)")
                   .arg(unnamedImages);
    return out.join(u'\n') + u'\n';
}

} // namespace zenotra
