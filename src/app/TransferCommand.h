#pragma once

namespace zenotra {

class AppContext;
struct CommandLine;

// `zenotra transfer --record N [--dry-run]`: sends stored record N to the
// front-office program the configured way, as "Aktar" would, or with
// --dry-run prints what would be sent, field by field, touching nothing.
// Returns the exit code.
int runTransferCommand(AppContext& app, const CommandLine& line);

} // namespace zenotra
