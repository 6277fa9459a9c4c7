#pragma once

class QString;

namespace zenotra {

struct CommandLine;

// `zenotra [RESİM]`: the main window in `programFolder`; the image, when given,
// is read once the window shows. Needs a QApplication. Returns the exit code.
int runWindow(const QString& programFolder, const CommandLine& line);

} // namespace zenotra
