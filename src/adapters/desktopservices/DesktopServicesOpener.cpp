#include "DesktopServicesOpener.h"

#include "logging/LogCategories.h"

#include <QDesktopServices>

namespace zenotra {

bool DesktopServicesOpener::open(const QUrl& url) {
    if (QDesktopServices::openUrl(url))
        return true;
    // The desktop has no program for it; the clerk is told nothing, as before.
    qCWarning(lcSupport) << "the desktop did not open a" << url.scheme() << "link";
    return false;
}

} // namespace zenotra
