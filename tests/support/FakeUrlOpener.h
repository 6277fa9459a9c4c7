#pragma once

#include "support/UrlOpener.h"

#include <QList>

namespace zenotra {

// Records every address it is asked to open instead of starting a browser.
class FakeUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool open(const QUrl& url) override {
        opened << url;
        return true;
    }
};

} // namespace zenotra
