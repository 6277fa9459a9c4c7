/*
 * Writes a date as day, month and year joined by a separator, and reads text of that shape back
 * with the same separator.
 */
#include "settings/ShortDate.h"

namespace zenotra {

namespace ShortDate {

QString text(const QDate& date, const QString& separator) {
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("dd")) + separator + date.toString(QStringLiteral("MM")) +
           separator + date.toString(QStringLiteral("yyyy"));
}

QDate parse(const QString& text, const QString& separator) {
    QString quoted = separator;
    // A quote inside the separator is doubled, because the format wraps the separator in quotes to
    // keep it literal.
    quoted.replace(u'\'', QStringLiteral("''"));
    const QString format = separator.isEmpty() ? QStringLiteral("ddMMyyyy")
                                               : QStringLiteral("d'%1'M'%1'yyyy").arg(quoted);
    return QDate::fromString(text.trimmed(), format);
}

} // namespace ShortDate

} // namespace zenotra
