#pragma once

// Figures the benchmarks print: percentiles of timings, shares of hits and the
// machine's load beside them.

#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>

namespace zenotra {

// The value at fraction p (0..1) of the sorted values; 0 for none.
inline double percentile(QList<double> v, double p) {
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype i = std::min<qsizetype>(v.size() - 1, qsizetype(p * (v.size() - 1) + 0.5));
    return v[i];
}

// "97.5% (39/40)", or "-" when nothing was counted.
inline QString share(int good, int all) {
    if (all == 0)
        return QStringLiteral("-");
    return QStringLiteral("%1% (%2/%3)").arg(100.0 * good / all, 0, 'f', 1).arg(good).arg(all);
}

// The machine's load over the last minute: other work on the shared cores stretches
// wall times, while the processor column stays the program's own cost.
inline QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0);
}

} // namespace zenotra
