/*
 * Converts control paths to and from the ";"-separated text the settings keep them in.
 */
#include "transfer/Desktop.h"

#include <QStringList>

namespace zenotra {

ControlPath ControlPath::parse(const QString& text) {
    ControlPath path;
    const QStringList elements = text.split(QLatin1Char(';'));
    path.steps.reserve(elements.size());
    for (const QString& element : elements) {
        bool ok = false;
        // Blanks around a number are allowed and anything else counts as 0: "3; x;2" gives 3, 0,
        // 2.
        const int position = element.trimmed().toInt(&ok);
        path.steps.append(ok ? position : 0);
    }
    return path;
}

QString ControlPath::toString() const {
    QStringList elements;
    elements.reserve(steps.size());
    // Only numbers are written back, so "3; x" comes back as "3;0".
    for (int position : steps)
        elements.append(QString::number(position));
    return elements.join(QLatin1Char(';'));
}

} // namespace zenotra
