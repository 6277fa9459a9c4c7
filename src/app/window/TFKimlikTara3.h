#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;

namespace zenotra {

class AppContext;
class CardPreview;
class FieldPanelView;
class HighlightFrame;
class ImageView;
class RecordGrid;
class RibbonGroup;
class ScannerListing;
struct Toggles;
class WindowInteraction;
class WindowLanguage;
class ZenotraRibbon;

// The clerk's working surface: the ribbon with every command, the field panel
// beside the front and back images, the record list and the status bar. It only
// binds widgets to the workspace and passes commands to the core; reads run on
// the core's reading thread.
class TFKimlikTara3 : public QMainWindow {
    Q_OBJECT
public:
    TFKimlikTara3(AppContext& app, WindowInteraction& interaction, QWidget* parent = nullptr);
    ~TFKimlikTara3() override;

    // Creation: the start-up sequence of the core (its errors in error boxes).
    void initialize();
    // Shows the window where the clerk left it (maximised when it was), within
    // the free area of its screen, title bar and border included.
    void showPlaced();
    // First display: applies the look, prepares the language files, clears the
    // panel, then reads `path` when one was given.
    void FormShow(const QString& path = QString());

    // The language folder: made with the window's captions when it is missing;
    // its languages fill "Lang " (mnuLang) after one empty entry.
    void PrepareLanguageFiles();
    // The captions and column headings of the language file of `language`;
    // nothing happens when there is no such file. The choice is not stored.
    void ApplyLanguage(const QString& language);
    // Theme `theme` of Themes::all() for the whole program and the ribbon;
    // "Tema" (mnuSkins) shows it.
    void applyTheme(int theme);

    // "Kurulum Sihirbazı" (on the definitions tab, behind the password), then
    // the settings again, as after the settings editor.
    void openSetupAssistant();
    // At a first start: asks whether to open the assistant.
    void offerSetupAssistant();

    // The command or toggle named as in the ribbon (tests, language files).
    QAction* action(const QString& name) const { return m_actions.value(name); }
    ZenotraRibbon* ribbon() const { return m_ribbon; }
    ImageView* view(int holder) const;
    RecordGrid* recordGrid() const { return m_recordGrid; }
    FieldPanelView* fieldView(int page) const;

    // "Zenotra V" and the program's version, alone.
    static QString caption();
    // The name further starts find the running copy by.
    static QString windowClass() { return QStringLiteral("TFKimlikTara3"); }

signals:
    // The clerk said Yes to the closing question and the running read has
    // ended; the window closes next.
    void closingConfirmed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildRibbon();
    // The hotel database's guest list, modal; returns when it closed.
    void openGuestList();
    // "Otel DB Bağlantısı".
    void editHotelConnection();
    QWidget* buildPages();
    QWidget* buildSidePage(int page, const QString& groupCaption, const QString& pathBox,
                           ImageView* view);
    QWidget* buildDebugPage();
    QWidget* buildOriginalPage();
    void buildStatusBar();
    // The stored place fitted to its screen (the first start: [Gorunum]'s size,
    // centred on the primary screen).
    void placeOnScreen();
    // Pulls the window back within its screen once the window manager's frame
    // is known (a shown normal window only).
    void keepOnScreen();
    // The record list's stored height (at first: the pages get their fields'
    // height), once the splitter has its size.
    void restoreListHeight();
    void storePlacement() const;
    void bindWorkspace();
    // The views' selections and drags, the highlight and "Form Tanıt Aktif".
    void bindDefinition();

    QAction* addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                        std::function<void()> run);
    // A check button of `group` bound to one of the workspace's toggles; `after`
    // runs after each change (the filter toggles reopen the record list).
    QToolButton* addToggle(RibbonGroup* group, const QString& name, const QString& caption,
                           bool Toggles::*toggle, std::function<void()> after = {});
    QAction* addMissing(const QString& name, const QString& caption, const QString& why);
    // Runs a command; an error ends it in an error box and the window stays usable.
    void guarded(const std::function<void()>& command);
    void readStateChanged(bool busy);
    void readFinished();
    // The debug page's mapping list shows the active mapping table.
    void showMapping();
    // "Gönderilecek Form": the mapping editor, the main window hidden meanwhile.
    void openMappingEditor();
    // "Ayarlar" shown modally; "Tarayıcı ve OCR Ayarlarınız Kaydedildi" after a save.
    void runSettingsEditor();
    // "Genel Ayarlar": the editor, then the settings again and the scanner on the
    // status line, whichever button closed it.
    void OpenSettingsEditor();
    // "Destek Telefonları".
    void showSupportDialog();
    // "Kurulum Kılavuzu": the set-up guide beside the program, opened by the
    // desktop; a missing or unopened guide is said on the status line.
    void openInstallationGuide();
    // "Resim İmhası": the destruction of archived images, refused while a read runs.
    void openImagePurge();
    void showSelectedRecord();
    // "Deneme Aktarımı" on the record list's selected record: its dry run in a
    // dialog, then, on "Gönder", the real transfer as "Aktar" sends it.
    void trialTransfer();
    void applyPageVisibility();
    // PrintRegistrationCard; `design` sets the design flag first.
    void printCard(bool design);
    // The look at start: the theme of the day or the stored one.
    void applyLook();
    void buildLookGroup(RibbonGroup* group);

    AppContext& m_app;
    WindowInteraction& m_interaction;
    ZenotraRibbon* m_ribbon = nullptr;
    QTabWidget* m_pages = nullptr;
    QHash<int, FieldPanelView*> m_fieldViews;
    QHash<int, ImageView*> m_views;
    QPlainTextEdit* m_memo = nullptr;
    QPlainTextEdit* m_plainText = nullptr;
    QTableWidget* m_mapping = nullptr;
    QSplitter* m_splitter = nullptr;
    RecordGrid* m_recordGrid = nullptr;
    QTableView* m_records = nullptr;
    QLabel* m_statusLine = nullptr;
    HighlightFrame* m_highlight = nullptr;
    QProgressBar* m_busy = nullptr;
    QComboBox* m_profile = nullptr;
    QComboBox* m_skins = nullptr;
    QComboBox* m_languages = nullptr;
    std::unique_ptr<WindowLanguage> m_language;
    QHash<QString, QAction*> m_actions;
    std::unique_ptr<CardPreview> m_cardPreview;
    // Outlives the settings editor, so that closing it never waits for a search
    // that is still running; an editor opened meanwhile takes that search's list.
    std::unique_ptr<ScannerListing> m_scannerListing;
    bool m_closing = false;
    bool m_placed = false;   // shown through showPlaced: kept on its screen
    bool m_maximise = false; // from the stored place
    int m_listHeight = 0;    // from the stored place
    bool m_listHeightApplied = false;
    QList<QScrollArea*> m_fieldScrolls; // the side pages' fields
};

} // namespace zenotra
