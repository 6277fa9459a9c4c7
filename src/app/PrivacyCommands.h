#pragma once

namespace zenotra {

class AppContext;
struct CommandLine;

// `zenotra purge-images [--types T1,T2] [--before DATE]`: the start-up's
// privacy steps (retention included), then the chosen archived images are
// destroyed with a destruction record in Config/. Without --types the
// no-archive types of the settings are chosen. Returns the exit code.
int runPurgeImagesCommand(AppContext& app, const CommandLine& line);

// `zenotra privacy-report`: records and images by age and type, the oldest,
// and what the retention rules will remove next. Changes nothing.
int runPrivacyReportCommand(AppContext& app, const CommandLine& line);

} // namespace zenotra
