/*
 * Decides at start-up whether this process becomes the running copy or hands its path to the one
 * already running, using the channel's lock and its send. start() loops until it takes the lock,
 * gets an answer other than Busy or silence, or runs past the limit. The clock and pause can be
 * injected; without them the constructor supplies a monotonic timer and a thread sleep, so start()
 * blocks its calling thread while it waits.
 */
#include "shell/SingleInstance.h"

#include "logging/LogCategories.h"
#include "shell/InstanceChannel.h"

#include <QElapsedTimer>
#include <QThread>

namespace zenotra {

SingleInstance::SingleInstance(InstanceChannel& channel, int limitMs, Clock clock, Pause pause)
    : m_channel(channel), m_limitMs(limitMs), m_clock(std::move(clock)), m_pause(std::move(pause)) {
    // The shared_ptr keeps the timer alive inside the copied lambda; start() only uses differences
    // of its readings.
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
    if (!m_pause)
        m_pause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

// The seconds come from defaultLimitMs, not m_limitMs: 120000 ms gives 120 even when a smaller
// limit was passed in.
QString SingleInstance::gaveUpText() {
    return QStringLiteral("Çalışan Zenotra %1 saniyedir cevap vermiyor; resim ona iletilemedi.")
        .arg(defaultLimitMs / 1000);
}

SingleInstance::Outcome SingleInstance::start(const QString& path) {
    const qint64 begin = m_clock();
    int busyAnswers = 0;
    for (;;) {
        if (m_channel.tryBecomeFirst())
            return Outcome::First;
        // The time still left becomes send's timeout, so one send cannot overrun the limit; for
        // example, a limit of 120000 with 119950 ms spent leaves 50 ms.
        const qint64 left = m_limitMs - (m_clock() - begin);
        if (left <= 0)
            break;
        const auto answer = m_channel.send(path, static_cast<int>(left));
        // Refused also ends the start, since the running copy did receive the path and a retry
        // would get the same answer.
        if (answer == HandOffPayload::Answer::Read || answer == HandOffPayload::Answer::Refused) {
            if (busyAnswers > 0)
                qCInfo(lcShell) << "hand-off taken after" << busyAnswers << "busy answers";
            return Outcome::HandedOff;
        }
        // Busy with another read, or the holder of the lock does not listen yet
        // (it is still starting, or it died and the lock is about to be free).
        const bool busy = answer == HandOffPayload::Answer::Busy;
        if (busy)
            ++busyAnswers;
        // Checked again because the send may have used up the rest of the time; without it a pause
        // would follow a spent limit.
        if (m_clock() - begin >= m_limitMs)
            break;
        m_pause(busy ? busyRetryMs : retryMs);
    }
    qCWarning(lcShell) << "the running copy did not answer in" << m_limitMs << "ms";
    return Outcome::GaveUp;
}

} // namespace zenotra
