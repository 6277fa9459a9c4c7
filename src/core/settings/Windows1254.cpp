#include "settings/Windows1254.h"

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <iconv.h>

namespace zenotra {

namespace {

// iconv descriptors keep shift state; one pair guarded by a mutex is plenty for
// the small files we convert.
struct Converter {
    iconv_t handle;
    QMutex mutex;
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter() {
        if (handle != iconv_t(-1)) // NOLINT(performance-no-int-to-ptr): iconv's failure value
            iconv_close(handle);
    }
};

Converter& toUtf8() {
    static Converter c("UTF-8", "WINDOWS-1254");
    return c;
}

Converter& fromUtf8() {
    static Converter c("WINDOWS-1254", "UTF-8");
    return c;
}

// Converts in; an unconvertible input sequence is replaced by `replacement` and skipped.
QByteArray convert(Converter& c, const QByteArray& in, const QByteArray& replacement) {
    QMutexLocker lock(&c.mutex);
    QByteArray out;
    if (c.handle == iconv_t(-1)) // NOLINT(performance-no-int-to-ptr): iconv's failure value
        return in;
    iconv(c.handle, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t rc = iconv(c.handle, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, qsizetype(dst - buffer));
        if (rc != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: skip one whole UTF-8 sequence (or one byte) and mark it.
        out.append(replacement);
        size_t skip = 1;
        const unsigned char lead = static_cast<unsigned char>(*src);
        if (&c == &fromUtf8()) {
            if (lead >= 0xF0)
                skip = 4;
            else if (lead >= 0xE0)
                skip = 3;
            else if (lead >= 0xC0)
                skip = 2;
        }
        skip = std::min(skip, srcLeft);
        src += skip;
        srcLeft -= skip;
    }
    return out;
}

} // namespace

namespace Windows1254 {

QString decode(const QByteArray& bytes) {
    return QString::fromUtf8(convert(toUtf8(), bytes, QByteArray("\xEF\xBF\xBD")));
}

QByteArray encode(const QString& text) {
    return convert(fromUtf8(), text.toUtf8(), QByteArray("?"));
}

QString missingCharacters(const QString& text) {
    // Plain ASCII is always held; only the rest needs the round trip.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii || decode(encode(text)) == text)
        return {};
    QString missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, length);
        if (one.at(0).unicode() >= 0x80 && decode(encode(one)) != one && !missing.contains(one))
            missing += one;
        i += length - 1;
    }
    return missing;
}

} // namespace Windows1254

} // namespace zenotra
