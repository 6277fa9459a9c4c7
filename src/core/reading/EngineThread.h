#pragma once

#include <functional>

namespace zenotra {

// The thread the OCR engine lives on (the reading thread). Work that needs the
// engine outside a read, such as recognising one area of a page, runs there in
// turn with reads and transfers, so the window never waits for recognition.
class EngineThread {
public:
    virtual ~EngineThread() = default;

    // Whether a read, transfer or other work is running there now.
    virtual bool isBusy() const = 0;
    // Runs `work` on the engine's thread, then `done` in the caller's thread.
    // False, with the reason on the status line, when something else runs.
    virtual bool run(std::function<void()> work, std::function<void()> done) = 0;
};

} // namespace zenotra
