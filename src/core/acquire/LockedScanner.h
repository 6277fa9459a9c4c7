#pragma once

#include "acquire/Scanner.h"

#include <QMutex>

#include <memory>

namespace zenotra {

// A scanner whose calls take turns: the settings editor lists the sources on a
// thread of its own while a read may be scanning on the reading thread, and a
// scanner backend is not made to be entered twice at once. A call waits while
// another one runs.
class LockedScanner : public Scanner {
public:
    explicit LockedScanner(std::unique_ptr<Scanner> scanner) : m_scanner(std::move(scanner)) {}

    QList<ScannerSource> sources() override;
    void selectSource(int index) override;
    QString selectedSourceName() const override;
    QList<double> offeredResolutions() override;
    bool offersBorderDetection() override;
    bool offersDeskew() override;
    void resetParameters() override;
    ScanResult acquire(const ScanRequest& request) override;

private:
    std::unique_ptr<Scanner> m_scanner;
    mutable QMutex m_lock;
};

} // namespace zenotra
