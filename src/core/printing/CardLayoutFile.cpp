/*
 * Finds the registration card layout file, creates it from the built-in layout on first use, loads
 * it and writes it whole. ensureAndLoad goes through path, then save only when the file is
 * missing, then load. Every failure ends in RaiseUserError with the file shown in native
 * separators. load tells text that is not this program's format apart from a damaged file of its
 * own by the foreign flag that CardLayout::fromJson sets.
 */
#include "printing/CardLayoutFile.h"

#include "logging/LogCategories.h"
#include "printing/BuiltInCardLayout.h"
#include "workspace/EException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zenotra {

namespace CardLayoutFile {

// The folder is joined with no separator added, so it must already end with one: "/app/" gives
// "/app/Forms/RegCard.frx".
QString path(const QString& programFolder) {
    return programFolder + QStringLiteral("Forms/RegCard.frx");
}

CardLayout ensureAndLoad(const QString& programFolder) {
    const QString file = path(programFolder);
    // An existing file is never rewritten here, whatever it holds.
    if (!QFileInfo::exists(file)) {
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            RaiseUserError(QStringLiteral("Kayıt kartı dizaynının klasörü oluşturulamadı: ") +
                           QFileInfo(file).absolutePath());
        qCInfo(lcPrinting) << "writing the built-in registration card layout";
        // The fresh file is then read back through load, so the built-in layout reaches the caller
        // by the same parse as a clerk's file.
        save(BuiltInCardLayout::layout(), file);
    }
    return load(file);
}

CardLayout load(const QString& filePath) {
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        RaiseUserError(QStringLiteral("Kayıt kartı dizaynı okunamadı: %1\n%2")
                           .arg(QDir::toNativeSeparators(filePath), f.errorString()));
    CardLayout layout;
    QString error;
    bool foreign = false;
    if (CardLayout::fromJson(f.readAll(), layout, error, foreign))
        return layout;
    qCWarning(lcPrinting) << "registration card layout not loaded:" << error;
    // Text that is not ours gets its own message and is left in place; anything else counts as a
    // damaged layout of ours.
    if (foreign)
        RaiseUserError(
            QStringLiteral("Kayıt kartı dizaynı bu programın biçiminde değil: %1\n"
                           "Dosya başka bir programdan kalmış olabilir; Zenotra onu değiştirmez. "
                           "Yerleşik dizaynla yazdırmak için dosyayı silin ya da başka bir "
                           "klasöre taşıyın.")
                .arg(QDir::toNativeSeparators(filePath)));
    RaiseUserError(QStringLiteral("Kayıt kartı dizaynı bozuk: %1\n%2\n"
                                  "Dosyayı düzeltin ya da silin; silinirse yerleşik dizayn "
                                  "yeniden yazılır.")
                       .arg(QDir::toNativeSeparators(filePath), error));
}

void save(const CardLayout& layout, const QString& filePath) {
    // The old file stays whole until the new one is complete.
    QSaveFile f(filePath);
    // The calls short-circuit, so commit runs only after a successful write; an uncommitted
    // QSaveFile leaves the old file untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(layout.toJson()) < 0 || !f.commit())
        RaiseUserError(QStringLiteral("Kayıt kartı dizaynı kaydedilemedi: %1\n%2")
                           .arg(QDir::toNativeSeparators(filePath), f.errorString()));
}

} // namespace CardLayoutFile

} // namespace zenotra
