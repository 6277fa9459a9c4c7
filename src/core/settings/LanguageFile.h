#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace zenotra {

// A language file: INI text with one section "Dictionary" mapping component
// names to captions.
namespace LanguageFile {

QString section();
// Entries in file order; a missing file gives none.
QList<QPair<QString, QString>> read(const QString& path);
// Adds the entries that are absent (present ones are kept, as ReadSetting does).
bool addMissing(const QString& path, const QList<QPair<QString, QString>>& entries,
                QString* error = nullptr);

} // namespace LanguageFile

} // namespace zenotra
