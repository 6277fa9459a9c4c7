#pragma once

#include <QUrl>

namespace zenotra {

// Hands a web address or an e-mail link to the desktop, which opens the default
// browser or mail program. Nothing is told to the clerk when none is registered.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not open it.
    virtual bool open(const QUrl& url) = 0;
};

} // namespace zenotra
