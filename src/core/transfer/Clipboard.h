#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace zenotra {

// The desktop's clipboard, which the web-form transfer borrows: what was on
// it is taken before and put back after, so the guest's data never stays
// there. Callable from any thread.
class Clipboard {
public:
    // Everything the clipboard held, each format by its MIME type.
    using Content = QList<std::pair<QString, QByteArray>>;

    virtual ~Clipboard() = default;
    virtual Content content() = 0;
    virtual void setContent(const Content& content) = 0;
    virtual void setText(const QString& text) = 0;
};

} // namespace zenotra
