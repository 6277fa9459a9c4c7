/*
 * Main window of the program: a ribbon of commands, a tab widget of document pages above a record
 * grid in a vertical splitter, and a status bar, all backed by the AppContext's services. Ribbon
 * commands run through guarded, which turns an EException or std::exception into an error shown by
 * the WindowInteraction. bindWorkspace connects the signals of DocumentWorkspace, ReadRunner,
 * DefinitionSession and TransferDriver to the views. While a read is busy, the commands that
 * change the document are disabled. placeOnScreen, called by initialize, sets the geometry and the
 * maximise flag that showPlaced later uses, and closeEvent asks FormCloseQuery, waits for the read
 * and stores the placement.
 */
#include "window/TFKimlikTara3.h"

#include "AppContext.h"
#include "ApplicationVersion.h"
#include "window/CardPreview.h"
#include "window/FieldPanelView.h"
#include "window/HighlightFrame.h"
#include "window/HotelConnectionDialog.h"
#include "window/ImagePurgeDialog.h"
#include "window/ImageView.h"
#include "window/RecordGrid.h"
#include "window/RibbonGroup.h"
#include "window/ScreenFit.h"
#include "window/TFAktar.h"
#include "window/TFDestek.h"
#include "window/TFFormAyar.h"
#include "window/TFImageAyar.h"
#include "window/TFKurulumSihirbazi.h"
#include "window/TrialTransferDialog.h"
#include "window/WindowInteraction.h"
#include "window/WindowLanguage.h"
#include "window/ZenotraRibbon.h"
#include "workspace/FieldBoxNames.h"

#include "acquire/ImageAcquisition.h"
#include "acquire/ScannerListing.h"
#include "hotel/GuestList.h"
#include "hotel/HotelConnectionForm.h"
#include "printing/RegistrationCard.h"
#include "privacy/ImagePurgeForm.h"
#include "privacy/PrivacyGuard.h"
#include "reading/DefinitionSession.h"
#include "reading/ReadRunner.h"
#include "reading/ReadingDriver.h"
#include "records/RecordBinding.h"
#include "records/RecordDatabase.h"
#include "records/RecordTable.h"
#include "settings/AuthorityPassword.h"
#include "settings/LanguageFile.h"
#include "settings/LanguageFolder.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsEditor.h"
#include "settings/SettingsStore.h"
#include "settings/Themes.h"
#include "settings/WindowPlacement.h"
#include "setup/SetupAssistant.h"
#include "support/InstallationGuide.h"
#include "support/SupportLinks.h"
#include "support/UrlOpener.h"
#include "transfer/MappingEditor.h"
#include "transfer/TransferDriver.h"
#include "transfer/TrialTransfer.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/OwnerThread.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace zenotra {

namespace {

// Tooltip for ribbon entries with no command; addMissing shows them disabled.
const QString kNotYet = QStringLiteral("Bu komut bu sürümde henüz kullanılamıyor.");

// SidePage values are used directly as tab indices of m_pages, both ways. That only works while
// buildPages adds the tabs in SidePage order: front, back, debug, original.
int tabOf(SidePage page) {
    return static_cast<int>(page);
}

// ImageHolder values key m_views, so each holder has at most one view.
int holderKey(ImageHolder holder) {
    return static_cast<int>(holder);
}

} // namespace

TFKimlikTara3::TFKimlikTara3(AppContext& app, WindowInteraction& interaction, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_interaction(interaction),
      m_cardPreview(std::make_unique<CardPreview>(this)),
      m_scannerListing(std::make_unique<ScannerListing>(app.scanner())) {
    setObjectName(windowClass());
    setWindowTitle(caption());
    // The interaction gets this window here; the destructor takes it away again.
    m_interaction.setWindow(this);
    // A scan without a chosen scanner opens the editor too (its caller reloads).
    m_interaction.setSettingsEditor([this] { runSettingsEditor(); });
    // With no target window but a hotel connection, a transfer (on the reading
    // thread) opens the guest list here and waits until it closes.
    m_app.transferDriver().setGuestListOpener(
        [this] { callInOwnerThread(this, [this] { openGuestList(); }); });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ribbon = new ZenotraRibbon(central);
    m_ribbon->setObjectName(QStringLiteral("ZenotraRibbon"));
    buildRibbon();
    layout->addWidget(m_ribbon);

    m_splitter = new QSplitter(Qt::Vertical, central);
    QSplitter* splitter = m_splitter;
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(buildPages());
    // The grid runs its commands through guarded, so its errors reach the same error display as
    // the ribbon's. The ListedeYonTuslari flag is read from the store once, defaulting to true.
    m_recordGrid = new RecordGrid(
        m_app.records().recordList(), m_app.store(),
        [this](const std::function<void()>& command) { guarded(command); },
        m_app.store().flag(Keys::ListedeYonTuslari.sectionName(), Keys::ListedeYonTuslari.keyName(),
                           true),
        splitter);
    // m_records is the grid's table. The trial transfer and showSelectedRecord take its current
    // row, and readStateChanged disables it.
    m_records = m_recordGrid->table();
    m_recordGrid->addRowAction(addCommand(QStringLiteral("SBDenemeAktarimi"),
                                          TrialTransfer::caption(), {},
                                          [this] { trialTransfer(); }));
    // The clerk sees a few records at once even on a 768-pixel screen.
    m_records->setMinimumHeight(m_records->horizontalHeader()->sizeHint().height() +
                                4 * m_records->verticalHeader()->defaultSectionSize() + 4);
    splitter->addWidget(m_recordGrid);
    // The pages keep the height their fields need; the height the window gains
    // goes to the list.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    buildStatusBar();
    // The order matters: bindWorkspace needs m_statusLine from buildStatusBar, and the views
    // created in buildPages.
    bindWorkspace();
    // WindowLanguage is created after the ribbon and pages exist. PrepareLanguageFiles and
    // ApplyLanguage use it, so they must not run before the constructor ends.
    m_language = std::make_unique<WindowLanguage>(*this, *m_ribbon, m_app.workspace().panel(),
                                                  m_app.records().recordList());
}

TFKimlikTara3::~TFKimlikTara3() {
    // Both callbacks registered in the constructor capture this, so they are cleared before the
    // window goes away.
    m_interaction.setWindow(nullptr);
    m_interaction.setSettingsEditor({});
}

// ---- ribbon

QAction* TFKimlikTara3::addCommand(const QString& name, const QString& caption,
                                   const QKeySequence& key, std::function<void()> run) {
    // The action belongs to the window. With WindowShortcut and addAction, its key works anywhere
    // in this window, even when the action has no visible button. Its tooltip is the caption
    // without '&' followed by the key; for example, "&Tara" with F2 gives "Tara (F2)".
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    if (!key.isEmpty())
        action->setToolTip(QString(caption).remove(u'&') + QStringLiteral(" (") +
                           key.toString(QKeySequence::NativeText) + u')');
    // run is moved into the lambda, and every trigger runs it under guarded.
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] { guarded(run); });
    addAction(action);
    // m_actions is keyed by object name, and a second insert under the same name replaces the
    // first.
    m_actions.insert(name, action);
    return action;
}

QToolButton* TFKimlikTara3::addToggle(RibbonGroup* group, const QString& name,
                                      const QString& caption, bool Toggles::*toggle,
                                      std::function<void()> after) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setCheckable(true);
    // The starting check state is read from the toggles when the ribbon is built; initialize sets
    // some of them again after the settings are loaded.
    action->setChecked(m_app.workspace().toggles().*toggle);
    // toggled fires on programmatic setChecked too, so the workspace flag always follows the check
    // state; after then runs under guarded, for example to rebuild the list for the filter
    // toggles.
    connect(action, &QAction::toggled, this, [this, toggle, after = std::move(after)](bool on) {
        m_app.workspace().toggles().*toggle = on;
        if (after)
            guarded(after);
    });
    m_actions.insert(name, action);
    return group->addSmallButton(name, action);
}

QAction* TFKimlikTara3::addMissing(const QString& name, const QString& caption,
                                   const QString& why) {
    // The action is disabled, shows the reason as its tooltip, and is connected to nothing.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setEnabled(false);
    action->setToolTip(why);
    m_actions.insert(name, action);
    return action;
}

void TFKimlikTara3::buildRibbon() {
    QStyle* s = style();
    DocumentWorkspace& ws = m_app.workspace();
    RecordTable& records = m_app.records();
    RecordBinding& binding = m_app.recordBinding();
    ImageAcquisition& images = m_app.acquisition();
    Toggles& t = ws.toggles();
    // Given as after to the three filter toggles, so the list is rebuilt as soon as a filter flag
    // flips.
    auto refreshList = [&records] { records.RefreshRecordList(); };

    const int islemler =
        m_ribbon->addTab(QStringLiteral("RibbonTabIslemler"), QStringLiteral("İşlemler"));
    RibbonGroup* tarama = m_ribbon->addGroup(islemler, QStringLiteral("Tarama İşlemleri"));
    // F2 starts a read with an empty path; FormShow starts one with a path it was given.
    QAction* a = addCommand(QStringLiteral("SBTara"), QStringLiteral("&Tara"), Qt::Key_F2,
                            [this] { m_app.reader().startRead(QString()); });
    a->setIcon(s->standardIcon(QStyle::SP_ComputerIcon));
    tarama->addLargeButton(QStringLiteral("SBTara"), a);
    a = addCommand(QStringLiteral("SBKaydet"), QStringLiteral("Kaydet"),
                   QKeySequence(Qt::CTRL | Qt::Key_F2), [&binding] { binding.SaveRecord(); });
    a->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    tarama->addLargeButton(QStringLiteral("SBKaydet"), a);
    a = addCommand(QStringLiteral("LBAktar"), QStringLiteral("Aktar"), Qt::Key_F3,
                   [this] { m_app.startTransfer(); });
    a->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
    tarama->addLargeButton(QStringLiteral("LBAktar"), a);
    a = addCommand(QStringLiteral("SBAra"), QStringLiteral("Yazdır"), Qt::Key_F4,
                   [this] { printCard(false); });
    a->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    tarama->addLargeButton(QStringLiteral("SBAra"), a);
    a = addCommand(QStringLiteral("LBTemizle"), QStringLiteral("Temizle"), Qt::Key_F5,
                   [&binding] { binding.ClearPanel(); });
    a->setIcon(s->standardIcon(QStyle::SP_DialogResetButton));
    tarama->addLargeButton(QStringLiteral("LBTemizle"), a);
    // These three toggles have no after, so a click only sets their flag in the workspace.
    addToggle(tarama, QStringLiteral("BBDosyadanSec"), QStringLiteral("&Dosyadan Seç"),
              &Toggles::dosyadanSec);
    addToggle(tarama, QStringLiteral("bbSadeceKaydet"), QStringLiteral("Sadece Kaydet"),
              &Toggles::sadeceKaydet);
    addToggle(tarama, QStringLiteral("bbototani"), QStringLiteral("Otomatik Tanı"),
              &Toggles::otoTani);

    RibbonGroup* onizleme = m_ribbon->addGroup(islemler, QStringLiteral("Kimlik Önizleme"));
    a = addCommand(QStringLiteral("SBSadeceOCR"), QStringLiteral("Tekrar &Oku"), Qt::Key_F6,
                   [this] { m_app.reader().startReRead(); });
    a->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    onizleme->addLargeButton(QStringLiteral("SBSadeceOCR"), a);
    a = addCommand(QStringLiteral("SBZoom"), QStringLiteral("Ekrana Sığdır"), {},
                   [&images] { images.fitViews(); });
    a->setIcon(s->standardIcon(QStyle::SP_TitleBarMaxButton));
    onizleme->addSmallButton(QStringLiteral("SBZoom"), a);
    a = addCommand(QStringLiteral("SBRotate"), QStringLiteral("Resmi Döndür"), {},
                   [&images] { images.turnActiveView(); });
    a->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    onizleme->addSmallButton(QStringLiteral("SBRotate"), a);
    a = addCommand(QStringLiteral("sbCrop"), QStringLiteral("Resmi Kırp"), {},
                   [&images] { images.cropActiveView(); });
    a->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    onizleme->addSmallButton(QStringLiteral("sbCrop"), a);

    RibbonGroup* filtre = m_ribbon->addGroup(islemler, QStringLiteral("Filtre"));
    addToggle(filtre, QStringLiteral("bbSadeceAktarilacaklar"),
              QStringLiteral("Sadece Aktarılacaklar"), &Toggles::sadeceAktarilacaklar, refreshList);
    addToggle(filtre, QStringLiteral("bbAktarRenkli"), QStringLiteral("Aktarılacaklar Renkli "),
              &Toggles::aktarRenkli, refreshList);
    addToggle(filtre, QStringLiteral("bbSilinenler"), QStringLiteral("Silinenler Görünsün"),
              &Toggles::silinenler, refreshList);

    RibbonGroup* program = m_ribbon->addGroup(islemler, QStringLiteral("Program"));
    a = addCommand(QStringLiteral("LBKapat"), QStringLiteral("Kapat"), Qt::Key_F11,
                   [this] { close(); });
    a->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    program->addLargeButton(QStringLiteral("LBKapat"), a);

    const int tanimlamalar =
        m_ribbon->addTab(QStringLiteral("RibbonTabTanimlamalar"), QStringLiteral("Tanımlamalar"));
    RibbonGroup* tanimlar = m_ribbon->addGroup(tanimlamalar, QStringLiteral("Tanımlar"));
    const QList<QPair<QString, QString>> definitions = {
        {QStringLiteral("SBAyar"), QStringLiteral("Genel Ayarlar")},
        {QStringLiteral("SBYazdirDesign"), QStringLiteral("Çıktı Dizaynı")},
        {QStringLiteral("sbOtelBaglanti"), QStringLiteral("Otel DB Bağlantısı")},
        {QStringLiteral("sbGonderilecekForm"), QStringLiteral("Gönderilecek Form")},
        {QStringLiteral("sbKurulumSihirbazi"), QStringLiteral("Kurulum Sihirbazı")}};
    // Each definition entry gets its own command and the same list icon, as a large button.
    for (const auto& [name, text] : definitions) {
        if (name == QStringLiteral("sbGonderilecekForm"))
            a = addCommand(name, text, {}, [this] { openMappingEditor(); });
        else if (name == QStringLiteral("SBYazdirDesign"))
            a = addCommand(name, text, {}, [this] { printCard(true); });
        else if (name == QStringLiteral("SBAyar"))
            a = addCommand(name, text, {}, [this] { OpenSettingsEditor(); });
        else if (name == QStringLiteral("sbOtelBaglanti"))
            a = addCommand(name, text, {}, [this] { editHotelConnection(); });
        else if (name == QStringLiteral("sbKurulumSihirbazi"))
            a = addCommand(name, text, {}, [this] { openSetupAssistant(); });
        else
            a = addMissing(name, text, kNotYet);
        a->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
        tanimlar->addLargeButton(name, a);
    }
    RibbonGroup* mod = m_ribbon->addGroup(tanimlamalar, QStringLiteral("Çalışma Modu"));
    addToggle(mod, QStringLiteral("cbHizli"), QStringLiteral("Hızlı Mod Aktif"), &Toggles::hizli);
    // The session says where the mode ended up (the chooser may be cancelled).
    auto* tanit = new QAction(QStringLiteral("Form Tanıt Aktif"), this);
    tanit->setObjectName(QStringLiteral("bbTanit"));
    tanit->setCheckable(true);
    DefinitionSession& definition = m_app.definitionSession();
    connect(tanit, &QAction::triggered, this,
            [this, &definition](bool on) { guarded([&] { definition.setDefinitionMode(on); }); });
    // The reported mode is mirrored into both the check state and toggles().tanit; the blocker
    // keeps setChecked from emitting while it does this.
    connect(&definition, &DefinitionSession::definitionModeChanged, this, [this, tanit](bool on) {
        const QSignalBlocker quiet(tanit);
        tanit->setChecked(on);
        m_app.workspace().toggles().tanit = on;
    });
    m_actions.insert(tanit->objectName(), tanit);
    mod->addSmallButton(tanit->objectName(), tanit);
    m_profile =
        mod->addCombo(QStringLiteral("cbMod"), QStringLiteral("Profil"),
                      {QStringLiteral("Yok"), QStringLiteral("Hızlı"), QStringLiteral("Hassas")});
    // The combo index is the EngineProfile value, so the item order Yok, Hızlı, Hassas must follow
    // that enum.
    m_profile->setCurrentIndex(static_cast<int>(t.profile));
    connect(m_profile, &QComboBox::currentIndexChanged, this,
            [&t](int i) { t.profile = static_cast<EngineProfile>(qMax(0, i)); });
    buildLookGroup(m_ribbon->addGroup(tanimlamalar, QStringLiteral("Görünüm")));
    // On the definitions tab, behind the authority password like the settings.
    RibbonGroup* gizlilik = m_ribbon->addGroup(tanimlamalar, QStringLiteral("Gizlilik"));
    a = addCommand(QStringLiteral("sbResimImha"), QStringLiteral("Resim İmhası"), {},
                   [this] { openImagePurge(); });
    a->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    gizlilik->addLargeButton(QStringLiteral("sbResimImha"), a);

    const int yardim =
        m_ribbon->addTab(QStringLiteral("RibbonTabYardim"), QStringLiteral("Yardım"));
    RibbonGroup* help = m_ribbon->addGroup(yardim, QStringLiteral("Yardım"));
    const QList<QPair<QString, QString>> helpItems = {
        {QStringLiteral("bbKlavuz"), QStringLiteral("Kullanma Klavuzu")},
        {QStringLiteral("btnKurulumKilavuzu"), QStringLiteral("Kurulum Kılavuzu")},
        {QStringLiteral("bbEgitimFilmi"), QStringLiteral("Eğitim Filmi")},
        {QStringLiteral("bbSonGuncelleme"), QStringLiteral("Son Güncellemeler")},
        {QStringLiteral("bbDestek"), QStringLiteral("Destek Telefonları")},
        {QStringLiteral("bbOnline"), QStringLiteral("Online Destek Hattı")},
        {QStringLiteral("bbEmail"), QStringLiteral("Görüşlerinizi İletin")}};
    // Each link is built from the settings at the click, so an edited address counts at once.
    const QHash<QString, std::function<void()>> helpCommands = {
        {QStringLiteral("bbKlavuz"),
         [this] { m_app.urlOpener().open(SupportLinks(m_app.store()).manualPage()); }},
        {QStringLiteral("btnKurulumKilavuzu"), [this] { openInstallationGuide(); }},
        {QStringLiteral("bbEgitimFilmi"),
         [this] { m_app.urlOpener().open(SupportLinks(m_app.store()).trainingVideoPage()); }},
        {QStringLiteral("bbSonGuncelleme"),
         [this] { m_app.urlOpener().open(SupportLinks(m_app.store()).updatesPage()); }},
        {QStringLiteral("bbDestek"), [this] { showSupportDialog(); }},
        {QStringLiteral("bbEmail"),
         [this] { m_app.urlOpener().open(SupportLinks(m_app.store()).feedbackMail()); }}};
    for (const auto& [name, text] : helpItems) {
        // "Online Destek Hattı" has no action.
        a = helpCommands.contains(name) ? addCommand(name, text, {}, helpCommands.value(name))
                                        : addMissing(name, text, kNotYet);
        a->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
        help->addLargeButton(name, a);
    }

    m_ribbon->setCurrentTab(islemler);
    // Every tab other than Tanımlamalar opens freely. For Tanımlamalar, CheckAuthorityPassword
    // must return without throwing; on an EException the error is shown and false refuses the
    // switch.
    m_ribbon->setTabGuard([this, tanimlamalar](int tab) {
        if (tab != tanimlamalar)
            return true;
        try {
            CheckAuthorityPassword(m_app.store(), m_app.interaction());
            return true;
        } catch (const EException& e) {
            m_interaction.showError(e.message());
        }
        return false;
    });
}

void TFKimlikTara3::openImagePurge() {
    // Nothing is purged while a read or transfer runs; only the busy text is shown.
    if (m_app.reader().isBusy()) {
        m_app.workspace().ShowStatus(ReadingDriver::busyText());
        return;
    }
    // The form gets the privacy service and a fresh database connection, and the dialog works on
    // it modally.
    ImagePurgeForm form(m_app.privacy(), m_app.recordDatabase().connect());
    ImagePurgeDialog dialog(form, m_interaction, m_app.urlOpener(), this);
    dialog.exec();
    // Any state other than Done leaves the panel and the list as they are.
    if (form.state() != ImagePurgeForm::State::Done)
        return;
    // The panel must not save a destroyed image's path back into its record.
    DocumentWorkspace& ws = m_app.workspace();
    // For each side, a path box whose file no longer exists is emptied and its image cleared. A
    // path that still exists, or an empty box, is left alone.
    for (const auto& [box, holder] : {std::pair{Box::EDIT_ONYUZ, ImageHolder::On},
                                      std::pair{Box::EDIT_ARKAYUZ, ImageHolder::Arka}}) {
        const QString path = ws.panel().text(box);
        if (!path.isEmpty() && !QFileInfo::exists(path)) {
            ws.panel().setText(box, QString());
            ws.setImage(holder, QImage());
        }
    }
    m_app.records().RefreshRecordList();
    // The status names the purge record file with the platform's separators, and only when one was
    // written.
    if (!form.recordFile().isEmpty())
        ws.ShowStatus(QStringLiteral("Resim imhası tamamlandı; tutanak: ") +
                      QDir::toNativeSeparators(form.recordFile()));
}

void TFKimlikTara3::buildLookGroup(RibbonGroup* group) {
    QStringList names;
    // Names are added in Themes::all order, so a combo index is a theme index for applyTheme and
    // storeChoice.
    for (const Theme& theme : Themes::all())
        names << theme.name;
    m_skins = group->addCombo(QStringLiteral("mnuSkins"), QStringLiteral("Tema"), names);
    // activated fires only on the clerk's choice, so the setCurrentIndex call inside applyTheme
    // never stores a choice.
    connect(m_skins, &QComboBox::activated, this, [this](int theme) {
        applyTheme(theme);
        Themes::storeChoice(m_app.store(), theme);
    });
    auto* daily = new QAction(QStringLiteral("Her Gün Yeni Bir Tema"), this);
    daily->setObjectName(QStringLiteral("cbTema"));
    daily->setCheckable(true);
    // Only the clerk's click is stored; it takes effect at the next start.
    connect(daily, &QAction::triggered, this,
            [this](bool on) { Themes::storeDaily(m_app.store(), on); });
    m_actions.insert(daily->objectName(), daily);
    group->addSmallButton(daily->objectName(), daily);
    // Empty when built; PrepareLanguageFiles fills it.
    m_languages = group->addCombo(QStringLiteral("mnuLang"), QStringLiteral("Lang "), {});
    connect(m_languages, &QComboBox::activated, this,
            [this](int i) { ApplyLanguage(m_languages->itemText(i)); });
}

// ---- look and languages

void TFKimlikTara3::applyTheme(int theme) {
    // An index outside Themes::all is ignored; for example, -1 leaves the current look.
    if (theme < 0 || theme >= Themes::all().size())
        return;
    const Theme& t = Themes::all().at(theme);
    QApplication::setPalette(t.palette());
    m_ribbon->setColourScheme(t);
    m_skins->setCurrentIndex(theme);
}

void TFKimlikTara3::applyLook() {
    // The start look depends on the store and today's date; the daily flag only sets the check box
    // here.
    const Themes::StartLook look = Themes::atStart(m_app.store(), QDate::currentDate());
    m_actions.value(QStringLiteral("cbTema"))->setChecked(look.daily);
    applyTheme(look.theme);
}

void TFKimlikTara3::PrepareLanguageFiles() {
    QString error;
    // A failed prepare is reported as a message, but the list is still filled with whatever names
    // the folder has.
    if (!LanguageFolder::prepare(m_app.store().programFolder(), m_language->captions(), &error))
        m_interaction.showMessage(error);
    m_languages->clear();
    // The first entry is empty; choosing it changes nothing, because ApplyLanguage returns on an
    // empty name.
    m_languages->addItem(QString());
    m_languages->addItems(LanguageFolder::names(m_app.store().programFolder()));
}

void TFKimlikTara3::ApplyLanguage(const QString& language) {
    const QString file = LanguageFolder::fileOf(m_app.store().programFolder(), language);
    // Nothing is applied for the empty entry or for a name whose file is missing.
    if (language.isEmpty() || !QFileInfo::exists(file))
        return;
    m_language->apply(LanguageFile::read(file));
}

// ---- pages

QWidget* TFKimlikTara3::buildSidePage(int page, const QString& groupCaption, const QString& pathBox,
                                      ImageView* view) {
    FieldPanel& panel = m_app.workspace().panel();
    auto* widget = new QWidget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(4, 4, 4, 4);
    auto* group = new QGroupBox(groupCaption, widget);
    // The front page's group is GroupBox1 and any other is GroupBox2; the scroll area's name below
    // is built from it, for example GroupBox1Scroll.
    group->setObjectName(page == tabOf(SidePage::Front) ? QStringLiteral("GroupBox1")
                                                        : QStringLiteral("GroupBox2"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    auto* fields = new FieldPanelView(panel, static_cast<FieldPage>(page), {pathBox}, group);
    // The view is registered under its page, so readStateChanged can lock it while a read runs.
    m_fieldViews.insert(page, fields);
    groupLayout->addWidget(fields);
    // On a low screen the fields scroll, and the list and the status line below
    // them stay in view.
    auto* scroll = new QScrollArea(widget);
    scroll->setObjectName(group->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget, no horizontal bar and a width of 380 to 520, the fields scroll only
    // vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(group);
    scroll->setMinimumWidth(380);
    scroll->setMaximumWidth(520);
    // restoreListHeight measures these scroll areas to find the height the fields need.
    m_fieldScrolls << scroll;
    // Fields and image share the width in a 2 to 3 ratio.
    row->addWidget(scroll, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(view, 1);
    // The path box sits under the image and is bound to the same panel box, pathBox.
    QLineEdit* path = FieldPanelView::bindEdit(panel, pathBox, widget);
    right->addWidget(path);
    row->addLayout(right, 3);
    return widget;
}

QWidget* TFKimlikTara3::buildDebugPage() {
    auto* widget = new QWidget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(4, 4, 4, 4);
    m_memo = new QPlainTextEdit(widget);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    row->addWidget(m_memo, 2);
    auto* inner = new QTabWidget(widget);
    inner->setObjectName(QStringLiteral("PageControl1"));
    auto* image = new ImageView(inner);
    image->setObjectName(QStringLiteral("IMAGE_TEMP"));
    // The Temp holder's view lives on the debug page, in its Resim tab.
    m_views.insert(holderKey(ImageHolder::Temp), image);
    inner->addTab(image, QStringLiteral("Resim"));
    m_plainText = new QPlainTextEdit(inner);
    m_plainText->setObjectName(QStringLiteral("MPtext"));
    m_plainText->setReadOnly(true);
    inner->addTab(m_plainText, QStringLiteral("Plain Text"));
    row->addWidget(inner, 3);
    // The hidden view for the Debug field page is in m_fieldViews, so readStateChanged locks it
    // together with the others.
    auto* hidden = new FieldPanelView(m_app.workspace().panel(), FieldPage::Debug, {}, widget);
    m_fieldViews.insert(tabOf(SidePage::Debug), hidden);
    hidden->hide();
    return widget;
}

QWidget* TFKimlikTara3::buildOriginalPage() {
    auto* widget = new QWidget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(4, 4, 4, 4);
    // Two columns, name and target cell, which showMapping fills.
    m_mapping = new QTableWidget(0, 2, widget);
    m_mapping->setObjectName(QStringLiteral("VLE"));
    m_mapping->setHorizontalHeaderLabels(
        {QStringLiteral("Aktarılacak  Bilgi"), QStringLiteral("Aktarılacak  Yer")});
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    m_mapping->verticalHeader()->hide();
    row->addWidget(m_mapping, 2);
    auto* image = new ImageView(widget);
    image->setObjectName(QStringLiteral("IMAGE_ORJINAL"));
    m_views.insert(holderKey(ImageHolder::Orjinal), image);
    row->addWidget(image, 3);
    return widget;
}

QWidget* TFKimlikTara3::buildPages() {
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PC_Tarananlar"));
    m_pages->setTabPosition(QTabWidget::East);
    m_pages->setDocumentMode(true);
    auto* front = new ImageView;
    front->setObjectName(QStringLiteral("IMAGE_ON"));
    m_views.insert(holderKey(ImageHolder::On), front);
    auto* back = new ImageView;
    back->setObjectName(QStringLiteral("IMAGE_ARKA"));
    m_views.insert(holderKey(ImageHolder::Arka), back);
    // The tabs are added in SidePage order; tabOf depends on it.
    QWidget* page = buildSidePage(tabOf(SidePage::Front), QStringLiteral("Kimlik Belgesinin "),
                                  Box::EDIT_ONYUZ, front);
    page->setObjectName(QStringLiteral("TabOn"));
    m_pages->addTab(page, QStringLiteral("Ön Yüz"));
    page = buildSidePage(tabOf(SidePage::Back), QStringLiteral("Nüfusa Kayıtlı Olduğu"),
                         Box::EDIT_ARKAYUZ, back);
    page->setObjectName(QStringLiteral("TabArka"));
    m_pages->addTab(page, QStringLiteral("Arka Yüz"));
    page = buildDebugPage();
    page->setObjectName(QStringLiteral("TabDebug"));
    m_pages->addTab(page, QStringLiteral("Debug"));
    page = buildOriginalPage();
    page->setObjectName(QStringLiteral("TabOrj"));
    m_pages->addTab(page, QStringLiteral("TabOrj"));
    // Called again from initialize and after the settings editor, because the workspace decides
    // whether the debug and original tabs are visible.
    applyPageVisibility();
    return m_pages;
}

void TFKimlikTara3::applyPageVisibility() {
    const DocumentWorkspace& ws = m_app.workspace();
    m_pages->setTabVisible(tabOf(SidePage::Debug), ws.debugPageVisible());
    m_pages->setTabVisible(tabOf(SidePage::Original), ws.originalPageVisible());
}

void TFKimlikTara3::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("RStatusBar"));
    bar->setSizeGripEnabled(true);
    // The label starts with the workspace's current status; statusChanged keeps it up to date from
    // then on.
    m_statusLine = new QLabel(m_app.workspace().status(), bar);
    m_statusLine->setObjectName(QStringLiteral("StatusPanel1"));
    m_statusLine->setMinimumWidth(500);
    m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(m_statusLine, 4);
    auto* second = new QWidget(bar);
    second->setObjectName(QStringLiteral("StatusPanel2"));
    // A fixed-width panel, so showing and hiding the busy bar does not shift the other panels.
    second->setFixedWidth(150);
    auto* secondLayout = new QHBoxLayout(second);
    secondLayout->setContentsMargins(2, 2, 2, 2);
    m_busy = new QProgressBar(second);
    m_busy->setObjectName(QStringLiteral("ProgressBar1"));
    m_busy->setRange(0, 0); // a read has no measurable progress: a busy indicator
    m_busy->setTextVisible(false);
    m_busy->setMaximumHeight(14);
    m_busy->hide();
    secondLayout->addWidget(m_busy);
    bar->addWidget(second);
    auto* third = new QLabel(bar);
    third->setObjectName(QStringLiteral("StatusPanel3"));
    bar->addWidget(third, 1);
}

// ---- binding

void TFKimlikTara3::bindWorkspace() {
    DocumentWorkspace& ws = m_app.workspace();
    connect(&ws, &DocumentWorkspace::statusChanged, m_statusLine, &QLabel::setText);
    // A holder with no view returns null from m_views and is ignored.
    connect(&ws, &DocumentWorkspace::imageChanged, this, [this, &ws](ImageHolder holder) {
        if (ImageView* v = m_views.value(holderKey(holder)))
            v->setImage(ws.image(holder));
    });
    connect(&ws, &DocumentWorkspace::imageNoteChanged, this, [this, &ws] {
        // Only the front and back views show the note as their empty text.
        for (ImageHolder holder : {ImageHolder::On, ImageHolder::Arka})
            m_views.value(holderKey(holder))->setEmptyText(ws.imageNote());
    });
    connect(&ws, &DocumentWorkspace::fitRequested, this, [this](ImageHolder holder) {
        if (ImageView* v = m_views.value(holderKey(holder)))
            v->fitToView();
    });
    // The two connections form a loop that ends. setCurrentIndex with the index already current
    // emits no currentChanged, and -1, meaning no tabs, is never passed on.
    connect(&ws, &DocumentWorkspace::activePageChanged, this,
            [this](SidePage page) { m_pages->setCurrentIndex(tabOf(page)); });
    connect(m_pages, &QTabWidget::currentChanged, this, [&ws](int index) {
        if (index >= 0)
            ws.setActivePage(static_cast<SidePage>(index));
    });
    bindDefinition();

    ReadRunner& reader = m_app.reader();
    connect(&reader, &ReadRunner::busyChanged, this, &TFKimlikTara3::readStateChanged);
    connect(&reader, &ReadRunner::finished, this, &TFKimlikTara3::readFinished);
    // Queued, so showMapping runs from this window's event loop whichever thread emits
    // mappingChanged.
    connect(&m_app.transferDriver(), &TransferDriver::mappingChanged, this,
            &TFKimlikTara3::showMapping, Qt::QueuedConnection);

    connect(m_recordGrid, &RecordGrid::showRecordRequested, this,
            &TFKimlikTara3::showSelectedRecord);
    // A delete request is dropped while a read is busy.
    connect(m_recordGrid, &RecordGrid::deleteRequested, this, [this] {
        if (!m_app.reader().isBusy())
            guarded([this] { m_app.recordBinding().KayitSilveyaGeriAl(); });
    });
    connect(m_recordGrid, &RecordGrid::refreshRequested, this,
            [this] { guarded([this] { m_app.records().RefreshRecordList(); }); });
}

void TFKimlikTara3::bindDefinition() {
    DocumentWorkspace& ws = m_app.workspace();
    DefinitionSession& definition = m_app.definitionSession();
    ImageView* front = m_views.value(holderKey(ImageHolder::On));
    ImageView* back = m_views.value(holderKey(ImageHolder::Arka));
    // A rubber-band selection goes both to the workspace's own selection and to the definition
    // session, with the side it was drawn on.
    connect(front, &ImageView::selectionChanged, this, [&ws, &definition](const QRect& r) {
        ws.setFrontSelection(r);
        definition.SelectionChange(ImageHolder::On, r);
    });
    connect(back, &ImageView::selectionChanged, this, [&ws, &definition](const QRect& r) {
        ws.setBackSelection(r);
        definition.SelectionChange(ImageHolder::Arka, r);
    });
    // Selections the model removes leave the views too.
    connect(&ws, &DocumentWorkspace::selectionChanged, this, [&ws, front, back] {
        if (ws.frontSelection().isNull())
            front->clearSelection();
        if (ws.backSelection().isNull())
            back->clearSelection();
    });
    for (const auto& [view, holder] :
         {std::pair{front, ImageHolder::On}, std::pair{back, ImageHolder::Arka}}) {
        // The init-capture copies holder, because a structured binding cannot be captured by name
        // in C++17. The view gets whatever MouseDown returns for the pressed button.
        view->setDragStarter([&definition, holder = holder](Qt::MouseButton button) {
            return definition.MouseDown(holder, button);
        });
        // Moves go straight to the session; only the release runs under guarded, so its errors are
        // shown.
        connect(view, &ImageView::dragMoved, &definition, &DefinitionSession::MouseMove);
        connect(view, &ImageView::dragReleased, this,
                [this, &definition](QPoint at) { guarded([&] { definition.MouseUp(at); }); });
    }
    // The override cursor is set and restored in pairs; Qt stacks override cursors, so each on
    // needs exactly one off.
    connect(&definition, &DefinitionSession::draggingChanged, this, [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::DragCopyCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    m_highlight = new HighlightFrame(this);
    connect(&definition, &DefinitionSession::highlightChanged, this, [this, &definition] {
        const QString box = definition.highlightedBox();
        // The highlighted box name is looked up as a QLineEdit object name; an empty name takes
        // the frame away.
        m_highlight->frame(box.isEmpty() ? nullptr : findChild<QLineEdit*>(box));
    });
    // The probe returns nullopt when no application widget is at the point. It returns an empty
    // string for a widget that is no panel field box of this window, and the box name otherwise.
    definition.setOwnWindowProbe([this](QPoint at) -> std::optional<QString> {
        QWidget* under = QApplication::widgetAt(at);
        if (!under)
            return std::nullopt;
        // Only the field boxes of the panel take a dropped area's text.
        for (QWidget* w = under; w; w = w->parentWidget()) {
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                return m_app.workspace().panel().contains(edit->objectName()) && w->window() == this
                           ? edit->objectName()
                           : QString();
        }
        return QString();
    });
}

void TFKimlikTara3::showSelectedRecord() {
    // A record is not shown while a read is busy, since the panel belongs to the read.
    if (m_app.reader().isBusy())
        return;
    guarded([&] {
        // The grid's current row is copied into the record list before ShowRecord, so the record
        // shown is the one under the cursor.
        const QModelIndex current = m_records->currentIndex();
        if (current.isValid())
            m_app.records().recordList().setCurrentRow(current.row());
        m_app.recordBinding().ShowRecord();
    });
}

void TFKimlikTara3::trialTransfer() {
    // The dry run uses the transfer driver itself: never beside a transfer.
    if (m_app.reader().isBusy()) {
        m_app.workspace().ShowStatus(
            QStringLiteral("Bir okuma ya da aktarım sürüyor; deneme aktarımı yapılmadı."));
        return;
    }
    const QModelIndex current = m_records->currentIndex();
    if (current.isValid())
        m_app.records().recordList().setCurrentRow(current.row());
    TrialTransfer& trial = m_app.trialTransfer();
    // showSelected prepares the plan for the selected record; the real transfer starts only if the
    // plan's dialog is accepted.
    trial.showSelected();
    TrialTransferDialog dialog(trial.plan(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_app.startTransfer();
}

void TFKimlikTara3::openGuestList() {
    GuestList list(m_app.store(), m_app.secrets(), m_app.interaction(), m_app.transferRecord());
    TFAktar dialog(
        list, [this](bool design) { guarded([this, design] { printCard(design); }); }, this);
    dialog.exec();
}

void TFKimlikTara3::editHotelConnection() {
    SettingsStore& store = m_app.store();
    const QString stored = store.text(Keys::HotelConnectionStr.sectionName(),
                                      Keys::HotelConnectionStr.keyName(), QString());
    // The stored string is passed through revealConnectionString before it is parsed into the
    // form. On acceptance, the form gets the store and the secrets, and the transfer targets are
    // reloaded.
    HotelConnectionDialog dialog(
        HotelConnectionForm::fromConnectionString(m_app.secrets().revealConnectionString(stored)),
        this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.form().accept(store, m_app.secrets());
    m_app.dataModule().reloadTransferTargets();
}

void TFKimlikTara3::printCard(bool design) {
    RegistrationCard& card = m_app.registrationCard();
    // Only the design command sets the design flag; a plain print leaves the flag as it is.
    if (design)
        card.setDesignFlag(true);
    card.PrintRegistrationCard(*m_cardPreview);
}

void TFKimlikTara3::guarded(const std::function<void()>& command) {
    try {
        // EException is caught before std::exception; any other exception type passes out of
        // guarded.
        command();
    } catch (const EException& e) {
        m_interaction.showError(e.message());
    } catch (const std::exception& e) {
        m_interaction.showError(QString::fromUtf8(e.what()));
    }
}

void TFKimlikTara3::readStateChanged(bool busy) {
    // The clerk may start nothing that changes the document while a read works on
    // it; F2 stays, and is refused with the busy text.
    for (const char* name : {"SBKaydet", "LBTemizle", "SBRotate", "sbCrop"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(!busy);
    for (FieldPanelView* view : std::as_const(m_fieldViews))
        view->setEditable(!busy);
    // The grid is disabled as well, so no other record can be loaded while a read runs.
    m_records->setEnabled(!busy);
    m_busy->setVisible(busy);
    // Each busy true pushes a wait cursor and each false pops one, so busyChanged must alternate
    // for the cursor stack to stay balanced.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFKimlikTara3::showMapping() {
    // The mapping is copied out of the driver. The row count is set first, so every setItem is in
    // range and rows left from a longer table are removed.
    const MappingTable table = m_app.transferDriver().mapping();
    m_mapping->setRowCount(int(table.rows().size()));
    for (int i = 0; i < table.rows().size(); ++i) {
        m_mapping->setItem(i, 0, new QTableWidgetItem(table.rows().at(i).name));
        m_mapping->setItem(i, 1, new QTableWidgetItem(table.rows().at(i).cell));
    }
}

void TFKimlikTara3::openMappingEditor() {
    // The editor drives the same desktop a transfer does: not while one runs.
    if (m_app.reader().isBusy())
        return;
    const Settings& settings = m_app.dataModule().settings();
    MappingEditor editor(m_app.store(), settings.configFolder, m_app.workspace().panel(),
                         m_app.desktop(), m_app.interaction());
    // The main window stays hidden while the editor is open. The block destroys the dialog before
    // the window is shown again and the targets are reloaded.
    hide();
    {
        TFFormAyar dialog(editor, settings.configFolder + QStringLiteral("cursor1.cur"));
        dialog.exec();
    }
    show();
    // Targets and mapping are reloaded however the editor was closed.
    m_app.dataModule().reloadTransferTargets();
    m_app.transferDriver().reloadMapping(settings.postInfoFile);
}

void TFKimlikTara3::openSetupAssistant() {
    // It drives the scanner and the desktop a read or transfer uses.
    if (m_app.reader().isBusy()) {
        m_app.workspace().ShowStatus(ReadingDriver::busyText());
        return;
    }
    SetupAssistant assistant(m_app.store(), m_app.secrets(), m_app.desktop());
    {
        // The wizard shares the window's scanner listing with the settings dialog; the sample
        // transfer is passed as a callback, so it is fetched only when the wizard asks for it.
        TFKurulumSihirbazi::Services services{*m_scannerListing, m_app.scanner(),
                                              m_app.pageScripting(),
                                              [this] { return m_app.sampleTransfer(); }};
        TFKurulumSihirbazi dialog(assistant, std::move(services), this);
        dialog.exec();
    }
    // Whatever pages were written count from now on, as after the settings editor.
    m_app.dataModule().reloadSettings();
    const Settings& settings = m_app.dataModule().settings();
    m_app.transferDriver().reloadMapping(settings.postInfoFile);
    showMapping();
}

void TFKimlikTara3::offerSetupAssistant() {
    // The assistant opens only on a yes.
    if (m_interaction.ShowQuestion(SetupAssistant::firstStartQuestion()))
        openSetupAssistant();
}

void TFKimlikTara3::runSettingsEditor() {
    const Settings& settings = m_app.dataModule().settings();
    // The editor is built from the store and the current settings. A run started by the
    // interaction callback ends here; the reload is left to its caller.
    SettingsEditor editor(m_app.store(), settings);
    TFImageAyar dialog(editor, *m_scannerListing, m_interaction, this);
    if (dialog.exec() == QDialog::Accepted)
        m_interaction.showMessage(SettingsEditor::savedText());
}

void TFKimlikTara3::OpenSettingsEditor() {
    // A read may be waiting for the scanner the editor lists: not while one runs.
    if (m_app.reader().isBusy())
        return;
    runSettingsEditor();
    // Settings, mapping and page visibility are reloaded even when the dialog was cancelled.
    m_app.dataModule().reloadSettings();
    const Settings& settings = m_app.dataModule().settings();
    m_app.transferDriver().reloadMapping(settings.postInfoFile);
    showMapping();
    applyPageVisibility();
    // setChecked emits toggled, which writes the same otoTani value back into the toggles.
    m_actions.value(QStringLiteral("bbototani"))->setChecked(m_app.workspace().toggles().otoTani);
    // The resolution is written in the current locale's shortest form, so its decimal separator
    // follows the system language.
    m_app.workspace().ShowStatus(QStringLiteral("Seçili Tarayıcı : ") + settings.defaultScanner +
                                 QStringLiteral(" Çözünürlük : ") +
                                 QLocale().toString(m_app.workspace().scanResolution(), 'g',
                                                    QLocale::FloatingPointShortest));
}

void TFKimlikTara3::showSupportDialog() {
    TFDestek dialog(SupportLinks(m_app.store()).contacts(), m_app.urlOpener(), this);
    dialog.exec();
}

void TFKimlikTara3::openInstallationGuide() {
    // An empty problem string means the guide was opened.
    const QString problem = InstallationGuide::open(
        m_app.executableFolder(), m_app.privacy().tempFolder(), m_app.urlOpener());
    if (!problem.isEmpty())
        m_app.workspace().ShowStatus(problem);
}

void TFKimlikTara3::readFinished() {
    const RecognitionResult& r = m_app.workspace().recognition();
    // The debug page shows the last recognition's listing and plain text, replacing the previous
    // read's text.
    m_memo->setPlainText(r.debugListing);
    m_plainText->setPlainText(r.plainText);
}

QString TFKimlikTara3::caption() {
    // The window caption is "Zenotra V" followed by the full version.
    return QStringLiteral("Zenotra V") + ApplicationVersion::full();
}

ImageView* TFKimlikTara3::view(int holder) const {
    // Returns null for a holder with no view; fieldView does the same for a page.
    return m_views.value(holder);
}

FieldPanelView* TFKimlikTara3::fieldView(int page) const {
    return m_fieldViews.value(page);
}

// ---- life

void TFKimlikTara3::initialize() {
    // The window's own settings read at its start join the start-up's one write.
    const SettingsStore::DeferredDefaults oneWrite(m_app.store());
    // The application starts first, because placement, page visibility, mapping and toggles all
    // read what it loaded.
    m_app.start();
    DocumentWorkspace& ws = m_app.workspace();
    placeOnScreen();
    applyPageVisibility();
    showMapping();
    // The settings set the start state of some toggles.
    const Toggles& t = ws.toggles();
    m_actions.value(QStringLiteral("bbototani"))->setChecked(t.otoTani);
    m_actions.value(QStringLiteral("cbHizli"))->setChecked(t.hizli);
    // Setting the index emits currentIndexChanged, which writes the same profile back into the
    // toggles.
    m_profile->setCurrentIndex(static_cast<int>(t.profile));
}

void TFKimlikTara3::FormShow(const QString& path) {
    // Look and languages come first. The panel is cleared and the list filtered, each under
    // guarded so one failure does not stop the other, and a read of the given path starts last.
    applyLook();
    PrepareLanguageFiles();
    guarded([this] { m_app.recordBinding().ClearPanel(); });
    // The list starts on the day's records.
    guarded([this] { m_app.records().filterToday(); });
    if (!path.isEmpty())
        m_app.reader().startRead(path);
}

void TFKimlikTara3::closeEvent(QCloseEvent* event) {
    // Once the close is confirmed, a later close event is accepted without asking FormCloseQuery
    // again.
    if (!m_closing && !m_app.FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    // A read that is running ends first; its questions still reach the clerk.
    m_app.reader().waitForFinished();
    storePlacement();
    emit closingConfirmed();
    event->accept();
}

// ---- place on the screen

void TFKimlikTara3::placeOnScreen() {
    const WindowPlacement stored = WindowPlacement::read(m_app.store());
    m_maximise = stored.maximised;
    m_listHeight = stored.listHeight;
    // A place on a screen that is gone (a monitor unplugged) counts as none.
    QScreen* screen =
        stored.geometry.isValid() ? QGuiApplication::screenAt(stored.geometry.center()) : nullptr;
    const bool placed = screen != nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Unplaced, the window gets the workspace's window size at the origin. fitted receives placed,
    // so it can tell a stored place from a default one.
    const QRect wanted = placed ? stored.geometry : QRect(QPoint(), m_app.workspace().windowSize());
    // With no screen at all, or an empty wanted rectangle, the window keeps the geometry Qt gives
    // it.
    if (!screen || !wanted.isValid())
        return;
    // The window manager adds its frame only once the window is shown: until
    // then a usual title bar is assumed, and keepOnScreen corrects it.
    create();
    // Maximising fills the screen the window belongs to.
    if (windowHandle())
        windowHandle()->setScreen(screen);
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = ScreenFit::assumedFrame();
    setGeometry(WindowPlacement::fitted(wanted, placed, screen->availableGeometry(), frame));
}

void TFKimlikTara3::showPlaced() {
    // Only a window shown through showPlaced arms keepOnScreen in showEvent.
    m_placed = true;
    if (m_maximise)
        showMaximized();
    else
        show();
}

void TFKimlikTara3::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Shows the window system causes itself, such as a restore from minimised, do not refit the
    // window or the list.
    if (event->spontaneous())
        return;
    // Once the window manager has framed the window, and once more for a slow one.
    if (m_placed) {
        QTimer::singleShot(0, this, &TFKimlikTara3::keepOnScreen);
        QTimer::singleShot(400, this, &TFKimlikTara3::keepOnScreen);
    }
    // Queued, so the splitter has its real sizes by the time restoreListHeight runs.
    QTimer::singleShot(0, this, &TFKimlikTara3::restoreListHeight);
}

void TFKimlikTara3::keepOnScreen() {
    // A maximised, full-screen or minimised window is left to the window system.
    if (isVisible() &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        ScreenFit::fit(this, true);
}

void TFKimlikTara3::restoreListHeight() {
    // Runs once, so a later show never overrides a height the clerk has dragged.
    if (m_listHeightApplied)
        return;
    m_listHeightApplied = true;
    const QList<int> sizes = m_splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    int list = m_listHeight;
    const auto* shown =
        m_pages->currentWidget() ? m_pages->currentWidget()->findChild<QScrollArea*>() : nullptr;
    // A stored height of zero or less means none was stored. For example, with sizes 400 and 300,
    // a viewport of 350 and the tallest fields at 380, the pages need 400 - 350 + 380 = 430, so
    // the list gets 700 - 430 = 270.
    if (list <= 0 && shown) {
        // At first the pages get the height their fields need, the list the rest.
        int fields = 0;
        for (const QScrollArea* scroll : std::as_const(m_fieldScrolls))
            fields = std::max(fields, scroll->widget()->sizeHint().height());
        list = total - (sizes.value(0) - shown->viewport()->height() + fields);
    }
    // The pages keep at least what they cannot do without.
    const int pagesLeast = m_splitter->widget(0)->minimumSizeHint().height();
    // The list is kept between the grid's minimum height and what the pages can spare; std::max
    // keeps that upper bound from going below zero.
    list =
        std::clamp(list, m_recordGrid->minimumSizeHint().height(), std::max(total - pagesLeast, 0));
    m_splitter->setSizes({total - list, list});
}

void TFKimlikTara3::storePlacement() const {
    WindowPlacement placement;
    placement.maximised = isMaximized();
    // When maximised, the normal geometry is stored, so the next start restores both the normal
    // size and the maximised state.
    placement.geometry = placement.maximised ? normalGeometry() : geometry();
    // The list height is the splitter's second part; placeOnScreen reads it back into
    // m_listHeight.
    placement.listHeight = m_splitter->sizes().value(1);
    placement.write(m_app.store());
}

} // namespace zenotra
