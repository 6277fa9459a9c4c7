#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zenotra {

// Reading and writing image files, the format chosen by the file's extension.
// Every failure raises EException with a Turkish text and leaves no partial
// file behind.
namespace ImageFile {

// Larger images are refused before they are decoded: 50 million pixels hold a
// 600-dpi A4 page (35 MP) or a 48-MP camera picture, and stay near 200 MB as
// 32-bit colour.
inline constexpr qint64 kMaxPixels = 50'000'000;
// Quality of every JPEG the system writes (archive, recognition file, crops):
// high enough that small print survives for recognition, a fifth of the size
// of a lossless file.
inline constexpr int kJpegQuality = 90;

// Lets Qt's image readers (the recognition file is read back through them)
// allocate what the pixel limit above allows as 32-bit colour; Qt's own
// default (128 MiB) refuses a 600-dpi A4 page. Idempotent.
void allowImagesUpToPixelLimit();

// Extensions read: jpg/jpeg/jpe/jfif, png, tif/tiff, bmp/dib, gif, pnm/pbm/pgm/ppm.
QImage read(const QString& path);

// Encodes in the format of `extension` (without dot; "jpg", "png", "tif", ...).
QByteArray encode(const QImage& image, const QString& extension);

// Writes `image` over `path` in the format of the path's extension, or of
// `extension` when given; the old file stays intact until the new one is
// complete.
void replace(const QImage& image, const QString& path, const QString& extension = {});

// Writes `data` to `folder` + `baseName` + `suffix`, or, when that name is
// taken, to `baseName` + "_2" + `suffix`, "_3", ...; never replaces an existing
// file. Returns the path written.
QString writeUnique(const QByteArray& data, const QString& folder, const QString& baseName,
                    const QString& suffix);

} // namespace ImageFile

} // namespace zenotra
