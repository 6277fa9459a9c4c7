#include "transfer/UnavailableDesktop.h"

QString UnavailableDesktop::unavailableReason() {
    return QStringLiteral("Bu masaüstünde aktarım yapılamıyor.");
}
