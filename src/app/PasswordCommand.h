#pragma once

class QTextStream;

namespace zenotra {

class AppContext;

// `zenotra password`: sets the authority password of the definitions tab
// ([Common] "Admin Sifre"). The password is read twice from `in` and stored as a
// salted hash; an empty password removes the lock. Returns the exit code.
int runPasswordCommand(AppContext& app, QTextStream& in);
// The same on standard input, without echo when it is a terminal.
int runPasswordCommand(AppContext& app);

} // namespace zenotra
