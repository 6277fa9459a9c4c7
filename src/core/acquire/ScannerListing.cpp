#include "acquire/ScannerListing.h"

#include "acquire/Scanner.h"

#include <QThread>

#include <memory>

namespace zenotra {

ScannerListing::ScannerListing(Scanner* scanner, QObject* parent)
    : QObject(parent), m_scanner(scanner) {}

ScannerListing::~ScannerListing() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool ScannerListing::start(bool byClerk) {
    if (m_thread)
        return false;
    m_byClerk = byClerk;
    Scanner* scanner = m_scanner;
    auto names = std::make_shared<QStringList>();
    m_thread = QThread::create([scanner, names] {
        if (!scanner)
            return;
        for (const ScannerSource& source : scanner->sources())
            *names << source.name;
    });
    m_thread->setObjectName(QStringLiteral("TarayiciListesi"));
    // `finished` is delivered here, in the owner's thread.
    connect(m_thread, &QThread::finished, this, [this, names] {
        m_thread->deleteLater();
        m_thread = nullptr;
        m_tellsNoScanner = names->isEmpty() && (m_byClerk || !m_toldNoScanner);
        m_toldNoScanner = m_toldNoScanner || m_tellsNoScanner;
        emit listed(*names);
    });
    m_thread->start();
    return true;
}

} // namespace zenotra
