#pragma once

#include "support/UrlOpener.h"

namespace zenotra {

// Opens through Qt's desktop services, which hand the address to the session's
// default browser or mail program (xdg-open on Linux desktops).
class DesktopServicesOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

} // namespace zenotra
