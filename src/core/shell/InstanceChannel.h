#pragma once

#include "shell/HandOffPayload.h"

#include <QString>

#include <functional>
#include <optional>

namespace zenotra {

// How starts of the program find the one running copy of the same user and
// hand it an image path. The backend decides the transport; the copy-data
// block it carries is HandOffPayload's.
class InstanceChannel {
public:
    using Reply = std::function<void(HandOffPayload::Answer)>;
    // Called in the running copy's thread for every well-formed block; `answer`
    // is called exactly once, possibly much later (after the read).
    using Receiver = std::function<void(const QString& path, Reply reply)>;

    virtual ~InstanceChannel() = default;

    // Takes the lock that makes this start the running copy; false while another
    // live start holds it. A lock left by a copy that died is taken over.
    virtual bool tryBecomeFirst() = 0;
    // The running copy: starts taking hand-offs. False when that is impossible.
    virtual bool listen(Receiver receiver) = 0;
    // A further start: one attempt to hand `path` over, waiting at most
    // `timeoutMs` for the answer. Nothing when no copy listens yet or none
    // answered in time.
    virtual std::optional<HandOffPayload::Answer> send(const QString& path, int timeoutMs) = 0;
    // The running copy at its end: stops listening, removes its socket and lock.
    virtual void close() = 0;
};

} // namespace zenotra
