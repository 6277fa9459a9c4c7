// Image files from scanners, mail and the web, read as the reading driver
// reads them: a damaged, foreign or oversized file ends in the system's own
// error, never a crash, and an image read stays within the pixel limit.
//
// The file gets the extension its first bytes suggest, so that the seeds are
// plain image files; a file whose content disagrees with its extension is
// tried under both names now and then.
#include "FuzzSupport.h"

#include "acquire/ImageFile.h"
#include "workspace/EException.h"

using namespace zenotra;

namespace {

QString extensionOf(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral(".jpg");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral(".png");
    if (bytes.startsWith("II") || bytes.startsWith("MM"))
        return QStringLiteral(".tif");
    if (bytes.startsWith("BM"))
        return QStringLiteral(".bmp");
    if (bytes.startsWith("GIF"))
        return QStringLiteral(".gif");
    if (bytes.startsWith("P"))
        return QStringLiteral(".pnm");
    static const QString others[] = {QStringLiteral(".jpg"), QStringLiteral(".png"),
                                     QStringLiteral(".tif"), QStringLiteral(".bmp"),
                                     QStringLiteral(".gif")};
    return others[bytes.isEmpty() ? 0 : uchar(bytes.back()) % 5];
}

void readOnce(const QByteArray& bytes, const QString& extension) {
    const QString path = fuzz::scratchPath(extension);
    fuzz::writeScratch(path, bytes);
    try {
        const QImage image = ImageFile::read(path);
        FUZZ_CHECK(!image.isNull());
        FUZZ_CHECK(qint64(image.width()) * image.height() <= ImageFile::kMaxPixels);
    } catch (const EException& e) {
        FUZZ_CHECK(!e.message().isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString extension = extensionOf(bytes);
    readOnce(bytes, extension);
    if (size > 8 && data[size / 2] % 16 == 0)
        readOnce(bytes, extension == u".png" ? QStringLiteral(".jpg") : QStringLiteral(".png"));
    return 0;
}
