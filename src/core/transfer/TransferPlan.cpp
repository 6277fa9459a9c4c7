/*
 * Renders a dry-run plan as newline-joined text, leaving out the mode or target line when that
 * part is empty.
 */
#include "transfer/TransferPlan.h"

#include <QStringList>

namespace zenotra {

QString TransferPlan::text() const {
    QStringList lines;
    if (!mode.isEmpty())
        lines << QStringLiteral("Aktarım şekli: ") + mode;
    if (!target.isEmpty())
        lines << QStringLiteral("Hedef: ") + target;
    for (const Item& item : items) {
        lines << (item.target.isEmpty() ? item.field
                                        : item.field + QStringLiteral(" → ") + item.target) +
                     QStringLiteral(": ") + item.value;
    }
    // Added only when the plan has no items, so even an empty plan gives a readable line.
    if (items.isEmpty())
        lines << QStringLiteral("Gönderilecek alan yok.");
    return lines.join(u'\n');
}

} // namespace zenotra
