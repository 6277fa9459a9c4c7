/*
 * A Qt wizard that walks through scanner, front-office mode, target window, web form, hotel
 * database, privacy and test-transfer pages, all backed by one SetupAssistant. The constructor
 * loads the assistant's choices and builds every page once, seeding each widget from those
 * choices. When a page is left, validateCurrentPage copies that page's widgets into the choices
 * through takeChoices and then saves that section, and nextId skips pages the chosen mode does not
 * need. Slow work runs on its own QThread through runOff and reports into each page's result
 * label, kept in m_results. The m_pending count keeps the wizard from closing until every result
 * has been shown.
 */
#include "window/TFKurulumSihirbazi.h"

#include "window/HotelConnectionDialog.h"

#include "acquire/ScannerListing.h"
#include "setup/SetupAssistant.h"
#include "transfer/BrowserSession.h"
#include "transfer/PageScripting.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace zenotra {

namespace {

// Word wrap keeps long messages inside the page, and the text can be selected so the user can copy
// an error message.
QLabel* wizardLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Turning off autoDefault keeps a page's own button from becoming the dialog's default button, so
// Enter does not press it in place of the wizard's buttons.
QPushButton* wizardButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFKurulumSihirbazi::TFKurulumSihirbazi(SetupAssistant& assistant, Services services,
                                       QWidget* parent)
    : QWizard(parent), m_assistant(assistant), m_services(std::move(services)) {
    setObjectName(QStringLiteral("TFKurulumSihirbazi"));
    setWindowTitle(SetupAssistant::title());
    // The same look on every desktop, and no side picture to take the width
    // of a small screen.
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setButtonText(QWizard::BackButton, QStringLiteral("< Geri"));
    setButtonText(QWizard::NextButton, QStringLiteral("İleri >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("Bitir"));
    setButtonText(QWizard::CancelButton, QStringLiteral("İptal"));
    // Must run before the pages are built, because every build function reads
    // m_assistant.choices() to fill its widgets.
    m_assistant.load();
    setPage(Tarayici, buildScannerPage());
    setPage(OnBuro, buildModePage());
    setPage(Hedef, buildTargetPage());
    setPage(WebFormu, buildWebPage());
    setPage(OtelVeritabani, buildHotelPage());
    setPage(Gizlilik, buildPrivacyPage());
    setPage(Deneme, buildTestPage());
    // Page ids are the PageId values, so QWizard's default order is the enum order, and nextId
    // only has to handle the branching pages.
    setStartId(Tarayici);
    resize(720, 560);
    // Must come after buildScannerPage, which creates m_busy, m_refresh and m_scanners and
    // connects the listing's listed signal that ends the search.
    refreshScanners();
}

// Each finished thread deletes itself through deleteLater, which nulls its QPointer, so only
// threads that still exist are waited for.
TFKurulumSihirbazi::~TFKurulumSihirbazi() {
    for (const QPointer<QThread>& thread : std::as_const(m_threads)) {
        if (thread)
            thread->wait();
    }
}

// The object name carries the enum value, for example "Page3" for WebFormu. The page is parented
// to the wizard, so Qt deletes it with the wizard.
QWizardPage* TFKurulumSihirbazi::newPage(PageId id, const QString& title, const QString& subTitle) {
    auto* page = new QWizardPage(this);
    page->setObjectName(QStringLiteral("Page%1").arg(int(id)));
    page->setTitle(title);
    page->setSubTitle(subTitle);
    return page;
}

// Only Tarayici, Hedef, WebFormu, OtelVeritabani and Deneme register a label. For OnBuro or
// Gizlilik, QHash::value returns nullptr.
QLabel* TFKurulumSihirbazi::resultLabel(int page) const {
    return m_results.value(page);
}

// Covers the scanner listing, which runs on its own, as well as every job started through runOff
// that has not yet reached its done step.
bool TFKurulumSihirbazi::isWorking() const {
    return m_services.listing.isRunning() || m_pending > 0;
}

// The work and done functions share their result only through objects they both capture, such as
// shared_ptrs. Work writes them on the new thread, and done reads them after the thread has
// finished.
void TFKurulumSihirbazi::runOff(std::function<void()> work, std::function<void()> done) {
    QThread* thread = QThread::create(std::move(work));
    // Drops entries whose threads were already deleted, so the list holds only threads that may
    // still be alive.
    m_threads.removeAll(nullptr);
    m_threads << thread;
    ++m_pending;
    // The lambda's context is this, and finished is sent from the worker thread, so the connection
    // is queued: done runs on the wizard's thread and never runs after the wizard is gone.
    // Lowering m_pending before calling done lets done() succeed if done closes the wizard.
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        --m_pending;
        done();
        thread->deleteLater();
    });
    thread->start();
}

// ---- scanner

QWizardPage* TFKurulumSihirbazi::buildScannerPage() {
    QWizardPage* page = newPage(Tarayici, QStringLiteral("Tarayıcı"),
                                QStringLiteral("Kimliklerin taranacağı tarayıcıyı seçiniz. "
                                               "Tarayıcı yoksa resim dosyasından okunur."));
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_scanners = new QComboBox(page);
    m_scanners->setObjectName(QStringLiteral("CBTarayici"));
    m_scanners->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_scanners->setMinimumContentsLength(24);
    form->addRow(QStringLiteral("Tarayıcı"), m_scanners);
    m_resolution = new QSpinBox(page);
    m_resolution->setObjectName(QStringLiteral("SECozunurluk"));
    // Steps of 75 dpi, for example 300 to 375. A stored value outside 75 to 1200 is clamped by
    // QSpinBox.
    m_resolution->setRange(75, 1200);
    m_resolution->setSingleStep(75);
    m_resolution->setSuffix(QStringLiteral(" dpi"));
    m_resolution->setValue(m_assistant.choices().resolution);
    form->addRow(QStringLiteral("Çözünürlük"), m_resolution);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    m_refresh = wizardButton(QStringLiteral("BBYenile"), QStringLiteral("Listeyi Yenile"), page);
    m_scan = wizardButton(QStringLiteral("BBTestTarama"), QStringLiteral("Test Tarama"), page);
    auto* file =
        wizardButton(QStringLiteral("BBDosyadanDene"), QStringLiteral("Dosyadan Dene"), page);
    m_busy = new QProgressBar(page);
    m_busy->setObjectName(QStringLiteral("PBAraniyor"));
    // A range of 0 to 0 turns the bar into a busy indicator with no fixed progress.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumSize(120, 14);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_scan);
    buttons->addWidget(file);
    buttons->addWidget(m_busy);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    QLabel* result = wizardLabel(QStringLiteral("LBTarayiciSonuc"), page);
    m_results.insert(Tarayici, result);
    layout->addWidget(result);
    m_preview = new QLabel(page);
    m_preview->setObjectName(QStringLiteral("ImgOnizleme"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumHeight(120);
    layout->addWidget(m_preview, 1);
    // Without a Scanner service, only reading from a file can be tested. testScan checks for the
    // service again as well.
    m_scan->setEnabled(m_services.scanner != nullptr);
    connect(m_refresh, &QPushButton::clicked, this, &TFKurulumSihirbazi::refreshScanners);
    connect(m_scan, &QPushButton::clicked, this, &TFKurulumSihirbazi::testScan);
    connect(file, &QPushButton::clicked, this, &TFKurulumSihirbazi::testFile);
    // The listing reports its result through this signal, which ends the search that
    // refreshScanners started.
    connect(&m_services.listing, &ScannerListing::listed, this, &TFKurulumSihirbazi::showScanners);
    return page;
}

// Locks the list and the refresh button until showScanners runs, so a second search cannot start
// over the first.
void TFKurulumSihirbazi::refreshScanners() {
    m_busy->show();
    m_refresh->setEnabled(false);
    m_scanners->setEnabled(false);
    resultLabel(Tarayici)->setText(QStringLiteral("Tarayıcılar aranıyor..."));
    // If start refuses and nothing is running, no listed signal will come, so an empty result is
    // shown directly to hide the busy bar and unlock the controls. If a listing is already
    // running, its own signal will end this search.
    if (!m_services.listing.start(false) && !m_services.listing.isRunning())
        showScanners({});
}

void TFKurulumSihirbazi::showScanners(const QStringList& names) {
    m_busy->hide();
    m_refresh->setEnabled(true);
    m_scanners->setEnabled(true);
    // The assistant gets the new list before selectedScanner is read, so the saved choice is
    // looked up in these names. A result of -1 (not found) falls back to the first entry.
    m_assistant.setScanners(names);
    m_scanners->clear();
    m_scanners->addItems(names);
    m_scanners->setCurrentIndex(m_assistant.selectedScanner() >= 0 ? m_assistant.selectedScanner()
                                                                   : 0);
    resultLabel(Tarayici)->setText(
        names.isEmpty() ? QStringLiteral("Bağlı Tarayıcı Bulunamadı! Resimler dosyadan okunabilir.")
                        : QStringLiteral("%1 tarayıcı bulundu.").arg(names.size()));
}

// Does nothing without a Scanner service or a selected scanner name.
void TFKurulumSihirbazi::testScan() {
    if (!m_services.scanner || m_scanners->currentText().isEmpty())
        return;
    m_scan->setEnabled(false);
    resultLabel(Tarayici)->setText(QStringLiteral("Kimlik Taranıyor..."));
    auto image = std::make_shared<QImage>();
    auto problem = std::make_shared<QString>();
    // The pointer and name are copied here so the worker thread reads no widget and no member of
    // the wizard.
    Scanner* scanner = m_services.scanner;
    const QString name = m_scanners->currentText();
    runOff([=] { *image = SetupAssistant::testScan(*scanner, name, problem.get()); },
           [this, image, problem] {
               m_scan->setEnabled(true);
               resultLabel(Tarayici)->setText(
                   image->isNull() ? *problem : QStringLiteral("Tarayıcı çalışıyor."));
               // The image is scaled to fit 320×200 while keeping its aspect ratio. For example, a
               // 2480×3508 page becomes about 141×200, because the height limits it.
               if (!image->isNull())
                   m_preview->setPixmap(QPixmap::fromImage(
                       image->scaled(320, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
           });
}

// Reads the file on the wizard's own thread, without runOff.
void TFKurulumSihirbazi::testFile() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Resim Dosyası"), QString(),
        QStringLiteral("Resimler (*.jpg *.jpeg *.png *.tif *.tiff *.bmp)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    QString problem;
    const QImage image = SetupAssistant::testFile(path, &problem);
    resultLabel(Tarayici)->setText(image.isNull() ? problem
                                                  : QStringLiteral("Resim dosyası okunabiliyor."));
    if (!image.isNull())
        m_preview->setPixmap(QPixmap::fromImage(
            image.scaled(320, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ---- front-office mode

QWizardPage* TFKurulumSihirbazi::buildModePage() {
    QWizardPage* page = newPage(OnBuro, QStringLiteral("Ön Büro Programı"),
                                QStringLiteral("Okunan kimlik bilgilerinin ön büro programına "
                                               "nasıl aktarılacağını seçiniz."));
    auto* layout = new QVBoxLayout(page);
    m_modes = new QButtonGroup(page);
    const QList<FrontOfficeMode> modes = SetupAssistant::modes();
    for (int i = 0; i < modes.size(); ++i) {
        auto* radio = new QRadioButton(SetupAssistant::modeCaption(modes.at(i)), page);
        radio->setObjectName(QStringLiteral("RBMod%1").arg(i));
        // Each button's id is its position in SetupAssistant::modes(), so checkedId() maps back to
        // a mode through modes().value(id).
        m_modes->addButton(radio, i);
        layout->addWidget(radio);
        if (modes.at(i) == m_assistant.choices().mode)
            radio->setChecked(true);
    }
    m_modeHint = wizardLabel(QStringLiteral("LBModAciklama"), page);
    layout->addWidget(m_modeHint);
    m_template = new QPlainTextEdit(m_assistant.choices().keyTemplate, page);
    m_template->setObjectName(QStringLiteral("MemoTusDizini"));
    m_template->setToolTip(QStringLiteral("[ADI] gibi alan adları ve {TAB}, ~ (Enter) gibi "
                                          "tuşlar"));
    layout->addWidget(m_template, 1);
    // Takes the room the template leaves when it is hidden.
    layout->addStretch(0);
    auto showMode = [this] {
        // If no button is checked, checkedId() is -1. qMax turns that into 0, so the first mode is
        // used.
        const FrontOfficeMode mode = SetupAssistant::modes().value(qMax(0, m_modes->checkedId()));
        m_modeHint->setText(SetupAssistant::modeHint(mode));
        // The key template is only used by the KeyTemplate mode, so it is shown only for that
        // mode.
        m_template->setVisible(mode == FrontOfficeMode::KeyTemplate);
    };
    connect(m_modes, &QButtonGroup::idClicked, this, showMode);
    showMode();
    return page;
}

// ---- target window

QWizardPage* TFKurulumSihirbazi::buildTargetPage() {
    QWizardPage* page = newPage(Hedef, QStringLiteral("Hedef Pencere"),
                                QStringLiteral("Ön büro programının kayıt penceresini açınız ve "
                                               "hedef simgesini sürükleyip o pencerenin "
                                               "üzerine bırakınız."));
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    m_target = new QLabel(page);
    m_target->setObjectName(QStringLiteral("ImgTarget"));
    m_target->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    m_target->setToolTip(QStringLiteral("Hedefi ön büro penceresinin üzerine sürükleyiniz"));
    m_target->setCursor(Qt::OpenHandCursor);
    // Mouse events on the target symbol go to eventFilter, which drives the window picking.
    m_target->installEventFilter(this);
    row->addWidget(m_target);
    auto* form = new QFormLayout;
    m_caption = wizardLabel(QStringLiteral("LBFormAdi"), page);
    m_class = wizardLabel(QStringLiteral("LBFormClass"), page);
    form->addRow(QStringLiteral("Pencere başlığı:"), m_caption);
    form->addRow(QStringLiteral("Pencere sınıfı:"), m_class);
    row->addLayout(form, 1);
    layout->addLayout(row);
    QLabel* result = wizardLabel(QStringLiteral("LBHedefSonuc"), page);
    m_results.insert(Hedef, result);
    layout->addWidget(result);
    layout->addStretch(1);
    // Picking updates the assistant's choices, and its changed signal refreshes the shown caption
    // and class.
    connect(&m_assistant, &SetupAssistant::changed, this, &TFKurulumSihirbazi::showTarget);
    showTarget();
    return page;
}

// Shows a row of dots in place of a caption or class that has not been picked yet.
void TFKurulumSihirbazi::showTarget() {
    const SetupChoices& c = m_assistant.choices();
    m_caption->setText(c.targetCaption.isEmpty() ? QStringLiteral("..................")
                                                 : c.targetCaption);
    m_class->setText(c.targetClass.isEmpty() ? QStringLiteral("..................")
                                             : c.targetClass);
}

// Handles only m_target's events. Everything else, and any event not used below, goes to QWizard.
bool TFKurulumSihirbazi::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_target)
        return QWizard::eventFilter(watched, event);
    // The symbol keeps the mouse from press to release, so the release over
    // another program's window is reported here.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The assistant gets this wizard's own window id before picking starts.
            m_assistant.setOwnWindow(WindowId(winId()));
            // The cross cursor stays on from the press until the release restores it, even outside
            // this window.
            QApplication::setOverrideCursor(Qt::CrossCursor);
            m_assistant.pickStart();
            return true;
        }
        break;
    case QEvent::MouseMove:
        // Moves and releases are only used between a left-button press and its release, while the
        // assistant reports it is picking.
        if (m_assistant.picking()) {
            m_assistant.pickMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_assistant.picking()) {
            QApplication::restoreOverrideCursor();
            m_assistant.pickRelease(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            // Clears any earlier "please drag the symbol" message from validateCurrentPage.
            resultLabel(Hedef)->clear();
            return true;
        }
        break;
    default:
        break;
    }
    return QWizard::eventFilter(watched, event);
}

// ---- web form

QWizardPage* TFKurulumSihirbazi::buildWebPage() {
    QWizardPage* page =
        newPage(WebFormu, QStringLiteral("Web Formu"),
                QStringLiteral("Tarayıcının hata ayıklama portunu giriniz; sayfanın "
                               "alanlarını listeleyip her bilgi için birini "
                               "seçiniz."));
    auto* layout = new QVBoxLayout(page);
    const SetupChoices& c = m_assistant.choices();
    auto* form = new QFormLayout;
    m_port = new QSpinBox(page);
    m_port->setObjectName(QStringLiteral("SEPort"));
    // A value of 0 shows as "Yok". listPageFields treats a port that checks out as 0 as having no
    // port.
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(QStringLiteral("Yok"));
    m_port->setValue(c.browserPort);
    form->addRow(QStringLiteral("Hata ayıklama portu"), m_port);
    m_browser = new QLineEdit(c.browserProgram, page);
    m_browser->setObjectName(QStringLiteral("EDTarayici"));
    form->addRow(QStringLiteral("Tarayıcı programı"), m_browser);
    m_address = new QLineEdit(c.pageAddress, page);
    m_address->setObjectName(QStringLiteral("EDAdres"));
    m_address->setPlaceholderText(QStringLiteral("http://onburo.otel.local/konuk"));
    form->addRow(QStringLiteral("Sayfanın adresi"), m_address);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    m_listFields = wizardButton(QStringLiteral("BBAlanlar"),
                                QStringLiteral("Sayfadaki Alanları Listele"), page);
    m_listFields->setEnabled(m_services.pages != nullptr);
    row->addWidget(m_listFields);
    QLabel* result = wizardLabel(QStringLiteral("LBWebSonuc"), page);
    m_results.insert(WebFormu, result);
    row->addWidget(result, 1);
    layout->addLayout(row);
    // Row i of the table belongs to boxes[i]. The first part of each pair is the key used in
    // webFields and in object names, and the second part is the caption shown. showPageFields and
    // takeChoices depend on the same order.
    const auto boxes = SetupAssistant::webBoxes();
    m_fields = new QTableWidget(int(boxes.size()), 2, page);
    m_fields->setObjectName(QStringLiteral("GridWebAlanlari"));
    m_fields->setHorizontalHeaderLabels(
        {QStringLiteral("Bilgi"), QStringLiteral("Sayfadaki Alan")});
    m_fields->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_fields->horizontalHeader()->setStretchLastSection(true);
    m_fields->verticalHeader()->hide();
    for (int i = 0; i < boxes.size(); ++i) {
        auto* item = new QTableWidgetItem(boxes.at(i).second);
        // Only ItemIsEnabled is set, so the caption cannot be selected or edited.
        item->setFlags(Qt::ItemIsEnabled);
        m_fields->setItem(i, 0, item);
        auto* choice = new QComboBox(m_fields);
        choice->setObjectName(QStringLiteral("CBWeb_") + boxes.at(i).first);
        // The box can be edited, so a field name can be typed when the page's fields cannot be
        // listed.
        choice->setEditable(true);
        choice->setEditText(c.webFields.value(boxes.at(i).first));
        m_fields->setCellWidget(i, 1, choice);
    }
    layout->addWidget(m_fields, 1);
    connect(m_listFields, &QPushButton::clicked, this, &TFKurulumSihirbazi::listPageFields);
    connect(&m_assistant, &SetupAssistant::changed, this, &TFKurulumSihirbazi::showPageFields);
    return page;
}

void TFKurulumSihirbazi::listPageFields() {
    if (!m_services.pages)
        return;
    // Copies the current port, program, address and field choices into the model first, so the
    // page is read with what is on screen rather than with saved values.
    takeChoices(WebFormu);
    m_listFields->setEnabled(false);
    resultLabel(WebFormu)->setText(QStringLiteral("Sayfa okunuyor..."));
    PageScripting* pages = m_services.pages;
    const SetupChoices& c = m_assistant.choices();
    // The page is found by its address together with the picked window caption. Everything the
    // worker needs is copied into locals first.
    const PageScripting::Page page{c.pageAddress, c.targetCaption};
    const int configured = c.browserPort;
    auto fields = std::make_shared<QStringList>();
    auto problem = std::make_shared<QString>();
    runOff(
        [=] {
            // checkedPort may leave a problem message when it returns 0. If it leaves none, a
            // default "no port entered" message is used instead.
            const quint16 port = BrowserSession::checkedPort(quint16(configured), problem.get());
            if (port == 0) {
                if (problem->isEmpty())
                    *problem = QStringLiteral("Hata ayıklama portu girilmemiş.");
                return;
            }
            QString value;
            *problem = pages->runScript(port, page, SetupAssistant::fieldListScript(), &value);
            if (problem->isEmpty())
                *fields = SetupAssistant::parseFieldList(value);
        },
        [this, fields, problem] {
            m_listFields->setEnabled(true);
            if (!problem->isEmpty()) {
                resultLabel(WebFormu)->setText(*problem);
                return;
            }
            resultLabel(WebFormu)->setText(
                fields->isEmpty() ? QStringLiteral("Sayfada doldurulacak alan bulunamadı.")
                                  : QStringLiteral("Sayfada %1 alan bulundu.").arg(fields->size()));
            // An empty list is passed on as well, so fields from an earlier listing do not remain.
            m_assistant.setPageFields(*fields);
        });
}

// Refills each box with the page's fields while keeping what the user already chose or typed. The
// cell widgets are the QComboBoxes created in buildWebPage.
void TFKurulumSihirbazi::showPageFields() {
    const auto boxes = SetupAssistant::webBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        auto* choice = qobject_cast<QComboBox*>(m_fields->cellWidget(i, 1));
        const QString chosen = choice->currentText();
        // Blocks the box's signals while it is cleared and refilled, so the refill does not report
        // the box as changing.
        const QSignalBlocker quiet(choice);
        choice->clear();
        // The empty first entry lets a box be left unmapped. takeChoices skips empty boxes.
        choice->addItem(QString());
        choice->addItems(m_assistant.pageFields());
        // Puts back the earlier text even if that field is not in the new list.
        choice->setEditText(chosen);
    }
}

// ---- hotel database

QWizardPage* TFKurulumSihirbazi::buildHotelPage() {
    QWizardPage* page =
        newPage(OtelVeritabani, QStringLiteral("Otel Veritabanı"),
                QStringLiteral("Misafir kartları otel veritabanına yazılacaksa bağlantıyı "
                               "giriniz ve sınayınız. Gerekmiyorsa boş bırakıp ilerleyiniz."));
    auto* layout = new QVBoxLayout(page);
    m_hotelSummary = wizardLabel(QStringLiteral("LBOtelBaglanti"), page);
    layout->addWidget(m_hotelSummary);
    auto* row = new QHBoxLayout;
    auto* edit = wizardButton(QStringLiteral("BBOtelBaglanti"),
                              QStringLiteral("Bağlantı Bilgileri..."), page);
    m_hotelTest =
        wizardButton(QStringLiteral("BBOtelSina"), QStringLiteral("Bağlantıyı Sına"), page);
    row->addWidget(edit);
    row->addWidget(m_hotelTest);
    row->addStretch(1);
    layout->addLayout(row);
    QLabel* result = wizardLabel(QStringLiteral("LBOtelSonuc"), page);
    m_results.insert(OtelVeritabani, result);
    layout->addWidget(result);
    layout->addStretch(1);
    // The test button is only enabled when a server is set. This runs again after every edit, so
    // the summary and the button follow the dialog.
    auto summarise = [this] {
        const HotelConnectionForm& hotel = m_assistant.choices().hotel;
        m_hotelSummary->setText(
            hotel.server.isEmpty() ? QStringLiteral("Otel veritabanı bağlantısı tanımlı değil.")
                                   : QStringLiteral("Sunucu: %1    Veritabanı: %2    Kullanıcı: %3")
                                         .arg(hotel.server, hotel.database, hotel.user));
        m_hotelTest->setEnabled(!hotel.server.isEmpty());
    };
    summarise();
    connect(edit, &QPushButton::clicked, this, [this, summarise] {
        editHotelConnection();
        summarise();
    });
    connect(m_hotelTest, &QPushButton::clicked, this, &TFKurulumSihirbazi::examineHotel);
    return page;
}

// Works on a copy of the form, and the choices change only if the dialog is accepted. Cancelling
// leaves the earlier connection as it was.
void TFKurulumSihirbazi::editHotelConnection() {
    HotelConnectionDialog dialog(m_assistant.choices().hotel, this);
    if (dialog.exec() == QDialog::Accepted)
        m_assistant.choices().hotel = dialog.form();
}

// The connection string is built on the wizard's thread. The worker only gets that string and a
// const pointer to the assistant.
void TFKurulumSihirbazi::examineHotel() {
    m_hotelTest->setEnabled(false);
    resultLabel(OtelVeritabani)->setText(QStringLiteral("Bağlanılıyor…"));
    const QString connection = m_assistant.choices().hotel.connectionString();
    auto found = std::make_shared<SetupAssistant::HotelFindings>();
    const SetupAssistant* assistant = &m_assistant;
    runOff([=] { *found = assistant->examineHotel(connection); },
           [this, found] {
               m_hotelTest->setEnabled(true);
               QString text = found->result;
               if (found->connected) {
                   // When connected, the text lists the tables found (or "yok" if none), then one
                   // line per problem. The "everything needed is there" line is added only when
                   // there are no problems.
                   text += u'\n' + QStringLiteral("Bulunan tablolar: ") +
                           (found->tables.isEmpty() ? QStringLiteral("yok")
                                                    : found->tables.join(QStringLiteral(", ")));
                   for (const QString& problem : std::as_const(found->problems))
                       text += u'\n' + problem;
                   if (found->problems.isEmpty())
                       text += u'\n' + QStringLiteral("Misafir listesi, profil aktarımı ve "
                                                      "CheckIn için gereken her şey var.");
               }
               resultLabel(OtelVeritabani)->setText(text);
           });
}

// ---- privacy

QWizardPage* TFKurulumSihirbazi::buildPrivacyPage() {
    QWizardPage* page = newPage(Gizlilik, QStringLiteral("Gizlilik"),
                                QStringLiteral("Konukların hangi bilgilerinin ve resimlerinin ne "
                                               "kadar süre saklanacağını seçiniz."));
    auto* layout = new QVBoxLayout(page);
    const SetupChoices& c = m_assistant.choices();
    auto* form = new QFormLayout;
    m_noArchive = new QLineEdit(c.noArchiveTypes, page);
    m_noArchive->setObjectName(QStringLiteral("EDArsivlenmeyecek"));
    form->addRow(QStringLiteral("Resmi arşivlenmeyecek belgeler"), m_noArchive);
    // Each retention box allows 0 to 3650 days, and 0 shows as "Süresiz".
    auto days = [page](const QString& name, int value) {
        auto* spin = new QSpinBox(page);
        spin->setObjectName(name);
        spin->setRange(0, 3650);
        spin->setSpecialValueText(QStringLiteral("Süresiz"));
        spin->setSuffix(QStringLiteral(" gün"));
        spin->setValue(value);
        return spin;
    };
    m_imageDays = days(QStringLiteral("SEResimSuresi"), c.imageRetentionDays);
    form->addRow(QStringLiteral("Resimlerin saklanma süresi"), m_imageDays);
    m_recordDays = days(QStringLiteral("SEKayitSuresi"), c.recordRetentionDays);
    form->addRow(QStringLiteral("Kayıtların saklanma süresi"), m_recordDays);
    layout->addLayout(form);
    m_special =
        new QCheckBox(QStringLiteral("Kan grubu ve din gibi özel nitelikli verileri kaydet"), page);
    m_special->setObjectName(QStringLiteral("CBOzelNitelikli"));
    m_special->setChecked(c.keepSpecialCategory);
    layout->addWidget(m_special);
    QLabel* note = wizardLabel(QStringLiteral("LBGizlilikNotu"), page);
    note->setText(QStringLiteral("Süreler çıkış tarihinden itibaren sayılır. Kişisel verilerin "
                                 "korunması mevzuatı, verilerin yalnız gerektiği kadar "
                                 "saklanmasını ister."));
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

// ---- test transfer

QWizardPage* TFKurulumSihirbazi::buildTestPage() {
    QWizardPage* page =
        newPage(Deneme, QStringLiteral("Deneme Aktarımı"),
                QStringLiteral("Ayarlar kaydedildi. Ön büro programında boş bir konuk kaydı "
                               "açıp örnek bir kaydı aktararak deneyiniz."));
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    m_test = wizardButton(QStringLiteral("BBDeneme"), QStringLiteral("Örnek Kaydı Aktar"), page);
    // Without a sampleTransfer function the test cannot run, and runTestTransfer checks for it
    // again.
    m_test->setEnabled(bool(m_services.sampleTransfer));
    row->addWidget(m_test);
    row->addStretch(1);
    layout->addLayout(row);
    QStringList guest;
    // Only the text of each sample pair is shown, joined with ", ".
    for (const auto& [box, text] : SampleTransfer::sampleGuest())
        guest << text;
    QLabel* sample = wizardLabel(QStringLiteral("LBOrnekKayit"), page);
    sample->setText(QStringLiteral("Örnek kayıt: ") + guest.join(QStringLiteral(", ")));
    layout->addWidget(sample);
    QLabel* result = wizardLabel(QStringLiteral("LBDenemeSonuc"), page);
    m_results.insert(Deneme, result);
    layout->addWidget(result);
    layout->addStretch(1);
    connect(m_test, &QPushButton::clicked, this, &TFKurulumSihirbazi::runTestTransfer);
    return page;
}

void TFKurulumSihirbazi::runTestTransfer() {
    if (!m_services.sampleTransfer)
        return;
    m_test->setEnabled(false);
    resultLabel(Deneme)->setText(QStringLiteral("Aktarılıyor..."));
    auto outcome = std::make_shared<SampleTransfer::Outcome>();
    // The function is copied so the worker thread does not read m_services.
    auto send = m_services.sampleTransfer;
    runOff([outcome, send] { *outcome = send(); },
           [this, outcome] {
               m_test->setEnabled(true);
               resultLabel(Deneme)->setText((outcome->sent
                                                 ? QStringLiteral("Deneme aktarımı başarılı: ")
                                                 : QStringLiteral("Deneme aktarımı yapılamadı: ")) +
                                            outcome->text);
           });
}

// ---- moving on

void TFKurulumSihirbazi::takeChoices(int page) {
    // Writes only the in-memory choices; saving is done by the assistant's save calls in
    // validateCurrentPage.
    SetupChoices& c = m_assistant.choices();
    switch (page) {
    case Tarayici:
        c.scanner = m_scanners->currentText();
        c.resolution = m_resolution->value();
        break;
    case OnBuro:
        c.mode = SetupAssistant::modes().value(qMax(0, m_modes->checkedId()));
        c.keyTemplate = m_template->toPlainText().trimmed();
        break;
    case WebFormu: {
        c.browserPort = m_port->value();
        c.browserProgram = m_browser->text().trimmed();
        c.pageAddress = m_address->text().trimmed();
        const auto boxes = SetupAssistant::webBoxes();
        // Cleared first, and only non-empty boxes are added back, so emptying a box removes its
        // earlier mapping.
        c.webFields.clear();
        for (int i = 0; i < boxes.size(); ++i) {
            const QString field =
                qobject_cast<QComboBox*>(m_fields->cellWidget(i, 1))->currentText().trimmed();
            if (!field.isEmpty())
                c.webFields.insert(boxes.at(i).first, field);
        }
        break;
    }
    case Gizlilik:
        c.noArchiveTypes = m_noArchive->text().trimmed();
        c.keepSpecialCategory = m_special->isChecked();
        c.imageRetentionDays = m_imageDays->value();
        c.recordRetentionDays = m_recordDays->value();
        break;
    // Hedef and OtelVeritabani have nothing to copy: the target is set by picking, and the hotel
    // connection by its dialog. Deneme has no setting.
    default:
        break;
    }
}

// Accepting and rejecting the dialog (Finish, Cancel, Escape) all end here, so none of them closes
// the wizard while a job started by runOff is still pending.
void TFKurulumSihirbazi::done(int result) {
    if (m_pending > 0)
        return;
    QWizard::done(result);
}

// Example path: Tarayici → OnBuro → (HotelDatabase mode: OtelVeritabani, otherwise Hedef). From
// Hedef it goes to WebFormu in WebForm mode, otherwise to OtelVeritabani. The other pages follow
// the enum order up to Deneme.
int TFKurulumSihirbazi::nextId() const {
    switch (currentId()) {
    case OnBuro:
        // Reads the checked button rather than the saved mode, so the next page follows what is
        // selected on screen.
        return SetupAssistant::modes().value(qMax(0, m_modes->checkedId())) ==
                       FrontOfficeMode::HotelDatabase
                   ? OtelVeritabani
                   : Hedef;
    case Hedef:
        // Reads the model, because OnBuro's mode was copied there when that page was left.
        return m_assistant.choices().mode == FrontOfficeMode::WebForm ? WebFormu : OtelVeritabani;
    default:
        return QWizard::nextId();
    }
}

bool TFKurulumSihirbazi::validateCurrentPage() {
    const int page = currentId();
    // Copies the widgets into the model before saving, so each save call below writes what the
    // page shows.
    takeChoices(page);
    switch (page) {
    case Tarayici:
        m_assistant.saveScanner();
        break;
    case OnBuro:
        m_assistant.saveMode();
        // The target is saved here only when the assistant needs no window. Otherwise it is saved
        // when Hedef is left, after a window has been picked.
        if (!m_assistant.needsWindow())
            m_assistant.saveTarget();
        break;
    case Hedef:
        // Leaving the target page is refused until a window class has been picked, and the reason
        // is shown in its result label.
        if (m_assistant.choices().targetClass.isEmpty()) {
            resultLabel(Hedef)->setText(
                QStringLiteral("Lütfen hedef simgesini ön büro penceresine sürükleyiniz."));
            return false;
        }
        m_assistant.saveTarget();
        break;
    case WebFormu:
        m_assistant.saveWeb();
        break;
    case OtelVeritabani:
        m_assistant.saveHotel();
        break;
    case Gizlilik:
        m_assistant.savePrivacy();
        break;
    default:
        break;
    }
    // Deneme saves nothing here. Every page still goes through QWizard's own validation.
    return QWizard::validateCurrentPage();
}

} // namespace zenotra
