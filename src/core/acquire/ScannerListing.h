#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace zenotra {

class Scanner;
class WorkerThread;

// Lists the scanner's sources on a thread of its own, because a backend may take
// seconds to look for devices and the window must keep painting meanwhile. The
// names arrive through `listed` in the thread that owns this object. A start
// while a listing runs is ignored; the running one reports. The scanner must
// tolerate a call from another thread (see LockedScanner).
class ScannerListing : public QObject {
    Q_OBJECT
public:
    // `scanner` may be null: then every listing gives no names.
    explicit ScannerListing(Scanner* scanner, QObject* parent = nullptr);
    // Waits for a running listing to end.
    ~ScannerListing() override;

    // False when a listing already runs. `byClerk`: the clerk asked for it
    // ("Tarayıcı Listesini Yenile"); else the settings editor lists as it opens.
    bool start(bool byClerk = true);
    bool isRunning() const { return m_running; }

    // Whether the last listing, when it found no scanner, is to be told to the
    // clerk ("Bağlı Tarayıcı Bulunamadı!"): always when the clerk asked for it,
    // else only while nobody was told yet in this session. A desk without a
    // scanner reads from files and need not hear it each time the editor opens.
    bool tellsNoScanner() const { return m_tellsNoScanner; }

signals:
    // The source names in the order the scanner reported them.
    void listed(const QStringList& names);

private:
    Scanner* m_scanner;
    std::unique_ptr<WorkerThread> m_thread; // from the first listing on
    bool m_running = false;
    bool m_byClerk = true;
    bool m_toldNoScanner = false;
    bool m_tellsNoScanner = false;
};

} // namespace zenotra
