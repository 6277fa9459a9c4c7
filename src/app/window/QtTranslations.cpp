#include "window/QtTranslations.h"

#include "logging/LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace zenotra {

namespace QtTranslations {

bool install() {
    // Owned by the application: a later application loads it again.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    // A static build carries no translation folder of its own; an installer
    // may put the file beside the program instead.
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : folders) {
        if (translator->load(baseName(), folder) &&
            QCoreApplication::installTranslator(translator)) {
            qCInfo(lcApp) << "Qt texts in Turkish from" << folder;
            installed = translator;
            return true;
        }
    }
    qCWarning(lcApp) << "no" << baseName() << "in" << folders
                     << "- Qt's own buttons and dialogs stay in English";
    delete translator;
    return false;
}

} // namespace QtTranslations

} // namespace zenotra
