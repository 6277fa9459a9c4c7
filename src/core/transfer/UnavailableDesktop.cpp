/*
 * Supplies the single message behind every refusal of this desktop.
 */
#include "transfer/UnavailableDesktop.h"

namespace zenotra {

QString UnavailableDesktop::unavailableReason() {
    return QStringLiteral("Bu masaüstünde aktarım yapılamıyor.");
}

} // namespace zenotra
