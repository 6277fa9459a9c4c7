/*
 * Drives SANE scanners: lists devices, keeps one selected by name, opens it lazily and reads one
 * page. SANE starts on the first call that needs it; the handle is opened by ensureOpen and
 * dropped by closeDevice whenever the selection changes, the list loses the device, or parameters
 * are reset. acquire sets colour mode, resolution, deskew and cropping through whichever options
 * the device names, then reads frames until the last one. FrameAssembler checks each frame's
 * geometry and joins single-pass RGB, grey or three-pass red, green and blue data into a QImage.
 */
#include "SaneScanner.h"

#include "acquire/ImageFile.h"
#include "logging/LogCategories.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>

namespace zenotra {

namespace {

// Option names the SANE backends use for the device's own page straightening
// and border cropping.
const char* const kDeskewOptions[] = {"swdeskew", "deskew"};
const char* const kBorderOptions[] = {"swcrop", "autocrop"};

SANE_Handle handleOf(void* h) {
    return static_cast<SANE_Handle>(h);
}

// An option counts only when the backend reports it both active and settable by software.
bool settable(const SANE_Option_Descriptor* d) {
    return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

QString statusText(SANE_Status status) {
    return QString::fromUtf8(sane_strstatus(status));
}

// The frame data of one acquisition, turned into an image.
class FrameAssembler {
public:
    // Rejects a frame whose geometry it cannot use; acquire then stops the scan with an I/O error.
    bool add(const SANE_Parameters& p, QByteArray data) {
        if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0)
            return false;
        if (!(p.depth == 1 || p.depth == 8 || p.depth == 16))
            return false;
        // With the line count unknown (p.lines of -1) it is taken from the data: 10,000 bytes at
        // 300 bytes per line give 33 lines, and the last 100 bytes are never read.
        int lines = p.lines > 0 ? p.lines : int(data.size() / p.bytes_per_line);
        if (lines <= 0 || qint64(lines) * p.bytes_per_line > data.size())
            return false;
        // Every later frame of a multi-pass scan must match the first frame's width and line
        // count.
        if (m_width && (m_width != p.pixels_per_line || m_height != lines))
            return false;
        m_width = p.pixels_per_line;
        m_height = lines;
        m_frames.append({p, std::move(data)});
        return true;
    }

    QImage image() const {
        if (m_frames.isEmpty())
            return {};
        const Frame& first = m_frames.first();
        // The image's kind follows the first frame alone: grey becomes an 8-bit grey image,
        // anything else is built as RGB.
        if (first.p.format == SANE_FRAME_GRAY) {
            QImage out(m_width, m_height, QImage::Format_Grayscale8);
            if (out.isNull())
                return {};
            for (int y = 0; y < m_height; ++y) {
                uchar* dst = out.scanLine(y);
                for (int x = 0; x < m_width; ++x)
                    dst[x] = first.sample(y, x, 0, 1, true);
            }
            return out;
        }
        QImage out(m_width, m_height, QImage::Format_RGB32);
        if (out.isNull())
            return {};
        const Frame* planes[3] = {nullptr, nullptr, nullptr};
        // A first frame that is not interleaved RGB means separate colour passes; a later frame of
        // the same colour replaces an earlier one, and a missing colour gives a null image.
        if (first.p.format != SANE_FRAME_RGB) {
            for (const Frame& f : m_frames) {
                if (f.p.format == SANE_FRAME_RED)
                    planes[0] = &f;
                else if (f.p.format == SANE_FRAME_GREEN)
                    planes[1] = &f;
                else if (f.p.format == SANE_FRAME_BLUE)
                    planes[2] = &f;
            }
            if (!planes[0] || !planes[1] || !planes[2])
                return {};
        }
        for (int y = 0; y < m_height; ++y) {
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < m_width; ++x) {
                int c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = first.p.format == SANE_FRAME_RGB ? first.sample(y, x, k, 3, false)
                                                            : planes[k]->sample(y, x, 0, 1, false);
                dst[x] = qRgb(c[0], c[1], c[2]);
            }
        }
        return out;
    }

private:
    struct Frame {
        SANE_Parameters p;
        QByteArray data;

        // Sample `channel` of pixel `x` in line `y`, as 8 bits. SANE's 1-bit
        // grey is 1 for black; 16-bit samples are in host byte order.
        uchar sample(int y, int x, int channel, int channels, bool grey) const {
            const auto* line =
                reinterpret_cast<const uchar*>(data.constData()) + qint64(y) * p.bytes_per_line;
            const int index = x * channels + channel;
            switch (p.depth) {
            case 1: {
                // Bits run from the most significant down: index 10 lies in byte 1 under mask
                // 0x20.
                const bool set = line[index / 8] & (0x80 >> (index % 8));
                return grey ? (set ? 0 : 255) : (set ? 255 : 0);
            }
            case 16: {
                quint16 v;
                std::memcpy(&v, line + 2 * qsizetype(index), 2);
                // Only the high byte is kept, so 0xABCD becomes 0xAB.
                return uchar(v >> 8);
            }
            default:
                return line[index];
            }
        }
    };
    QList<Frame> m_frames;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

SaneScanner::SaneScanner() = default;

SaneScanner::~SaneScanner() {
    closeDevice();
    // sane_exit is paired only with a sane_init that succeeded.
    if (m_initialised)
        sane_exit();
}

bool SaneScanner::ensureInitialised() {
    if (m_initialised)
        return true;
    // Backends hand the scan data over through pipes and sockets; after a
    // cancelled scan their reader may still write into a pipe we closed. That
    // must fail with EPIPE instead of ending the whole program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    // A failed start is not remembered, so the next call tries sane_init again.
    m_initialised = status == SANE_STATUS_GOOD;
    if (!m_initialised)
        qCWarning(lcAcquire) << "SANE cannot start:" << statusText(status);
    return m_initialised;
}

QList<ScannerSource> SaneScanner::sources() {
    // The list is rebuilt on each call; selectSource indexes into this latest list.
    m_sources.clear();
    if (!ensureInitialised())
        return m_sources;
    const SANE_Device** devices = nullptr;
    const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
    if (status != SANE_STATUS_GOOD || !devices) {
        qCWarning(lcAcquire) << "SANE lists no devices:" << statusText(status);
        return m_sources;
    }
    for (const SANE_Device** d = devices; *d; ++d) {
        const QString description =
            (QString::fromUtf8((*d)->vendor) + u' ' + QString::fromUtf8((*d)->model)).trimmed();
        m_sources.append({QString::fromUtf8((*d)->name), description});
    }
    // A selection that is still listed keeps its open handle; otherwise the handle is closed and
    // the first device is chosen, or none when the list is empty, which makes ensureOpen fail.
    const bool stillThere =
        std::any_of(m_sources.cbegin(), m_sources.cend(),
                    [&](const ScannerSource& s) { return s.name == m_selected; });
    if (!stillThere) {
        closeDevice();
        m_selected = m_sources.isEmpty() ? QString() : m_sources.first().name;
    }
    return m_sources;
}

void SaneScanner::selectSource(int index) {
    // An index outside the latest list is ignored, and choosing the current device again keeps it
    // open.
    if (index < 0 || index >= m_sources.size())
        return;
    if (m_sources[index].name != m_selected) {
        closeDevice();
        m_selected = m_sources[index].name;
    }
}

QString SaneScanner::selectedSourceName() const {
    return m_selected;
}

bool SaneScanner::ensureOpen() {
    if (m_handle)
        return true;
    // Without a selected device nothing is opened; a failed open leaves the handle null so the
    // next call tries again.
    if (m_selected.isEmpty() || !ensureInitialised())
        return false;
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(m_selected.toUtf8().constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        qCWarning(lcAcquire) << "SANE cannot open" << m_selected << ":" << statusText(status);
        return false;
    }
    m_handle = handle;
    return true;
}

void SaneScanner::closeDevice() {
    if (!m_handle)
        return;
    sane_close(handleOf(m_handle));
    m_handle = nullptr;
}

void SaneScanner::resetParameters() {
    closeDevice();
}

int SaneScanner::findOption(const char* name) const {
    if (!m_handle)
        return -1;
    // The search starts at 1 because SANE's option 0 holds the option count; the first null
    // descriptor ends the list.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handleOf(m_handle), i);
        if (!d)
            return -1;
        if (d->name && std::strcmp(d->name, name) == 0)
            return i;
    }
}

QList<double> SaneScanner::offeredResolutions() {
    QList<double> offered;
    if (!ensureOpen())
        return offered;
    const int opt = findOption(SANE_NAME_SCAN_RESOLUTION);
    const SANE_Option_Descriptor* d =
        opt < 0 ? nullptr : sane_get_option_descriptor(handleOf(m_handle), opt);
    // Only numeric resolution options are read; other types offer nothing.
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
        return offered;
    const auto value = [&](SANE_Word w) {
        return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
    };
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = d->constraint.word_list;
        // SANE word lists carry their length in the first word, so the values are list[1] to
        // list[list[0]].
        for (SANE_Word i = 1; i <= list[0]; ++i)
            offered.append(value(list[i]));
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const double lo = value(d->constraint.range->min);
        const double hi = value(d->constraint.range->max);
        const double quant = value(d->constraint.range->quant);
        static const double steps[] = {50,  75,  100, 150,  200,  240,  300,
                                       400, 600, 800, 1200, 2400, 4800, 9600};
        for (double s : steps) {
            // A step counts when it lies a whole number of quanta from the range's bottom: with lo
            // 50 and quant 25, 240 is 190 above, which is 10 off a multiple, and is skipped.
            const bool onStep = quant <= 0 || std::fabs(std::remainder(s - lo, quant)) < 1e-6;
            if (s >= lo && s <= hi && onStep)
                offered.append(s);
        }
        // The top is added when no step reached it: for a range of 50 to 1000, 800 is the last
        // step and 1000 follows.
        if (offered.isEmpty() || offered.last() < hi)
            offered.append(hi);
    }
    return offered;
}

bool SaneScanner::offersBorderDetection() {
    if (!ensureOpen())
        return false;
    // Either option name is enough, as long as the option can be set now.
    for (const char* name : kBorderOptions) {
        const int opt = findOption(name);
        if (opt >= 0 && settable(sane_get_option_descriptor(handleOf(m_handle), opt)))
            return true;
    }
    return false;
}

bool SaneScanner::offersDeskew() {
    if (!ensureOpen())
        return false;
    for (const char* name : kDeskewOptions) {
        const int opt = findOption(name);
        if (opt >= 0 && settable(sane_get_option_descriptor(handleOf(m_handle), opt)))
            return true;
    }
    return false;
}

ScanResult SaneScanner::acquire(const ScanRequest& request) {
    ScanResult result;
    if (!ensureOpen()) {
        result.detail = QStringLiteral("device %1 cannot be opened").arg(m_selected);
        return result;
    }
    SANE_Handle h = handleOf(m_handle);

    const auto setNumber = [&](const char* name, double v) {
        const int opt = findOption(name);
        const SANE_Option_Descriptor* d = opt < 0 ? nullptr : sane_get_option_descriptor(h, opt);
        if (!settable(d) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
            return;
        // Fixed-point options get the value as SANE_FIX; integer ones get it rounded, so 299.6
        // becomes 300.
        SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(std::lround(v));
        sane_control_option(h, opt, SANE_ACTION_SET_VALUE, &w, nullptr);
    };
    const auto setBool = [&](const char* name, bool on) {
        const int opt = findOption(name);
        const SANE_Option_Descriptor* d = opt < 0 ? nullptr : sane_get_option_descriptor(h, opt);
        if (!settable(d) || d->type != SANE_TYPE_BOOL)
            return;
        SANE_Bool b = on ? SANE_TRUE : SANE_FALSE;
        sane_control_option(h, opt, SANE_ACTION_SET_VALUE, &b, nullptr);
    };

    // Colour first: changing the mode may change which other options apply.
    const int modeOpt = findOption(SANE_NAME_SCAN_MODE);
    const SANE_Option_Descriptor* mode =
        modeOpt < 0 ? nullptr : sane_get_option_descriptor(h, modeOpt);
    // Colour is set only where the mode list holds SANE's colour value; a grey request leaves the
    // device's current mode alone.
    if (request.colour && settable(mode) && mode->type == SANE_TYPE_STRING &&
        mode->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        for (const SANE_String_Const* s = mode->constraint.string_list; *s; ++s) {
            if (std::strcmp(*s, SANE_VALUE_SCAN_MODE_COLOR) == 0) {
                // The buffer is at least the option's declared size and padded with zeros, since
                // the backend may read that many bytes.
                QByteArray value(std::max<int>(mode->size, int(std::strlen(*s)) + 1), '\0');
                std::memcpy(value.data(), *s, std::strlen(*s));
                sane_control_option(h, modeOpt, SANE_ACTION_SET_VALUE, value.data(), nullptr);
                break;
            }
        }
    }
    // All three resolution names are tried because devices name the option differently; an absent
    // or fixed option is skipped.
    setNumber(SANE_NAME_SCAN_RESOLUTION, request.resolution);
    setNumber(SANE_NAME_SCAN_X_RESOLUTION, request.resolution);
    setNumber(SANE_NAME_SCAN_Y_RESOLUTION, request.resolution);
    for (const char* name : kDeskewOptions)
        setBool(name, request.deskew);
    for (const char* name : kBorderOptions)
        setBool(name, request.detectBorder);

    // Every failure cancels the scan; only SANE's cancelled status counts as Cancelled, and every
    // other status, including the memory and I/O errors raised here for size and geometry, counts
    // as Failed with SANE's text as the detail.
    const auto stop = [&](SANE_Status status) {
        sane_cancel(h);
        result.outcome = status == SANE_STATUS_CANCELLED ? ScanResult::Outcome::Cancelled
                                                         : ScanResult::Outcome::Failed;
        result.detail = statusText(status);
        return result;
    };

    FrameAssembler frames;
    for (;;) {
        SANE_Status status = sane_start(h);
        if (status != SANE_STATUS_GOOD)
            return stop(status);
        SANE_Parameters p{};
        status = sane_get_parameters(h, &p);
        if (status != SANE_STATUS_GOOD)
            return stop(status);
        // A page whose stated size is already too large is refused before any data is read.
        if (p.lines > 0 && qint64(p.lines) * p.pixels_per_line > ImageFile::kMaxPixels)
            return stop(SANE_STATUS_NO_MEM);
        // The limit allows six bytes per pixel, three 16-bit samples, plus one line of slack; for
        // unknown line counts it is the only bound on the data read.
        const qint64 byteLimit =
            ImageFile::kMaxPixels * 6 + qint64(std::max(p.bytes_per_line, 0)); // 16-bit RGB
        QByteArray data;
        if (p.lines > 0)
            data.reserve(qint64(p.lines) * p.bytes_per_line);
        SANE_Byte buffer[65536];
        for (;;) {
            SANE_Int length = 0;
            status = sane_read(h, buffer, sizeof buffer, &length);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return stop(status);
            data.append(reinterpret_cast<const char*>(buffer), length);
            if (data.size() > byteLimit)
                return stop(SANE_STATUS_NO_MEM);
        }
        // Each frame is checked as soon as it is read, before the next pass starts.
        if (!frames.add(p, std::move(data)))
            return stop(SANE_STATUS_IO_ERROR);
        // Multi-pass devices send one frame per colour; the loop restarts the device until one
        // frame says it is the last.
        if (p.last_frame)
            break;
    }
    // The finished scan is ended with sane_cancel as well, before its frames are assembled.
    sane_cancel(h);
    result.image = frames.image();
    // Data that assembles to nothing leaves the outcome as constructed with this detail.
    if (result.image.isNull()) {
        result.detail = QStringLiteral("unusable image data");
        return result;
    }
    // Dots per metre are the resolution over 0.0254: 300 dpi gives 11,811.
    const int dotsPerMeter = int(std::lround(request.resolution / 0.0254));
    result.image.setDotsPerMeterX(dotsPerMeter);
    result.image.setDotsPerMeterY(dotsPerMeter);
    result.outcome = ScanResult::Outcome::Acquired;
    return result;
}

} // namespace zenotra
