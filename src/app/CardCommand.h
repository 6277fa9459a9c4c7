#pragma once

namespace zenotra {

class AppContext;
struct CommandLine;

// `zenotra card --record N --pdf FILE`: the registration card of record N as
// the preview shows it, written to a PDF file. Returns the exit code.
int runCardCommand(AppContext& app, const CommandLine& line);

} // namespace zenotra
