#pragma once

#include "workspace/Resolution.h"

#include <QImage>
#include <QList>
#include <QString>

namespace zenotra {

// One scanner the system can acquire from. `name` identifies it exactly and is
// what [Common] "Default Scanner" stores; `description` is for showing only.
struct ScannerSource {
    QString name;
    QString description;
};

// How one page is to be acquired.
struct ScanRequest {
    double resolution = Dpi::standard; // used for X and Y alike
    bool showDialog = false;           // the device's own settings dialog, where it has one
    bool detectBorder = true;
    bool deskew = true;
    bool colour = true; // colour where the device can, else what it gives
};

struct ScanResult {
    enum class Outcome { Acquired, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QImage image;   // set when Acquired
    QString detail; // why it was cancelled or failed, for diagnostics only
};

// The scanner interface the acquisition speaks to. A backend lists its sources,
// keeps one of them selected (the first after start), and acquires one page at
// a time from the selected one. All calls run on the caller's thread and block.
class Scanner {
public:
    virtual ~Scanner() = default;

    // The installed sources, in the order the platform reports them.
    virtual QList<ScannerSource> sources() = 0;
    // Selects sources()[index]; out-of-range indexes are ignored.
    virtual void selectSource(int index) = 0;
    // Name of the selected source; empty when there is none.
    virtual QString selectedSourceName() const = 0;

    // X resolutions the selected source offers, in its order; empty when it
    // states none.
    virtual QList<double> offeredResolutions() = 0;
    // Whether the selected source finds the page's border, or straightens the
    // page, by itself when asked to.
    virtual bool offersBorderDetection() = 0;
    virtual bool offersDeskew() = 0;

    // Puts the selected source's settings back to their defaults.
    virtual void resetParameters() = 0;
    // Acquires one page from the selected source.
    virtual ScanResult acquire(const ScanRequest& request) = 0;
};

} // namespace zenotra
