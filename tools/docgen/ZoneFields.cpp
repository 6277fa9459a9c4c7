/*
 * Splits zone name fields and cuts filler-free slices from zone lines for the renderers' expected
 * values.
 */
#include "ZoneFields.h"

namespace zenotra {

namespace ZoneFields {

void splitName(const QString& field, QString* surname, QString* givenNames) {
    const int split = field.indexOf(QStringLiteral("<<"));
    QString first = split < 0 ? field : field.left(split);
    QString rest = split < 0 ? QString() : field.mid(split);
    *surname = first.replace(u'<', u' ');
    *givenNames = rest.replace(u'<', u' ').trimmed();
}

QString slice(const QString& line, int first, int last) {
    // Example: slice(line, 6, 14) reads indexes 5..13.
    return line.mid(first - 1, last - first + 1).remove(u'<');
}

} // namespace ZoneFields

} // namespace zenotra
