#pragma once

#include "transfer/Clipboard.h"

namespace zenotra {

// The clipboard of the application's GUI: every call runs in the GUI thread
// (the caller waits). Without a GUI application (the command line) there is
// no clipboard: the content is empty and setting it does nothing.
class QtClipboard : public Clipboard {
public:
    Content content() override;
    void setContent(const Content& content) override;
    void setText(const QString& text) override;
};

} // namespace zenotra
