#pragma once

#include <QString>

namespace zenotra {

// The program's version, set in one place: the project version of the build.
namespace ApplicationVersion {

// Every part: "2.2.1".
QString full();
// Major and minor: "2.2".
QString release();

} // namespace ApplicationVersion

// The application title every message box carries: "Zenotra V" and the release.
inline QString applicationTitle() {
    return QStringLiteral("Zenotra V") + ApplicationVersion::release();
}

} // namespace zenotra
