#pragma once

namespace zenotra {

class AppContext;
struct CommandLine;

// `zenotra read`: reads a document (front and, with --back, back) exactly as the
// window would, stores it, and prints the field panel. Returns the exit code.
int runReadCommand(AppContext& app, const CommandLine& line);

} // namespace zenotra
