#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zenotra {

// The folder "Lang" next to the program: one language file per interface
// language ("English.lng" holds the captions of the language "English").
namespace LanguageFolder {

// Program folder + "Lang/".
QString path(const QString& programFolder);
// The file of the language `name`: the folder + name + ".lng".
QString fileOf(const QString& programFolder, const QString& name);
// The files written when the folder is first made, for the clerk to translate.
QStringList builtInFiles();

// When the folder is missing: makes it and writes `captions` (component name,
// caption) into each built-in file, keeping entries already present. An
// existing folder is left as it is. False, with `error` set, when the folder
// or a file cannot be written.
bool prepare(const QString& programFolder, const QList<QPair<QString, QString>>& captions,
             QString* error = nullptr);
// The languages of the folder: its "*.lng" files by name, each without the
// extension.
QStringList names(const QString& programFolder);

} // namespace LanguageFolder

} // namespace zenotra
