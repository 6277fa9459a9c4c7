/*
 * Loads the document faces from font files on disk into memory once per process, under a mutex,
 * and builds QRawFont objects from those bytes at any pixel size. load finds each file in two
 * known folders or by searching /usr/share/fonts, reads it and checks that it parses. font then
 * serves faces by enum index and expects a load that returned true.
 */
#include "DocgenFonts.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QStringList>

namespace zenotra {

namespace {

struct FaceFile {
    const char* name;
    QByteArray data;
};

// Entries follow the Face enum order, since font() indexes this array by the enum value.
FaceFile g_files[] = {{"OCRB.otf", {}},
                      {"DejaVuSans.ttf", {}},
                      {"DejaVuSans-Bold.ttf", {}},
                      {"DejaVuSerif-Bold.ttf", {}}};
bool g_loaded = false;
QString g_error;
QMutex g_mutex;

QString findFontFile(const QString& name) {
    static const QStringList known = {QStringLiteral("/usr/share/fonts/opentype/ocr-b/"),
                                      QStringLiteral("/usr/share/fonts/truetype/dejavu/")};
    for (const QString& folder : known)
        if (QFileInfo::exists(folder + name))
            return folder + name;
    QDirIterator it(QStringLiteral("/usr/share/fonts"), {name}, QDir::Files,
                    QDirIterator::Subdirectories);
    // Takes the first match of a recursive search, or an empty path if none.
    return it.hasNext() ? it.next() : QString();
}

} // namespace

bool DocgenFonts::load(QString* error) {
    QMutexLocker lock(&g_mutex);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Not remembered: the application may be created later.
        if (error)
            *error = QStringLiteral("a QGuiApplication is needed to render documents");
        return false;
    }
    if (!g_loaded) {
        // Set before reading, so a failure is remembered and later calls return the same g_error
        // without retrying.
        g_loaded = true;
        for (FaceFile& face : g_files) {
            QFile file(findFontFile(QString::fromLatin1(face.name)));
            // The bytes are stored and then checked by parsing them at 12 px. The first failure
            // stops the loop, and later faces keep empty data.
            if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly) ||
                !QRawFont(face.data = file.readAll(), 12).isValid()) {
                g_error = QStringLiteral("font file %1 not found or unreadable (Debian packages "
                                         "fonts-ocr-b and fonts-dejavu-core)")
                              .arg(QString::fromLatin1(face.name));
                break;
            }
        }
    }
    if (error)
        *error = g_error;
    return g_error.isEmpty();
}

QRawFont DocgenFonts::font(Face face, double pixelSize) {
    return QRawFont(g_files[face].data, pixelSize, QFont::PreferNoHinting);
}

} // namespace zenotra
