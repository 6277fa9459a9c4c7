#pragma once

#include "acquire/Scanner.h"

#include <QList>
#include <QString>

namespace zenotra {

// Scanners through SANE. A source is a SANE device, named by its device name
// ("test:0", "fujitsu:fi-7160:12345"); its description is vendor and model.
// SANE is initialised on first use and closed with the object; the
// configuration follows SANE's usual rules (SANE_CONFIG_DIR, /etc/sane.d).
// Only one SaneScanner may exist at a time.
class SaneScanner : public Scanner {
public:
    SaneScanner();
    ~SaneScanner() override;
    SaneScanner(const SaneScanner&) = delete;
    SaneScanner& operator=(const SaneScanner&) = delete;

    QList<ScannerSource> sources() override;
    void selectSource(int index) override;
    QString selectedSourceName() const override;
    // A device that states a list of resolutions offers that list; one that
    // states a range offers the usual steps (75, 100, 150, 200, 300, ...) that
    // lie in the range, then the range's top.
    QList<double> offeredResolutions() override;
    bool offersBorderDetection() override;
    bool offersDeskew() override;
    // Closes the device; it is opened again, with its defaults, when next used.
    void resetParameters() override;
    // Colour where the device has a colour mode. Pages above
    // ImageFile::kMaxPixels fail.
    ScanResult acquire(const ScanRequest& request) override;

private:
    bool ensureInitialised();
    bool ensureOpen();
    void closeDevice();
    int findOption(const char* name) const;

    bool m_initialised = false;
    void* m_handle = nullptr; // SANE_Handle of the selected source while open
    QList<ScannerSource> m_sources;
    QString m_selected;
};

} // namespace zenotra
