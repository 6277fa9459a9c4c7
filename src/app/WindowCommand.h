#pragma once

struct CommandLine;

// `zenotra [RESİM]`: the main window; the image, when given, is read once the
// window shows. Returns the exit code.
int runWindow(int& argc, char** argv, const CommandLine& line);
