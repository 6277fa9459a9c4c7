#pragma once

#include <QByteArray>
#include <QString>

namespace zenotra {

// The settings and definition files are 8-bit Windows-1254 text, as the Windows
// program wrote them. Every file of that kind is converted here, at its boundary.
namespace Windows1254 {

QString decode(const QByteArray& bytes);
// Characters outside the code page become "?", as the Windows program would write them.
QByteArray encode(const QString& text);
// The characters of `text` the code page lacks, each once, in order of appearance;
// empty when the whole text can be written.
QString missingCharacters(const QString& text);

} // namespace Windows1254

} // namespace zenotra
