/*
 * Forwards every Scanner call to the wrapped backend while holding one mutex, so at most one call
 * reaches the backend at a time.
 */
#include "acquire/LockedScanner.h"

#include <QMutexLocker>

namespace zenotra {

QList<ScannerSource> LockedScanner::sources() {
    const QMutexLocker lock(&m_lock);
    return m_scanner->sources();
}

void LockedScanner::selectSource(int index) {
    const QMutexLocker lock(&m_lock);
    m_scanner->selectSource(index);
}

// m_lock is mutable so that this const call can lock it too.
QString LockedScanner::selectedSourceName() const {
    const QMutexLocker lock(&m_lock);
    return m_scanner->selectedSourceName();
}

QList<double> LockedScanner::offeredResolutions() {
    const QMutexLocker lock(&m_lock);
    return m_scanner->offeredResolutions();
}

bool LockedScanner::offersBorderDetection() {
    const QMutexLocker lock(&m_lock);
    return m_scanner->offersBorderDetection();
}

bool LockedScanner::offersDeskew() {
    const QMutexLocker lock(&m_lock);
    return m_scanner->offersDeskew();
}

void LockedScanner::resetParameters() {
    const QMutexLocker lock(&m_lock);
    m_scanner->resetParameters();
}

// The lock is held for the whole scan, so a sources() call from the settings editor waits until
// the page has been acquired.
ScanResult LockedScanner::acquire(const ScanRequest& request) {
    const QMutexLocker lock(&m_lock);
    return m_scanner->acquire(request);
}

} // namespace zenotra
