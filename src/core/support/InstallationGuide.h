#pragma once

#include <QString>

namespace zenotra {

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

} // namespace InstallationGuide

} // namespace zenotra
