#pragma once

#include <QString>
#include <QStringList>

// The parsed command line: options may stand before or after the command.
struct CommandLine {
    QString command;       // "check", ...; empty for the window
    QString home;          // --home DIR
    bool yes = false;      // --yes: answer every question Yes
    bool json = false;     // --json
    QString type;          // --type NAME
    bool saveOnly = false; // --save-only
    QString back;          // --back IMAGE
    QStringList arguments; // the rest, in order
    QString error;         // a Turkish text when the line is malformed

    static CommandLine parse(const QStringList& args); // args without the program name
    static QString usage();
};
