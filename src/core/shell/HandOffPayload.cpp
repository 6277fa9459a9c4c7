/*
 * Builds and checks the hand-off block. encode writes the 4-byte little-endian count, then each
 * UTF-16 code unit little-endian, then a zero unit. decode checks a buffer that may still be
 * growing against the same layout and fills `path` only when the whole block is valid.
 */
#include "shell/HandOffPayload.h"

#include <QtEndian>

namespace zenotra {

namespace HandOffPayload {

QByteArray encode(const QString& path) {
    const auto units = static_cast<quint32>(path.size());
    // For example, a 4-unit path gives count 10 and a 14-byte block.
    const quint32 count = 2 * units + 2;
    // The block starts zero-filled, so the final NUL needs no write.
    QByteArray block(countBytes + static_cast<qsizetype>(count), '\0');
    qToLittleEndian<quint32>(count, block.data());
    auto* out = reinterpret_cast<uchar*>(block.data() + countBytes);
    for (qsizetype i = 0; i < path.size(); ++i)
        qToLittleEndian<quint16>(path.at(i).unicode(), out + 2 * i);
    // The terminating NUL is already there.
    return block;
}

Check decode(const QByteArray& received, QString* path) {
    if (received.size() < countBytes)
        return Check::Incomplete;
    const auto count = qFromLittleEndian<quint32>(received.constData());
    // The count is checked before the length, so an oversized count is rejected without waiting
    // for its bytes.
    if (count < 2 || count % 2 != 0 || count > maxBytes)
        return Check::Invalid;
    const qsizetype whole = countBytes + static_cast<qsizetype>(count);
    if (received.size() < whole)
        return Check::Incomplete;
    if (received.size() > whole)
        return Check::Invalid;

    const auto* in = reinterpret_cast<const uchar*>(received.constData() + countBytes);
    // Count 10 gives 4 text units, and the NUL must sit in payload bytes 8 and 9.
    const qsizetype units = count / 2 - 1;
    if (qFromLittleEndian<quint16>(in + 2 * units) != 0)
        return Check::Invalid;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(in + 2 * i);
        if (unit == 0)
            return Check::Invalid;
        text[i] = QChar(unit);
    }
    // Each high surrogate must be followed by a low one, and the pair is skipped together. A lone
    // low surrogate fails.
    for (qsizetype i = 0; i < units; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= units || !text.at(i + 1).isLowSurrogate())
                return Check::Invalid;
            ++i;
        } else if (c.isLowSurrogate()) {
            return Check::Invalid;
        }
    }
    // A null `path` only checks the block.
    if (path)
        *path = text;
    return Check::Complete;
}

std::optional<Answer> answerOf(char byte) {
    // Any byte is cast to Answer, but only the three listed values come back.
    switch (static_cast<Answer>(byte)) {
    case Answer::Read:
    case Answer::Busy:
    case Answer::Refused:
        return static_cast<Answer>(byte);
    }
    return std::nullopt;
}

} // namespace HandOffPayload

} // namespace zenotra
