#pragma once

#include <QString>

namespace zenotra {

class UrlOpener;

// The set-up guide for the hotel's IT person, "kurulum.md": beside the program
// as the installer puts it there, or in docs/ of the source tree that a build
// runs from (build/bin/zenotra finds ../../docs/kurulum.md).
namespace InstallationGuide {

QString fileName();
// The guide of a program whose executable lies in `programDir`; empty when
// none is found.
QString find(const QString& programDir);
// The status texts when no guide is found beside the program in
// `programDir`, and when the desktop could not open the one at `path`.
QString missingText(const QString& programDir);
QString notOpenedText(const QString& path);

// Shows the guide of the program in `programDir` as a web page: the Markdown
// made HTML in `tempFolder` ("kurulum.html"), since many desks have no
// program for Markdown and every desk has a browser. Returns what to tell the
// clerk: empty when the desktop took the page.
QString open(const QString& programDir, const QString& tempFolder, UrlOpener& opener);

} // namespace InstallationGuide

} // namespace zenotra
