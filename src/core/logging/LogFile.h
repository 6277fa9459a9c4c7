#pragma once

#include <QString>
#include <QtGlobal>

namespace zenotra {

// The program's own log. While an object of this class lives, every message of
// the threshold's severity or above, from our categories and from Qt's alike,
// is appended to one UTF-8 text file, one line each; lower ones are dropped, and
// our categories are switched off below the threshold so that their lines are
// not even formatted. The file and its folder are made with the first line
// written, so a run that logs nothing leaves no file. One object at a time; the
// handler may be called from any thread.
class LogFile {
public:
    // "ZenotraLog.txt", kept in the program folder's Config/ beside the engine log.
    static QString fileName();
    // A log larger than this when logging starts is moved aside to "<path>.old"
    // (replacing the previous one), so the log never grows without bound.
    static constexpr qint64 kRotateSize = qint64(1024) * 1024;

    // The text of [Gunluk] "Seviye": "debug", "info", "warning" or "critical", or
    // the Turkish "ayrinti", "bilgi", "uyari" or "hata", in any letter case.
    // Anything else counts as "warning".
    static QtMsgType thresholdFromText(const QString& text);
    // Whether a message of `type` is at least as severe as `threshold`.
    static bool passes(QtMsgType type, QtMsgType threshold);

    LogFile(const QString& path, QtMsgType threshold);
    // Puts back the handler that was there before and clears the category rules.
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
};

} // namespace zenotra
