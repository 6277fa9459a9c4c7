#pragma once

#include <QList>
#include <QString>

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
    int orientation = 0; // 0 upright or unsure; 1, 2, 3 as the engine reports
    QString debugListing;

    void clear() { *this = RecognitionResult(); }
};
