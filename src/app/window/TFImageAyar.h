#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace zenotra {

class Interaction;
class ScannerListing;
class SettingsEditor;

// "Ayarlar": shows the settings editor's model. The scanner list is filled from
// a listing that runs on its own thread, with a busy bar meanwhile; the pages
// are loaded when the dialog is built. Errors go through `interaction`; the
// dialog is accepted once the files are saved.
class TFImageAyar : public QDialog {
    Q_OBJECT
public:
    TFImageAyar(SettingsEditor& editor, ScannerListing& listing, Interaction& interaction,
                QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    QPlainTextEdit* page(int index) const { return m_texts.value(index); }
    QComboBox* scannerList() const { return m_scanners; }

    // "Tarayıcı Listesini Yenile" (`byClerk`) and the opening: empties the list
    // and lists the scanners anew.
    void refreshScanners(bool byClerk = true);

private:
    void showScanners(const QStringList& names);
    void setListing(bool running);
    // "Ayarları ve Tarayıcıyı Kaydet".
    void save();

    SettingsEditor& m_editor;
    ScannerListing& m_listing;
    Interaction& m_interaction;
    QComboBox* m_scanners;
    QPushButton* m_refresh;
    QPushButton* m_save;
    QLabel* m_listingLabel;
    QProgressBar* m_listingBar;
    QTabWidget* m_pages;
    QList<QPlainTextEdit*> m_texts;
};

} // namespace zenotra
