#pragma once

#include "shell/InstanceChannel.h"

#include <QString>

namespace zenotra {

// The hand-off on Windows as other programs expect it: the running copy owns a
// hidden top-level window of the main window's class, and a start that finds
// one by that class sends it WM_COPYDATA with the copy-data block's bytes
// (dwData 0, cbData and lpData as HandOffPayload lays them out). The result of
// the message is the answer byte; a sender waits until the read has finished.
// Front-office programs may send the same message themselves.
//
// Which start becomes the running copy is decided by a mutex named after the
// class and the user's session in the session's own namespace, open to this
// user alone; a mutex of that name the user cannot open (put there by another
// account) is refused. A window of the class that belongs to another account
// is never handed a path.
class Win32InstanceChannel : public InstanceChannel {
public:
    explicit Win32InstanceChannel(const QString& windowClass);
    ~Win32InstanceChannel() override;

    bool tryBecomeFirst() override;
    bool listen(Receiver receiver) override;
    std::optional<HandOffPayload::Answer> send(const QString& path, int timeoutMs) override;
    void close() override;

    const QString& mutexName() const { return m_mutexName; }
    // The hidden window once listening (an HWND), else 0.
    quintptr window() const { return m_window; }

    // The answer the running copy gives a WM_COPYDATA block of `bytes`.
    HandOffPayload::Answer receive(const QByteArray& bytes);

private:
    QString m_windowClass;
    QString m_mutexName;
    void* m_mutex = nullptr;
    quintptr m_window = 0;
    bool m_classRegistered = false;
    Receiver m_receiver;
};

} // namespace zenotra
