/*
 * Holds the settings file and the five definition files as editable text pages and turns them back
 * into files on save. The constructor fixes each page's path, load fills the texts and notes each
 * file's line break, and setScanners and selectScanner track the scanner that contents writes into
 * the settings page. save first asks unwritableText to refuse any text Windows-1254 cannot hold,
 * then writes every file to a temporary beside it and only then commits them in kWriteOrder,
 * restoring already committed files if a later commit fails.
 */
#include "settings/SettingsEditor.h"

#include "logging/LogCategories.h"
#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/Windows1254.h"
#include "workspace/EException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <memory>
#include <vector>

namespace zenotra {

namespace {

// The files are written settings first, then the definition files.
constexpr std::array<int, SettingsEditor::PageCount> kWriteOrder = {
    SettingsEditor::ProgramAyarlari,         SettingsEditor::OzelKimlikTanimlari,
    SettingsEditor::BarkodluKimlikTanimlari, SettingsEditor::AktarilanFormTanimlari,
    SettingsEditor::Aktarilan2FormTanimlari, SettingsEditor::AktarilanWebForm};

// `"≠" (U+2260)` for each character, so that one that cannot be seen is named too.
QString describe(const QString& characters) {
    QStringList parts;
    // Code points are taken from UCS-4, so a character outside the basic plane is named once with
    // its full number, in upper-case hex padded to four digits: 0xE9 gives "U+00E9".
    for (const char32_t c : characters.toUcs4())
        parts << QStringLiteral("\"%1\" (U+%2)")
                     .arg(QString::fromUcs4(&c, 1),
                          QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
    return parts.join(QStringLiteral(", "));
}

} // namespace

SettingsEditor::SettingsEditor(const SettingsStore& store, const Settings& settings)
    : m_store(store) {
    // An empty configFolder falls back to the Config/ folder in the program folder, and each
    // definition page with an empty path falls back to its default file name there.
    const QString config = settings.configFolder.isEmpty()
                               ? store.programFolder() + QStringLiteral("Config/")
                               : settings.configFolder;
    auto orDefault = [&config](const QString& path, const char* name) {
        return path.isEmpty() ? config + QString::fromLatin1(name) : path;
    };
    m_pages.resize(PageCount);
    m_pages[ProgramAyarlari].path =
        settings.settingsFile.isEmpty() ? store.settingsFile() : settings.settingsFile;
    m_pages[OzelKimlikTanimlari].path = orDefault(settings.kimlikTanimFile, "KimlikTanim.cfg");
    m_pages[AktarilanFormTanimlari].path = orDefault(settings.postInfoFile, "PostInfo2.cfg");
    m_pages[BarkodluKimlikTanimlari].path =
        orDefault(settings.barkodluKimlikTanimFile, "BarkodluKimlikTanim.cfg");
    m_pages[Aktarilan2FormTanimlari].path = orDefault(settings.kimlikAktarFile, "KimlikAktar2.cfg");
    m_pages[AktarilanWebForm].path = orDefault(settings.webAktarimFile, "WebAktarim.cfg");
}

QString SettingsEditor::pageCaption(int page) {
    switch (page) {
    case ProgramAyarlari:
        return QStringLiteral("Program Ayarları");
    case OzelKimlikTanimlari:
        return QStringLiteral("Özel Kimlik Tanımları");
    case AktarilanFormTanimlari:
        return QStringLiteral("Aktarılan Form Tanımları");
    case BarkodluKimlikTanimlari:
        return QStringLiteral("Barkodlu Kimlik Tanımları");
    case Aktarilan2FormTanimlari:
        return QStringLiteral("Aktarılan 2.Form Tanımları");
    case AktarilanWebForm:
        return QStringLiteral("Aktarilan Web Form");
    default:
        return QString();
    }
}

void SettingsEditor::load() {
    for (PageFile& page : m_pages) {
        page.text.clear();
        // Reset before each read, so a missing or unreadable file becomes an empty page saved with
        // CRLF instead of keeping an earlier text.
        page.lineEnd = QStringLiteral("\r\n");
        QFile file(page.path);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcSettings) << "settings editor cannot read" << page.path << ":"
                                  << file.errorString();
            continue;
        }
        // Decoded as every reader of these files decodes them.
        QString text = IniFile::fromBytes(file.readAll()).text();
        // Only a file with LF and no CRLF anywhere stays LF: "a\nb" keeps LF, "a\r\nb\nc" counts
        // as CRLF (its lone LF also becomes CRLF on save), and a one-line file keeps the CRLF
        // default.
        if (!text.contains(QStringLiteral("\r\n")) && text.contains(u'\n'))
            page.lineEnd = QStringLiteral("\n");
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        page.text = text;
    }
}

void SettingsEditor::setScanners(const QStringList& names) {
    m_scanners.clear();
    m_selected = -1;
    // The list and selection are cleared before raising, so a failed refresh leaves no old scanner
    // for save to write.
    if (names.isEmpty())
        RaiseUserError(noScannerText());
    m_scanners = names;
    const SettingKey& key = Keys::DefaultScanner;
    const QString wanted = m_store.text(key.sectionName(), key.keyName(), key.defaultText());
    // Reading through the store writes the default back when the key is absent; indexOf gives -1
    // when no name matches exactly, meaning nothing selected.
    m_selected = int(m_scanners.indexOf(wanted));
}

void SettingsEditor::selectScanner(int index) {
    m_selected = index >= 0 && index < m_scanners.size() ? index : -1;
}

QString SettingsEditor::chosenScanner() const {
    return m_selected >= 0 ? m_scanners.at(m_selected) : QString();
}

QString SettingsEditor::unwritableText() const {
    for (int page = 0; page < PageCount; ++page) {
        const QString& text = m_pages.at(page).text;
        const QString missing = Windows1254::missingCharacters(text);
        if (missing.isEmpty())
            continue;
        const char32_t first = missing.toUcs4().constFirst();
        const qsizetype at = text.indexOf(QString::fromUcs4(&first, 1));
        const qsizetype line = text.left(at).count(u'\n') + 1;
        return QStringLiteral("\"%1\" sayfasının %2. satırındaki %3 karakteri ayar dosyalarına "
                              "yazılamaz (Windows-1254 kod sayfasında yok). Ayarlar "
                              "kaydedilmedi; hiçbir dosya değiştirilmedi.")
            .arg(pageCaption(page))
            .arg(line)
            .arg(describe(missing));
    }
    const QString scanner = Windows1254::missingCharacters(chosenScanner());
    if (!scanner.isEmpty())
        return QStringLiteral("Seçilen tarayıcının adındaki %1 karakteri ayar dosyasına "
                              "yazılamaz (Windows-1254 kod sayfasında yok). Ayarlar "
                              "kaydedilmedi; hiçbir dosya değiştirilmedi.")
            .arg(describe(scanner));
    return QString();
}

QList<QByteArray> SettingsEditor::contents() const {
    QList<QByteArray> bytes;
    for (int page = 0; page < PageCount; ++page) {
        const PageFile& file = m_pages.at(page);
        QString text = file.text;
        // The settings page is parsed and rewritten so the chosen scanner overrides a hand-typed
        // Default Scanner line and the sealer puts secrets into stored form. The rewritten text is
        // brought back to LF before the shared line-end step.
        if (page == ProgramAyarlari) {
            IniFile settings = IniFile::fromText(text);
            const SettingKey& key = Keys::DefaultScanner;
            settings.setValue(key.sectionName(), key.keyName(), chosenScanner());
            m_store.seal(settings);
            text = settings.text();
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        }
        if (file.lineEnd != QStringLiteral("\n"))
            text.replace(u'\n', file.lineEnd);
        bytes << Windows1254::encode(text);
    }
    return bytes;
}

void SettingsEditor::save() {
    // The refusal comes before anything touches the disk, so a refused save changes no file.
    if (const QString refused = unwritableText(); !refused.isEmpty())
        RaiseUserError(refused);
    const QList<QByteArray> bytes = contents();

    // Every file is written beside itself first; nothing is replaced until all are.
    std::vector<std::unique_ptr<QSaveFile>> pending(PageCount);
    // Phase one writes each file to a QSaveFile temporary. If any open or write fails, raising
    // destroys the pending QSaveFiles uncommitted, which discards their temporaries. Folders made
    // by mkpath stay in place.
    for (const int page : kWriteOrder) {
        const QString& path = m_pages.at(page).path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly) ||
            file->write(bytes.at(page)) != bytes.at(page).size())
            RaiseUserError(QStringLiteral("%1 kaydedilemedi (%2). Ayarlar kaydedilmedi; hiçbir "
                                          "dosya değiştirilmedi.")
                               .arg(QDir::toNativeSeparators(path), file->errorString()));
        pending[size_t(page)] = std::move(file);
    }

    // Put in place in order; should one fail, those already replaced get their old
    // text back, so the set never is half old and half new.
    struct Replaced {
        QString path;
        bool existed;
        QByteArray old;
    };
    QList<Replaced> replaced;
    for (const int page : kWriteOrder) {
        const QString& path = m_pages.at(page).path;
        // The current bytes are captured before the commit so they can be put back. A file that
        // did not exist is marked so, and a rollback removes it instead.
        Replaced before{path, QFile::exists(path), {}};
        if (before.existed) {
            QFile old(path);
            if (old.open(QIODevice::ReadOnly))
                before.old = old.readAll();
        }
        QSaveFile& file = *pending[size_t(page)];
        // Only committed files enter replaced, so a rollback touches nothing this save left
        // unchanged.
        if (file.commit()) {
            replaced << before;
            continue;
        }
        const QString why = file.errorString();
        // Files created by this save are removed and replaced ones get their captured bytes back.
        // A failed restore is only logged, because the save is already being reported as failed.
        for (const Replaced& r : std::as_const(replaced)) {
            if (!r.existed) {
                QFile::remove(r.path);
                continue;
            }
            QSaveFile back(r.path);
            if (!back.open(QIODevice::WriteOnly) || back.write(r.old) != r.old.size() ||
                !back.commit())
                qCWarning(lcSettings) << "cannot restore" << r.path << ":" << back.errorString();
        }
        // Raising also destroys the files still pending uncommitted, so the files later in the
        // order are never replaced.
        RaiseUserError(QStringLiteral("%1 kaydedilemedi (%2). Ayarlar kaydedilmedi; hiçbir "
                                      "dosya değiştirilmedi.")
                           .arg(QDir::toNativeSeparators(path), why));
    }
}

} // namespace zenotra
