#include "reading/CardValueSets.h"

#include <QList>

#include <algorithm>
#include <limits>
#include <vector>

namespace zenotra {

namespace CardValueSets {

namespace {

// Pairs of characters the recogniser takes for each other on the card's print;
// changing one into the other costs half a plain change.
bool lookAlike(QChar a, QChar b) {
    static const char* const pairs[] = {"O0", "Q0", "D0", "B8", "A4", "RP", "RK",
                                        "HN", "HM", "+t", "+4", "+*", "-_", "-~"};
    for (const char* pair : pairs) {
        const QChar p = QLatin1Char(pair[0]);
        const QChar q = QLatin1Char(pair[1]);
        if ((a == p && b == q) || (a == q && b == p))
            return true;
    }
    return false;
}

double distance(const QString& from, const QString& to) {
    const qsizetype n = from.size(), m = to.size();
    std::vector<double> previous(m + 1), current(m + 1);
    for (qsizetype j = 0; j <= m; ++j)
        previous[j] = double(j);
    for (qsizetype i = 1; i <= n; ++i) {
        current[0] = double(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const QChar a = from.at(i - 1), b = to.at(j - 1);
            const double change = a == b ? 0.0 : lookAlike(a, b) ? 0.5 : 1.0;
            current[j] = std::min({previous[j - 1] + change, previous[j] + 1, current[j - 1] + 1});
        }
        std::swap(previous, current);
    }
    return previous[m];
}

QString withoutBlanks(const QString& text) {
    QString out = text.toUpper();
    out.remove(u' ');
    return out;
}

} // namespace

QString seriesLetters() {
    return QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ");
}

QStringList bloodGroups() {
    return {QStringLiteral("0 RH+"),  QStringLiteral("0 RH-"), QStringLiteral("A RH+"),
            QStringLiteral("A RH-"),  QStringLiteral("B RH+"), QStringLiteral("B RH-"),
            QStringLiteral("AB RH+"), QStringLiteral("AB RH-")};
}

QString settleSeries(const QString& series) {
    if (series.isEmpty() || seriesLetters().contains(series.at(0)) || series.at(0) == u'_')
        return series;
    // Each letter the card never prints, with the series letter it is taken for.
    static const QList<std::pair<QChar, QChar>> lookAlikes = {{u'W', u'V'}, {u'O', u'M'}};
    for (const auto& [read, printed] : lookAlikes) {
        if (series.at(0) == read)
            return printed + series.mid(1);
    }
    return series;
}

QString settleBloodGroup(const QString& text) {
    const QString read = withoutBlanks(text);
    if (read.isEmpty())
        return text;
    double best = std::numeric_limits<double>::max();
    double second = best;
    QString nearest;
    for (const QString& group : bloodGroups()) {
        const double d = distance(read, withoutBlanks(group));
        // Read right: kept as read, letter case and all; only the blanks the
        // card prints are put back.
        if (d == 0)
            return text.simplified().toUpper() == group ? text : group;
        if (d < best) {
            second = best;
            best = d;
            nearest = group;
        } else if (d < second) {
            second = d;
        }
    }
    // A misreading changes a character or two, and must point at one group.
    if (best <= 2 && best < second)
        return nearest;
    return text;
}

} // namespace CardValueSets

} // namespace zenotra
