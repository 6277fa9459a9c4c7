#include "support/InstallationGuide.h"

#include <QDir>
#include <QFileInfo>

namespace zenotra {

namespace InstallationGuide {

QString fileName() {
    return QStringLiteral("kurulum.md");
}

QString find(const QString& programDir) {
    const QDir dir(programDir);
    const QString candidates[] = {
        dir.filePath(fileName()),
        dir.filePath(QStringLiteral("docs/") + fileName()),
        dir.filePath(QStringLiteral("../docs/") + fileName()),
        dir.filePath(QStringLiteral("../../docs/") + fileName()),
    };
    for (const QString& candidate : candidates) {
        const QFileInfo info(QDir::cleanPath(candidate));
        if (info.isFile())
            return info.canonicalFilePath();
    }
    return QString();
}

QString missingText(const QString& programDir) {
    return QStringLiteral("Kurulum kılavuzu bulunamadı: %1 dosyası programın klasöründe (%2) "
                          "yok.")
        .arg(fileName(), QDir::toNativeSeparators(programDir));
}

QString notOpenedText(const QString& path) {
    return QStringLiteral("Kurulum kılavuzu açılamadı; %1 dosyasını bir metin düzenleyiciyle "
                          "açabilirsiniz.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace InstallationGuide

} // namespace zenotra
