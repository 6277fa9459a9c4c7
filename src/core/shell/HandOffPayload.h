#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zenotra {

// What one start of the program sends the running copy: the image path as a
// copy-data block. The block is its byte count (4 bytes, little endian) followed
// by that many bytes: the path as UTF-16 (little endian) and one terminating NUL
// code unit, so the count is 2 × code units + 2. The empty path (count 2) asks
// for a read as the scan command would.
//
// The running copy answers with one byte once it has dealt with the block.
namespace HandOffPayload {

// Paths are far shorter; a larger count is refused before any of it is read.
inline constexpr quint32 maxBytes = 64 * 1024;
inline constexpr int countBytes = 4;

enum class Answer : char {
    Read = 'R',    // the read the block asked for has finished
    Busy = 'B',    // another read was running; nothing was read, try again later
    Refused = 'X', // the block was malformed; nothing was read
};

QByteArray encode(const QString& path);
// The running copy's answer byte; nothing for a byte that is no answer.
std::optional<Answer> answerOf(char byte);

enum class Check { Complete, Incomplete, Invalid };

// Checks the bytes received so far. Complete: `path` holds the text without its
// NUL. Invalid: the count is odd, below 2 or above maxBytes, more bytes follow
// the block, the terminating NUL is missing, a NUL stands inside the text, or
// the text is not well-formed UTF-16 (a surrogate without its partner).
Check decode(const QByteArray& received, QString* path);

} // namespace HandOffPayload

} // namespace zenotra
