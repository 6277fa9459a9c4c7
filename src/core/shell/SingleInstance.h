#pragma once

#include <QString>

#include <functional>

namespace zenotra {

class InstanceChannel;

// Decides at start whether this start becomes the running copy or hands its
// path to the one that runs. Two starts at the same moment cannot both become
// it; a start that finds the lock held waits for the holder to listen, and
// tries again while the holder is busy with a read, for at most `limitMs`.
class SingleInstance {
public:
    enum class Outcome {
        First,     // this start is the running copy
        HandedOff, // the running copy has read (or refused as malformed) the path
        GaveUp,    // no answer within the limit
    };

    // Milliseconds since some fixed moment, and a pause; tests replace both.
    using Clock = std::function<qint64()>;
    using Pause = std::function<void(int ms)>;

    static constexpr int defaultLimitMs = 120 * 1000;
    // Pauses before the next attempt: while the holder of the lock does not
    // listen yet, and while it is busy with another read.
    static constexpr int retryMs = 50;
    static constexpr int busyRetryMs = 200;

    explicit SingleInstance(InstanceChannel& channel, int limitMs = defaultLimitMs,
                            Clock clock = {}, Pause pause = {});

    Outcome start(const QString& path);

    // The message of a start that gave up.
    static QString gaveUpText();

private:
    InstanceChannel& m_channel;
    int m_limitMs;
    Clock m_clock;
    Pause m_pause;
};

} // namespace zenotra
