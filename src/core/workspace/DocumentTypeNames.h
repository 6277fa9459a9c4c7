#pragma once

#include <QString>
#include <QStringList>

namespace zenotra {

// The document-type names the readers write into BELGETIPI for the Turkish
// identity documents; settings and privacy rules name the same types.
namespace DocumentTypeNames {

// The paper identity document (the old card with its back side).
inline QString paperCard() {
    return QStringLiteral("NÜFUS CUZDANI");
}
// The chip identity card.
inline QString chipCard() {
    return QStringLiteral("KİMLİK KARTI (T.C.)");
}
// Said in place of the images of a record whose type the privacy rule keeps
// out of the archive (by default the two above).
inline QString imagesNotKeptText() {
    return QStringLiteral("Nüfus cüzdanı görüntüleri saklanmaz");
}
// Both, in the order the settings file lists them.
inline QStringList identityDocuments() {
    return {paperCard(), chipCard()};
}

} // namespace DocumentTypeNames

} // namespace zenotra
