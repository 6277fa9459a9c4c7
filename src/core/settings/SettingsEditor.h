#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zenotra {

class SettingsStore;
struct Settings;

// The model of the settings editor "Ayarlar": the settings file and the five
// definition files as raw text, one page each, and the scanner to be chosen at
// start. The window only shows it.
//
// Saving is all or nothing: every page is checked first, and a text the files'
// code page (Windows-1254) cannot hold is refused with a message naming the page
// and the character; then each file is written to a temporary file beside it
// and only when all were written are they put in place. The settings page goes
// through the store's sealer on the way, so a password typed in plain is stored
// hashed or protected.
class SettingsEditor {
public:
    enum Page {
        ProgramAyarlari,
        OzelKimlikTanimlari,
        AktarilanFormTanimlari,
        BarkodluKimlikTanimlari,
        Aktarilan2FormTanimlari,
        AktarilanWebForm,
        PageCount
    };

    // `settings` gives the files' paths (as LoadSettings fixed them).
    SettingsEditor(const SettingsStore& store, const Settings& settings);

    static QString pageCaption(int page);
    static QString noScannerText() { return QStringLiteral("Bağlı Tarayıcı Bulunamadı!"); }
    static QString savedText() { return QStringLiteral("Tarayıcı ve OCR Ayarlarınız Kaydedildi"); }
    // Shown while the scanners are being listed.
    static QString listingText() { return QStringLiteral("Tarayıcılar aranıyor..."); }

    // Each page from its file; a missing or unreadable file gives an empty page.
    // Line breaks are "\n" in the pages whatever the file uses.
    void load();

    QString path(int page) const { return m_pages.at(page).path; }
    QString text(int page) const { return m_pages.at(page).text; }
    void setText(int page, const QString& text) { m_pages[page].text = text; }

    // The scanner list after a refresh: the names in the order given, the entry
    // equal to [Common] "Default Scanner" selected (none when no entry equals it).
    // No name at all leaves the list empty and raises "Bağlı Tarayıcı Bulunamadı!".
    void setScanners(const QStringList& names);
    const QStringList& scanners() const { return m_scanners; }
    int selectedScanner() const { return m_selected; }
    void selectScanner(int index);
    // The text of the selection; empty when nothing is selected.
    QString chosenScanner() const;

    // The first page holding text the code page lacks, as the message that
    // refuses the save; empty when every page can be written.
    QString unwritableText() const;
    // Writes every page (an empty page gives an empty file) and [Common] "Default
    // Scanner" as chosen, overriding a line typed on the first page. Raises an
    // EException with the reason when it refuses or fails; every file then is as
    // it was.
    void save();

private:
    struct PageFile {
        QString path;
        QString text;
        QString lineEnd = QStringLiteral("\r\n"); // the file's own; new files get CRLF
    };
    // The bytes each file is to hold, in the order they are written.
    QList<QByteArray> contents() const;

    const SettingsStore& m_store;
    QList<PageFile> m_pages;
    QStringList m_scanners;
    int m_selected = -1;
};

} // namespace zenotra
