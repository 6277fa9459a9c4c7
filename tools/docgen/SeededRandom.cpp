/*
 * Derives bounded integers, unit doubles, normal deviates and character strings from one 64-bit
 * Mersenne Twister engine. Each call advances that shared engine, so the order of calls fixes
 * every later value.
 */
#include "SeededRandom.h"

#include <cmath>
#include <numbers>

namespace zenotra {

// An empty or reversed range returns low without advancing the engine.
int SeededRandom::uniform(int low, int high) {
    if (high <= low)
        return low;
    const std::uint64_t span = std::uint64_t(high - low) + 1;
    return low + int(m_engine() % span);
}

double SeededRandom::unit() {
    return double(m_engine() >> 11) * (1.0 / 9007199254740992.0);
}

double SeededRandom::gaussian() {
    // Box-Muller; 1 - unit() is never 0, so the logarithm is finite.
    const double u1 = 1.0 - unit();
    const double u2 = unit();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

QString SeededRandom::characters(const QString& alphabet, int count) {
    QString result;
    for (int i = 0; i < count; ++i)
        result += alphabet.at(uniform(0, int(alphabet.size()) - 1));
    return result;
}

} // namespace zenotra
