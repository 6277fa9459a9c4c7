/*
 * Trims a log in place: the whole file is read, lines are kept from each dated line on or after
 * the cut day, and the file is rewritten only when a line went.
 */
#include "privacy/LogRetention.h"

#include <QFile>

namespace zenotra {

int LogRetention::trim(const QString& path, const QDate& firstKept) {
    QFile file(path);
    if (!firstKept.isValid() || !file.open(QIODevice::ReadWrite))
        return 0;
    const QList<QByteArray> lines = file.readAll().split('\n');
    QByteArray kept;
    int dropped = 0;
    bool keeping = true;
    for (const QByteArray& line : lines) {
        const QDate day = QDate::fromString(QString::fromLatin1(line.left(10)), Qt::ISODate);
        // An undated line, or a line before any dated one, keeps the running verdict.
        if (day.isValid())
            keeping = day >= firstKept;
        if (keeping) {
            kept += line + '\n';
        } else if (!line.isEmpty()) {
            ++dropped;
        }
    }
    if (dropped == 0)
        return 0;
    kept.chop(1); // the split added one line end too many
    file.seek(0);
    file.write(kept);
    file.resize(kept.size());
    return dropped;
}

} // namespace zenotra
