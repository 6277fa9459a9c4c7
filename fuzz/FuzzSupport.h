#pragma once

// What every fuzz target shares: input as text, a scratch file for the readers
// that take a path, and a property check that stops the run with its reason.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace zenotra::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input as UTF-8 text (malformed sequences become U+FFFD).
inline QString textOf(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A file of this process with the given extension, in memory when /dev/shm is
// there, rewritten for every input and removed when the run ends.
inline QString scratchPath(const QString& suffix) {
    static const QString folder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static const QString stem = QStringLiteral("zenotra-fuzz-%1").arg(getpid());
    static const bool cleanUp = [] {
        std::atexit([] {
            QDir dir(folder);
            for (const QString& name : dir.entryList({stem + u'*'}, QDir::Files | QDir::Hidden))
                dir.remove(name);
        });
        return true;
    }();
    Q_UNUSED(cleanUp);
    return folder + u'/' + stem + suffix;
}

inline void writeScratch(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

[[noreturn]] inline void propertyFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::abort();
}

} // namespace zenotra::fuzz

// Aborts (a finding libFuzzer saves) when a property of the parser fails.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::zenotra::fuzz::propertyFailed(#condition, __FILE__, __LINE__);                       \
    } while (false)
