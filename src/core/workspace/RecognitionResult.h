#pragma once

#include "workspace/Orientation.h"

#include <QList>
#include <QString>

namespace zenotra {

// One recognised word; the box is in 150-dpi units of the recognised page.
struct SWord {
    QString text;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    bool operator==(const SWord&) const = default;
};

// What recognition delivers and every reader works on.
struct RecognitionResult {
    QString plainText;
    QList<SWord> SWords; // reading order, joined into lines
    Orientation orientation = Orientation::Upright;
    QString debugListing;

    void clear() { *this = RecognitionResult(); }
};

} // namespace zenotra
