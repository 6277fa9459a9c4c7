#pragma once

#include <QString>

namespace zenotra {

// The folder next to the program that holds the settings file, Config/, temp/,
// Archive/, db/, Forms/ and Lang/. Always ends with "/".
namespace ProgramFolder {

// `home` (from --home) wins; else the executable's folder when it is writable;
// else the user's data folder ($XDG_DATA_HOME/Zenotra, %LOCALAPPDATA%\Zenotra on
// Windows). The folder is created.
QString resolve(const QString& home, const QString& executableDir);

QString withSlash(const QString& path);

} // namespace ProgramFolder

} // namespace zenotra
