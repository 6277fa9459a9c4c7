#pragma once

namespace zenotra {

// Which way a recognised page must be turned to stand upright. The values are
// the engine's orientation codes, as the command line prints them; a page
// whose way up is unknown counts as upright.
enum class Orientation {
    Upright = 0,
    TurnCounterClockwise = 1, // by 90 degrees
    TurnClockwise = 2,        // by 90 degrees
    TurnAround = 3,           // by 180 degrees
};

// The orientation code, 0 to 3.
constexpr int orientationCode(Orientation orientation) {
    return int(orientation);
}

// The orientation an engine's code stands for: codes other than 1, 2 and 3
// mean no turn.
constexpr Orientation orientationFromCode(int code) {
    return code >= 1 && code <= 3 ? Orientation(code) : Orientation::Upright;
}

// The counter-clockwise degrees that set a page of the orientation upright:
// 90, -90, 180 or 0.
constexpr int uprightTurnDegrees(Orientation orientation) {
    switch (orientation) {
    case Orientation::TurnCounterClockwise:
        return 90;
    case Orientation::TurnClockwise:
        return -90;
    case Orientation::TurnAround:
        return 180;
    case Orientation::Upright:
        break;
    }
    return 0;
}

// The orientation of a page that the given counter-clockwise turn sets
// upright (the same as for a page lying turned that far clockwise).
constexpr Orientation orientationForTurn(int degreesCounterClockwise) {
    switch ((degreesCounterClockwise % 360 + 360) % 360) {
    case 90:
        return Orientation::TurnCounterClockwise;
    case 270:
        return Orientation::TurnClockwise;
    case 180:
        return Orientation::TurnAround;
    default:
        return Orientation::Upright;
    }
}

} // namespace zenotra
