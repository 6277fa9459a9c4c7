#pragma once

#include "reading/ChipCardFront.h"

#include <QList>

#include <optional>

namespace zenotra {

struct IcaoZone;
struct ReaderContext;

// The chip identity card, read from either side or both, in either order, into
// one record: the back by its zone (the built-in zone reader), the front by its
// labels. Where both sides carry a field, a value the zone vouches for wins
// over the front's print, a name keeps the front's Turkish letters when the
// zone spells the same name, and a disagreement gets the warning colour and is
// named in the read note.

// True when the words hold enough of the front's labels.
bool IsChipCardFront(const QList<SWord>& words);

// Reads the front into the field panel on the front page. A back of the same
// card already in the panel stays and is joined; any other record is cleared
// as every front read does.
void ReadChipCardFront(ReaderContext& services);

// For the zone reader, before it places the page of a chip card's back: makes
// the back page active and clears the panel unless it holds this same card.
// Returns the front's values that stay in the panel, to join afterwards.
std::optional<ChipFrontValues> BeginChipCardBack(ReaderContext& services, const IcaoZone& zone);

// Writes the fields both sides carry from the front's values and the zone,
// marks every disagreement and names it in the read note.
void JoinChipCardSides(ReaderContext& services, const ChipFrontValues& front, const IcaoZone& zone);

} // namespace zenotra
