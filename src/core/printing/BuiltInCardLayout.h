#pragma once

#include "printing/CardLayout.h"

namespace zenotra {

// The registration card the program writes when the layout file is missing:
// A4 portrait, the record's fields as labelled rows on the left, both document
// pictures with their paths on the right, and a footer with the print date,
// time and page.
namespace BuiltInCardLayout {

CardLayout layout();

} // namespace BuiltInCardLayout

} // namespace zenotra
