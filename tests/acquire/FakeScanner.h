#pragma once

#include "acquire/Scanner.h"

#include <QStringList>

namespace zenotra {

// A scripted scanner for the branches of the scan sequence: fixed sources,
// offered resolutions and one prepared result; records what it was asked.
class FakeScanner : public Scanner {
public:
    QList<ScannerSource> sourceList;
    QList<double> resolutions;
    bool deskewOffered = true;
    bool borderOffered = true;
    ScanResult nextResult;

    int selectedIndex = 0;
    QStringList calls; // "select:N", "reset", "acquire"
    ScanRequest lastRequest;

    QList<ScannerSource> sources() override { return sourceList; }
    void selectSource(int index) override {
        calls << QStringLiteral("select:%1").arg(index);
        selectedIndex = index;
    }
    QString selectedSourceName() const override {
        return selectedIndex < sourceList.size() ? sourceList[selectedIndex].name : QString();
    }
    QList<double> offeredResolutions() override { return resolutions; }
    bool offersBorderDetection() override { return borderOffered; }
    bool offersDeskew() override { return deskewOffered; }
    void resetParameters() override { calls << QStringLiteral("reset"); }
    ScanResult acquire(const ScanRequest& request) override {
        calls << QStringLiteral("acquire");
        lastRequest = request;
        return nextResult;
    }
};

} // namespace zenotra
