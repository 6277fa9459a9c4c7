/*
 * Runs the scanner's source listing on a worker thread created at the first start and kept after
 * it. The names come back in the owner's thread through a queued call.
 */
#include "acquire/ScannerListing.h"

#include "acquire/Scanner.h"
#include "workspace/WorkerThread.h"

namespace zenotra {

ScannerListing::ScannerListing(Scanner* scanner, QObject* parent)
    : QObject(parent), m_scanner(scanner) {}

ScannerListing::~ScannerListing() = default;

bool ScannerListing::start(bool byClerk) {
    if (m_running)
        return false;
    m_running = true;
    m_byClerk = byClerk;
    if (!m_thread)
        m_thread = std::make_unique<WorkerThread>(QStringLiteral("TarayiciListesi"));
    m_thread->post([this, scanner = m_scanner] {
        QStringList names;
        if (scanner) {
            for (const ScannerSource& source : scanner->sources())
                names << source.name;
        }
        // `listed` is emitted here, in the owner's thread.
        QMetaObject::invokeMethod(
            this,
            [this, names] {
                m_running = false;
                // Example, with nothing found: the first opening of the editor tells the clerk,
                // later openings stay silent, and a refresh by the clerk always tells.
                m_tellsNoScanner = names.isEmpty() && (m_byClerk || !m_toldNoScanner);
                m_toldNoScanner = m_toldNoScanner || m_tellsNoScanner;
                emit listed(names);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace zenotra
