/*
 * Maps item kinds to and from the names used in the layout file through one table, so both
 * directions stay in step.
 */
#include "printing/CardItem.h"

#include <array>
#include <utility>

namespace zenotra {

namespace {

const std::array<std::pair<CardItem::Kind, const char*>, 5> kKinds = {{
    {CardItem::Kind::Text, "text"},
    {CardItem::Kind::Field, "field"},
    {CardItem::Kind::Picture, "picture"},
    {CardItem::Kind::Line, "line"},
    {CardItem::Kind::Rectangle, "rectangle"},
}};

} // namespace

QString CardItem::kindName(Kind kind) {
    for (const auto& [k, name] : kKinds) {
        if (k == kind)
            return QLatin1String(name);
    }
    return QString();
}

// The match is exact and case-sensitive. On false, `kind` is left unchanged.
bool CardItem::kindFromName(const QString& name, Kind& kind) {
    for (const auto& [k, text] : kKinds) {
        if (name == QLatin1String(text)) {
            kind = k;
            return true;
        }
    }
    return false;
}

} // namespace zenotra
