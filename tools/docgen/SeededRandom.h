#pragma once

#include <QStringList>

#include <cstdint>
#include <random>

namespace zenotra {

// Deterministic random source: the same seed gives the same sequence on every
// platform (the engine is fully specified and no library distribution is used).
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}

    // Uniform integer in [low, high], both inclusive.
    int uniform(int low, int high);
    // Uniform in [0, 1).
    double unit();
    // Standard normal (mean 0, deviation 1).
    double gaussian();
    bool chance(double probability) { return unit() < probability; }
    const QString& pick(const QStringList& list) {
        return list.at(uniform(0, int(list.size()) - 1));
    }
    // Characters drawn from an alphabet.
    QString characters(const QString& alphabet, int count);
    QString digits(int count) { return characters(QStringLiteral("0123456789"), count); }

private:
    std::mt19937_64 m_engine;
};

} // namespace zenotra
