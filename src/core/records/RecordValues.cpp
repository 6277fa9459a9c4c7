/*
 * Turns date-times into bind values for each engine and shortens text to a column size.
 */
#include "records/RecordValues.h"

namespace zenotra {

namespace RecordValues {

QVariant bindDateTime(RecordEngine engine, const QDateTime& value) {
    if (engine == RecordEngine::SqlServer)
        return value;
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString cutToSize(const QString& text, int size) {
    if (text.size() <= size)
        return text;
    int n = size;
    // For example, size 5 with a high surrogate at index 4 keeps 4 characters rather than half a
    // pair.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace RecordValues

} // namespace zenotra
