/*
 * Splits an ADO-style connection string into name=value parts in one left-to-right scan. The scan
 * tracks whether it is inside a quoted or braced value, so a ';' there does not end the part. Each
 * part records where its raw value lies in the input.
 */
#include "settings/ConnectionString.h"

namespace zenotra {

namespace {

// Strips one pair of matching quotes and halves doubled ones inside, e.g. "a""b" gives a"b; braced
// text keeps its inside unchanged.
QString unquote(QString value) {
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        const QChar last = value.back();
        if ((first == u'"' || first == u'\'') && last == first) {
            value = value.mid(1, value.size() - 2);
            value.replace(QString(2, first), QString(first));
        } else if (first == u'{' && last == u'}') {
            value = value.mid(1, value.size() - 2);
        }
    }
    return value;
}

} // namespace

QList<ConnectionStringPart> connectionStringSpans(const QString& connectionString) {
    QList<ConnectionStringPart> parts;
    QString current; // the part as written, from `start` on
    qsizetype start = 0;
    QChar quote;
    bool inValue = false;
    auto flush = [&]() {
        const qsizetype eq = current.indexOf(u'=');
        // A part without '=' or with nothing before it is dropped; valueFrom counts from `start`,
        // just after the previous ';'.
        if (eq > 0)
            parts.append({current.left(eq).trimmed(), unquote(current.mid(eq + 1)), start + eq + 1,
                          current.size() - eq - 1});
        current.clear();
        inValue = false;
    };
    for (qsizetype i = 0; i < connectionString.size(); ++i) {
        const QChar c = connectionString.at(i);
        if (!quote.isNull()) {
            current += c;
            if (c == quote) {
                if (i + 1 < connectionString.size() && connectionString.at(i + 1) == quote &&
                    quote != u'}') {
                    current += connectionString.at(++i);
                } else {
                    quote = QChar();
                }
            }
            continue;
        }
        if (c == u';') {
            flush();
            start = i + 1;
            continue;
        }
        if (c == u'=' && !inValue) {
            inValue = true;
            current += c;
            continue;
        }
        // A quote or '{' opens a quoted value only when just blanks follow the '=' so far, so in
        // a=x"y the quote is plain text.
        if (inValue && current.mid(current.indexOf(u'=') + 1).trimmed().isEmpty()) {
            if (c == u'"' || c == u'\'')
                quote = c;
            else if (c == u'{')
                quote = u'}';
        }
        current += c;
    }
    flush();
    return parts;
}

QList<QPair<QString, QString>> connectionStringParts(const QString& connectionString) {
    QList<QPair<QString, QString>> parts;
    for (const ConnectionStringPart& part : connectionStringSpans(connectionString))
        parts.append({part.name, part.value});
    return parts;
}

// Quotes a value with outer blanks, a ';' or a leading quote or brace, which the scan would trim,
// split or unquote; e.g. a;"b becomes "a;""b".
QString connectionStringValue(const QString& value) {
    const bool plain = value.trimmed() == value && !value.contains(u';') &&
                       !value.startsWith(u'"') && !value.startsWith(u'\'') &&
                       !value.startsWith(u'{');
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace zenotra
