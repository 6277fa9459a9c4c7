#pragma once

namespace zenotra {

// Resolutions are dots per inch and held as double everywhere: scanners offer
// fractional ones, and a page shrunk for recognition divides its resolution.
namespace Dpi {
// [Scanner] "Default Resolution" when the file lacks it, and the resolution a
// workspace and a recognition request start with.
inline constexpr double standard = 300;
// What a resolution of 0 (or less) counts as when a page is scanned and when
// page pixels are turned into word units (1/150 inch).
inline constexpr double whenUnset = 150;
// What a "Default Resolution" of 0 (or less) counts as when the reference
// words' Y limits are scaled at settings load.
inline constexpr double whenUnsetForYLimits = 300;

// The resolution to scan with and to scale word boxes by.
inline double effective(double dpi) {
    return dpi > 0 ? dpi : whenUnset;
}
} // namespace Dpi

} // namespace zenotra
