#pragma once

#include <QString>
#include <QStringList>

namespace zenotra {

// The parsed command line: options may stand before or after the command, as
// "--name VALUE" or "--name=VALUE"; after "--" every word is an argument.
struct CommandLine {
    QString command;       // "check", "read", "ocr", "types", "password", "card",
                           // "transfer", "purge-images", "privacy-report", "help";
                           // empty: window
    QString home;          // --home DIR
    bool yes = false;      // --yes: answer every question Yes
    bool json = false;     // --json
    QString type;          // --type NAME
    bool saveOnly = false; // --save-only
    bool dryRun = false;   // --dry-run (transfer)
    QString back;          // --back IMAGE
    QString record;        // --record N
    QString pdf;           // --pdf FILE
    QString types;         // --types T1,T2 (purge-images)
    QString before;        // --before DATE (purge-images)
    QStringList arguments; // the rest, in order
    QString error;         // a Turkish text when the line is malformed

    static CommandLine parse(const QStringList& args); // args without the program name
    static QString usage();
};

// Exit codes of the command line (listed for users in README.md).
namespace ExitCode {
inline constexpr int Ok = 0;
inline constexpr int Failed = 1; // the command ran and failed (start-up problems, unreadable image)
inline constexpr int Usage = 2;  // malformed command line
inline constexpr int NotRecognised = 3;  // read: the page held no document anything could read
inline constexpr int TransferFailed = 4; // read, transfer: the transfer failed (or would fail)
inline constexpr int NoSuchRecord = 5;   // transfer: no record has the number given
} // namespace ExitCode

} // namespace zenotra
