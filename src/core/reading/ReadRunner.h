#pragma once

#include "reading/EngineThread.h"
#include "workspace/WorkerThread.h"

#include <QObject>
#include <QString>

#include <functional>

namespace zenotra {

class DocumentWorkspace;
class ReadingDriver;

// Runs the reading driver's reads on a thread of their own, so the window stays
// responsive while a page is scanned, recognised and saved. The engine and the
// scanner are only ever used from that thread. One read at a time: a start while
// a read runs is refused with the driver's busy text on the status line.
// Progress reaches the window through the workspace's signals; questions through
// the Interaction the driver was given (which must put them to the clerk from the
// window's thread; see InteractionOnThread).
class ReadRunner : public QObject, public EngineThread {
    Q_OBJECT
public:
    ReadRunner(ReadingDriver& driver, DocumentWorkspace& workspace, QObject* parent = nullptr);
    // Waits for a running read to end, keeping this thread's events going.
    ~ReadRunner() override;

    // A path, or empty for the scanner (or the open dialog with "Dosyadan Seç").
    bool startRead(const QString& path);
    // "Tekrar Oku".
    bool startReRead();
    // A transfer to the front-office program runs here too, so that reads and
    // transfers take turns: each is refused while the other runs.
    bool startTransfer(std::function<bool()> transfer);

    bool isBusy() const override { return m_busy; }
    // Other work for the engine (a dropped area's recognition): refused while a
    // read or transfer runs and keeping them off while it runs; `finished` is not
    // emitted for it.
    bool run(std::function<void()> work, std::function<void()> done) override;
    // Keeps this thread's events going until the running read has ended (at once
    // when none runs); the result of the last read.
    bool waitForFinished();

signals:
    void busyChanged(bool busy);
    // A read ended; `ok` as ReadDocument/ReRead returned.
    void finished(bool ok);

private:
    enum class Task { None, Read, Transfer, Area };
    bool start(Task task, std::function<bool()> work, std::function<void()> done = {});

    ReadingDriver& m_driver;
    DocumentWorkspace& m_workspace;
    WorkerThread m_thread;
    bool m_busy = false;
    Task m_task = Task::None;
    bool m_lastResult = false;
};

} // namespace zenotra
