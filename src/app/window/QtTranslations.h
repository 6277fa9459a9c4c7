#pragma once

#include <QString>

namespace zenotra {

// Qt's own texts (the buttons of message boxes, the file dialogs, the print
// preview) in Turkish, like every other text of the program.
namespace QtTranslations {

// Installs Qt's Turkish translation for the whole application once: from the
// Qt installation's translation folder (Debian: qt6-translations-l10n), else
// from "translations" beside the program. Missing files leave Qt's English
// texts and are logged; the program runs on. True when a translation is in use.
bool install();

// The file name the translation is loaded by.
inline QString baseName() {
    return QStringLiteral("qtbase_tr");
}

} // namespace QtTranslations

} // namespace zenotra
