#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace zenotra {

// The name=value parts of an ADO-style connection string in their order. Values
// may be quoted with " or ' (a doubled quote stands for itself) or wrapped in
// braces; names keep their spelling, lookups ignore case and blanks around.
QList<QPair<QString, QString>> connectionStringParts(const QString& connectionString);

// One part of a connection string with where its value is written in it, for
// changing that value alone (a password sealed or revealed).
struct ConnectionStringPart {
    QString name;
    QString value;           // unquoted
    qsizetype valueFrom = 0; // the value as written, quotes and blanks included
    qsizetype valueSize = 0;
};
QList<ConnectionStringPart> connectionStringSpans(const QString& connectionString);
// `value` written so that connectionStringParts reads it back as it is.
QString connectionStringValue(const QString& value);

} // namespace zenotra
