#include "acquire/ImageFile.h"

#include "platform/FileSystem.h"

#include "acquire/LeptonicaImage.h"
#include "workspace/EException.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <leptonica/allheaders.h>

namespace zenotra {

namespace ImageFile {
namespace {

struct Kind {
    l_int32 format; // Leptonica's IFF_ code family the content must belong to
    const char* label;
};

bool kindOf(const QString& ext, Kind& kind) {
    if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe" || ext == u"jfif")
        kind = {IFF_JFIF_JPEG, "JPEG"};
    else if (ext == u"png")
        kind = {IFF_PNG, "PNG"};
    else if (ext == u"tif" || ext == u"tiff")
        kind = {IFF_TIFF, "TIFF"};
    else if (ext == u"bmp" || ext == u"dib")
        kind = {IFF_BMP, "BMP"};
    else if (ext == u"gif")
        kind = {IFF_GIF, "GIF"};
    else if (ext == u"pnm" || ext == u"pbm" || ext == u"pgm" || ext == u"ppm")
        kind = {IFF_PNM, "PNM"};
    else
        return false;
    return true;
}

bool sameFamily(l_int32 found, l_int32 wanted) {
    if (wanted == IFF_TIFF)
        return found >= IFF_TIFF && found <= IFF_TIFF_JPEG;
    return found == wanted;
}

bool isReadableFormat(l_int32 format) {
    for (l_int32 family : {IFF_JFIF_JPEG, IFF_PNG, IFF_TIFF, IFF_BMP, IFF_GIF, IFF_PNM})
        if (sameFamily(format, family))
            return true;
    return false;
}

// The kind a readable content format belongs to, for the messages.
Kind kindOfFormat(l_int32 format) {
    for (const char* ext : {"jpg", "png", "tif", "bmp", "gif", "pnm"}) {
        Kind kind{};
        kindOf(QString::fromLatin1(ext), kind);
        if (sameFamily(format, kind.format))
            return kind;
    }
    return {IFF_UNKNOWN, "resim"};
}

// Leptonica reports every decoding problem on stderr; our caller reports it to
// the clerk instead.
class QuietLeptonica {
public:
    QuietLeptonica() : m_old(setMsgSeverity(L_SEVERITY_NONE)) {}
    ~QuietLeptonica() { setMsgSeverity(m_old); }

private:
    l_int32 m_old;
};

// The largest frame a GIF's image descriptors declare, in pixels; -1 when the
// block structure is broken. The header names only the screen size, while the
// decoder allocates every frame as its descriptor says: a few bytes could
// otherwise ask for gigabytes.
qint64 largestGifFrame(const QByteArray& data) {
    const auto byte = [&](qsizetype at) { return at < data.size() ? quint8(data.at(at)) : -1; };
    const auto word = [&](qsizetype at) {
        return byte(at) < 0 || byte(at + 1) < 0 ? -1 : byte(at) | (byte(at + 1) << 8);
    };
    // Skips a chain of data sub-blocks starting at `at`; returns the position after it.
    const auto skipSubBlocks = [&](qsizetype at) -> qsizetype {
        while (at < data.size() && byte(at) != 0)
            at += byte(at) + 1;
        return at < data.size() ? at + 1 : -1;
    };
    if (data.size() < 13)
        return -1;
    qsizetype at = 13;
    if (byte(10) & 0x80)
        at += qsizetype(3) << ((byte(10) & 0x07) + 1);
    qint64 largest = 0;
    while (at >= 0 && at < data.size()) {
        const int kind = byte(at);
        if (kind == 0x3B) // trailer
            return largest;
        if (kind == 0x21) { // extension: label, then sub-blocks
            at = skipSubBlocks(at + 2);
        } else if (kind == 0x2C) { // image descriptor
            const int w = word(at + 5), h = word(at + 7), flags = byte(at + 9);
            if (w < 0 || h < 0 || flags < 0)
                return -1;
            largest = qMax(largest, qint64(w) * h);
            at += 10;
            if (flags & 0x80)
                at += qsizetype(3) << ((flags & 0x07) + 1);
            at = skipSubBlocks(at + 1); // LZW code size, then the data
        } else {
            return largest; // what follows is no block of ours; the decoder judges it
        }
    }
    return largest;
}

[[noreturn]] void damaged(const QString& path, const char* label) {
    RaiseUserError(QStringLiteral("Resim dosyası okunamadı; dosya bozuk ya da bir %1 resmi "
                                  "değil: %2")
                       .arg(QLatin1String(label), QDir::toNativeSeparators(path)));
}

} // namespace

void allowImagesUpToPixelLimit() {
    constexpr qint64 bytes = kMaxPixels * 4;
    constexpr int mebibytes = int((bytes + (1 << 20) - 1) >> 20);
    if (QImageReader::allocationLimit() < mebibytes)
        QImageReader::setAllocationLimit(mebibytes);
}

QImage read(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.isFile())
        RaiseUserError(QStringLiteral("Resim dosyası bulunamadı: %1").arg(shown));
    Kind kind{};
    const bool knownExtension = kindOf(info.suffix().toLower(), kind);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseUserError(QStringLiteral("Resim dosyası açılamadı: %1").arg(shown));
    // Compressed data never takes more room than raw 32-bit pixels of the limit.
    if (file.size() > kMaxPixels * 4 + 1'000'000)
        RaiseUserError(QStringLiteral("Resim dosyası çok büyük: %1").arg(shown));
    const QByteArray data = file.readAll();
    file.close();
    const auto* bytes = reinterpret_cast<const l_uint8*>(data.constData());

    QuietLeptonica quiet;
    // The content decides how the file is decoded: a JPEG saved as ".png" is
    // still a JPEG. The extension only names what was expected when the
    // content is no image of ours.
    l_int32 format = IFF_UNKNOWN;
    const bool readable =
        !data.isEmpty() && findFileFormatBuffer(bytes, &format) == 0 && isReadableFormat(format);
    if (!readable && !knownExtension)
        RaiseUserError(QStringLiteral("Bu dosya türü resim olarak açılamıyor: %1 "
                                      "(JPEG, PNG, TIFF, BMP, GIF ya da PNM olmalı)")
                           .arg(shown));
    if (!readable)
        damaged(path, kind.label);
    if (!sameFamily(format, kind.format))
        kind = kindOfFormat(format);
    // Before the header: Leptonica reads a GIF's header by decoding it whole.
    if (format == IFF_GIF) {
        const qint64 frame = largestGifFrame(data);
        if (frame < 0)
            damaged(path, kind.label);
        if (frame > kMaxPixels)
            RaiseUserError(QStringLiteral("Resim çok büyük (%1 milyon piksel); en fazla %2 milyon "
                                          "piksellik resimler açılabilir: %3")
                               .arg(frame / 1'000'000)
                               .arg(kMaxPixels / 1'000'000)
                               .arg(shown));
    }
    l_int32 w = 0, h = 0, bps = 0, spp = 0, iscmap = 0;
    if (pixReadHeaderMem(bytes, data.size(), &format, &w, &h, &bps, &spp, &iscmap) != 0 || w <= 0 ||
        h <= 0)
        damaged(path, kind.label);
    if (qint64(w) * h > kMaxPixels)
        RaiseUserError(QStringLiteral("Resim çok büyük (%1 x %2 piksel); en fazla %3 milyon "
                                      "piksellik resimler açılabilir: %4")
                           .arg(w)
                           .arg(h)
                           .arg(kMaxPixels / 1'000'000)
                           .arg(shown));
    // Leptonica's JPEG reader refuses truncated or corrupt data, where Qt's
    // would fill the missing part with grey and report success.
    PIX* pix = pixReadMem(bytes, data.size());
    if (!pix)
        damaged(path, kind.label);
    QImage image = LeptonicaImage::toQImage(pix);
    pixDestroy(&pix);
    if (image.isNull())
        RaiseUserError(QStringLiteral("Resim için bellek yetmedi: %1").arg(shown));
    return image;
}

QByteArray encode(const QImage& image, const QString& extension) {
    const QString ext = extension.toLower();
    if (image.isNull())
        RaiseUserError(QStringLiteral("Yazılacak resim yok."));
    QByteArray out;
    if (ext == u"tif" || ext == u"tiff") {
        PIX* pix = LeptonicaImage::fromQImage(image);
        l_uint8* mem = nullptr;
        size_t size = 0;
        QuietLeptonica quiet;
        const bool ok = pix && pixWriteMemTiff(&mem, &size, pix, IFF_TIFF_ZIP) == 0;
        pixDestroy(&pix);
        if (ok)
            out = QByteArray(reinterpret_cast<const char*>(mem), qsizetype(size));
        lept_free(mem);
        if (!ok)
            RaiseUserError(QStringLiteral("Resim TIFF olarak kodlanamadı."));
        return out;
    }
    QByteArray format;
    if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe" || ext == u"jfif")
        format = "jpeg";
    else if (ext == u"png" || ext == u"bmp")
        format = ext.toLatin1();
    else
        RaiseUserError(
            QStringLiteral("Resim bu dosya türünde yazılamıyor: .%1 (JPEG, PNG, TIFF ya da BMP)")
                .arg(extension));
    // The JPEG encoder refuses a side longer than this and says only "Unknown
    // error".
    constexpr int kJpegLongestSide = 65500;
    if (format == "jpeg" && (image.width() > kJpegLongestSide || image.height() > kJpegLongestSide))
        RaiseUserError(QStringLiteral("Resim JPEG olarak kaydedilemiyor: %1 × %2 piksel; JPEG "
                                      "bir kenarda en çok 65.500 piksel tutar. Resmi kırpın ya "
                                      "da küçültün veya PNG ya da TIFF olarak kaydedin.")
                           .arg(image.width())
                           .arg(image.height()));
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpeg")
        writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        RaiseUserError(QStringLiteral("Resim kodlanamadı: %1").arg(writer.errorString()));
    return out;
}

void replace(const QImage& image, const QString& path, const QString& extension) {
    const QByteArray data =
        encode(image, extension.isEmpty() ? QFileInfo(path).suffix() : extension);
    // Unbuffered: a write failing only at closing (a full disk) would go
    // unnoticed by commit() and replace the image with a cut one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(data) != data.size() || !file.commit())
        RaiseUserError(
            QStringLiteral("Resim dosyası yazılamadı: %1 (%2)")
                .arg(QDir::toNativeSeparators(path),
                     FileSystem::writeFailure(QFileInfo(path).absolutePath(), file.errorString())));
}

QString writeUnique(const QByteArray& data, const QString& folder, const QString& baseName,
                    const QString& suffix) {
    const QString dir = folder.endsWith(u'/') ? folder : folder + u'/';
    // The folders made now (a dated archive's day) need their own entries on disk.
    QStringList made;
    for (QString up = QDir::cleanPath(dir); !up.isEmpty() && !QFileInfo::exists(up);) {
        made.prepend(up);
        const QString parent = QFileInfo(up).path();
        if (parent == up)
            break;
        up = parent;
    }
    QDir().mkpath(folder);
    QTemporaryFile temp(dir + QStringLiteral(".yaziliyor-XXXXXX"));
    if (!temp.open() || temp.write(data) != data.size() || !temp.flush())
        RaiseUserError(QStringLiteral("Resim arşive yazılamadı: %1 (%2)")
                           .arg(QDir::toNativeSeparators(dir),
                                FileSystem::writeFailure(dir, temp.errorString())));
    temp.close();
    // The record that names the file commits after this returns: a power loss
    // must not leave it naming an empty file.
    if (!FileSystem::syncFile(temp.fileName()))
        RaiseUserError(QStringLiteral("Resim arşive yazılamadı: %1 (diske yazılamadı)")
                           .arg(QDir::toNativeSeparators(dir)));
    // Renaming never replaces an existing file, so a name taken meanwhile by
    // another writer just moves us on to the next suffix.
    for (int n = 1; n <= 10'000; ++n) {
        QString name =
            dir + baseName + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + suffix;
        if (QFileInfo::exists(name))
            continue;
        if (temp.rename(name)) {
            // The temporary file's own mode (the user's alone) stays: an
            // archived image is a guest's data.
            temp.setAutoRemove(false);
            for (const QString& created : std::as_const(made))
                FileSystem::syncFolder(QFileInfo(created).path());
            if (!FileSystem::syncFolder(dir))
                RaiseUserError(QStringLiteral("Resim arşive yazılamadı: %1 (diske yazılamadı)")
                                   .arg(QDir::toNativeSeparators(dir)));
            return name;
        }
        if (!QFileInfo::exists(name))
            RaiseUserError(QStringLiteral("Resim arşive yazılamadı: %1 (%2)")
                               .arg(QDir::toNativeSeparators(name), temp.errorString()));
    }
    RaiseUserError(QStringLiteral("Arşivde boş dosya adı bulunamadı: %1")
                       .arg(QDir::toNativeSeparators(dir + baseName + suffix)));
}

} // namespace ImageFile

} // namespace zenotra
