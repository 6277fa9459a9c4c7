#pragma once

#include "printing/CardLayout.h"

#include <QString>

namespace zenotra {

// The layout file "Forms/RegCard.frx" in the program folder. The program
// writes it only when it is missing or when the clerk saves the designer, so a
// file it cannot read (another program's layout, one edited wrongly) stays as
// it is, byte for byte.
namespace CardLayoutFile {

QString path(const QString& programFolder);

// Creates the folder and writes the built-in layout when the file is missing,
// then loads it. Raises EException with a Turkish text when the file cannot be
// read, is not in our format or is damaged.
CardLayout ensureAndLoad(const QString& programFolder);

// Raises EException as ensureAndLoad does.
CardLayout load(const QString& filePath);
// Writes the whole file anew. Raises EException when it cannot be written.
void save(const CardLayout& layout, const QString& filePath);

} // namespace CardLayoutFile

} // namespace zenotra
