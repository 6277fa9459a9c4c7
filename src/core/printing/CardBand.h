#pragma once

#include "printing/CardItem.h"

#include <QList>

namespace zenotra {

// A strip of the page across its printable width: the title band stands at the
// top margin, the page footer at the bottom margin.
struct CardBand {
    enum class Kind { Title, PageFooter };

    Kind kind = Kind::Title;
    double height = 0; // mm
    QList<CardItem> items;

    bool operator==(const CardBand&) const = default;
};

} // namespace zenotra
