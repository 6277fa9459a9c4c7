/*
 * Finds the set-up guide near the program, turns its Markdown into an HTML page in a temporary
 * folder and asks the UrlOpener to show that page. Each function returns a status text for the
 * clerk, empty on success. open() relies on find() for the location and falls back to opening the
 * Markdown file itself when the page cannot be written.
 */
#include "support/InstallationGuide.h"

#include "support/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace zenotra {

namespace InstallationGuide {

QString fileName() {
    return QStringLiteral("kurulum.md");
}

QString find(const QString& programDir) {
    const QDir dir(programDir);
    // The first existing file wins, so a copy beside the executable is preferred to one in a docs
    // folder above it.
    const QString candidates[] = {
        dir.filePath(fileName()),
        dir.filePath(QStringLiteral("docs/") + fileName()),
        dir.filePath(QStringLiteral("../docs/") + fileName()),
        dir.filePath(QStringLiteral("../../docs/") + fileName()),
    };
    for (const QString& candidate : candidates) {
        // cleanPath folds the "../" parts before the check; canonicalFilePath then gives the
        // resolved absolute path.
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

QString open(const QString& programDir, const QString& tempFolder, UrlOpener& opener) {
    const QString guide = find(programDir);
    if (guide.isEmpty())
        return missingText(programDir);
    QFile source(guide);
    if (!source.open(QIODevice::ReadOnly))
        return notOpenedText(guide);
    QTextDocument document;
    // The guide is read as UTF-8 whatever the system's locale.
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    document.setMetaInformation(QTextDocument::DocumentTitle,
                                QStringLiteral("Zenotra Kurulum Kılavuzu"));
    const QString page = QDir(tempFolder).filePath(QStringLiteral("kurulum.html"));
    // QSaveFile writes to a temporary file and replaces the page only at commit, so a failed write
    // leaves any earlier page whole.
    QSaveFile html(page);
    // toHtml() names its encoding, UTF-8, in the page itself.
    if (!QDir().mkpath(tempFolder) || !html.open(QIODevice::WriteOnly) ||
        html.write(document.toHtml().toUtf8()) < 0 || !html.commit())
        return opener.open(QUrl::fromLocalFile(guide)) ? QString() : notOpenedText(guide);
    return opener.open(QUrl::fromLocalFile(page)) ? QString() : notOpenedText(guide);
}

} // namespace InstallationGuide

} // namespace zenotra
