/*
 * Builds the settings dialog: a scanner chooser with refresh, save and quit buttons, a busy row
 * that shows while scanners are being listed, and one plain-text tab per settings page. The
 * SettingsEditor is loaded once in the constructor and holds both the pages' text and the scanner
 * choice. Each index change in the combo box goes straight to that editor. A listing is started
 * through ScannerListing, and its listed signal feeds showScanners; setListing disables the
 * controls from the start of a listing until that signal arrives. save copies every tab and the
 * current scanner into the editor, and the dialog is accepted only if the editor's save throws no
 * EException.
 */
#include "window/TFImageAyar.h"

#include "acquire/ScannerListing.h"
#include "settings/SettingsEditor.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zenotra {

TFImageAyar::TFImageAyar(SettingsEditor& editor, ScannerListing& listing, Interaction& interaction,
                         QWidget* parent)
    : QDialog(parent), m_editor(editor), m_listing(listing), m_interaction(interaction) {
    setObjectName(QStringLiteral("TFImageAyar"));
    setWindowTitle(QStringLiteral("Ayarlar"));
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox(QStringLiteral("Tarayıcı Seç"), this);
    group->setObjectName(QStringLiteral("GBTarayici"));
    auto* groupLayout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    groupLayout->addLayout(row);
    auto* label = new QLabel(QStringLiteral("Açılışta Otomatik Seçilecek Tarayıcı "), group);
    label->setObjectName(QStringLiteral("Label1"));
    row->addWidget(label);
    m_scanners = new QComboBox(group);
    m_scanners->setObjectName(QStringLiteral("CBTarayici"));
    // A long scanner name does not widen the dialog past a small screen.
    m_scanners->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Together with the policy above, the box asks for room for 24 characters, whatever the
    // longest scanner name is.
    m_scanners->setMinimumContentsLength(24);
    label->setBuddy(m_scanners);
    row->addWidget(m_scanners, 1);
    // The buttons on a line of their own, where a narrow screen never cuts them off.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_refresh = new QPushButton(QStringLiteral("Tarayıcı Listesini Yenile"), group);
    m_refresh->setObjectName(QStringLiteral("BBYenile"));
    buttons->addWidget(m_refresh);
    m_save = new QPushButton(QStringLiteral("Ayarları ve Tarayıcıyı Kaydet"), group);
    m_save->setObjectName(QStringLiteral("BBKaydet"));
    buttons->addWidget(m_save);
    auto* quit = new QPushButton(QStringLiteral("Kaydetmeden Çık"), group);
    quit->setObjectName(QStringLiteral("BBCik"));
    buttons->addWidget(quit);
    groupLayout->addLayout(buttons);
    layout->addWidget(group);

    auto* busyRow = new QHBoxLayout;
    m_listingLabel = new QLabel(SettingsEditor::listingText(), this);
    m_listingLabel->setObjectName(QStringLiteral("LBAraniyor"));
    busyRow->addWidget(m_listingLabel);
    m_listingBar = new QProgressBar(this);
    m_listingBar->setObjectName(QStringLiteral("PBAraniyor"));
    m_listingBar->setRange(0, 0); // a device search has no measurable progress
    m_listingBar->setTextVisible(false);
    m_listingBar->setMaximumSize(150, 14);
    busyRow->addWidget(m_listingBar);
    busyRow->addStretch(1);
    layout->addLayout(busyRow);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The load must come before the loop, because each tab takes its text from the editor; loading
    // later would leave the tabs with the editor's earlier content.
    m_editor.load();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // m_texts keeps the editors in page order, so entry i in save is written back to page i of the
    // settings editor.
    for (int i = 0; i < SettingsEditor::PageCount; ++i) {
        auto* text = new QPlainTextEdit(m_pages);
        // The object names count from one: Memo1, Memo2, and so on.
        text->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFont(fixed);
        text->setPlainText(m_editor.text(i));
        m_texts << text;
        m_pages->addTab(text, SettingsEditor::pageCaption(i));
    }
    m_pages->setCurrentIndex(0);
    // The page tabs scroll when the dialog is narrower than all six.
    m_pages->setUsesScrollButtons(true);
    layout->addWidget(m_pages, 1);

    // A click passes true, so the listing counts it as the clerk's own request; the opening at the
    // end of the constructor passes false.
    connect(m_refresh, &QPushButton::clicked, this, [this] { refreshScanners(true); });
    connect(m_save, &QPushButton::clicked, this, &TFImageAyar::save);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // showScanners blocks this signal while it refills the list, so that refill does not push an
    // index into the editor.
    connect(m_scanners, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_editor.selectScanner(index); });
    connect(&m_listing, &ScannerListing::listed, this, &TFImageAyar::showScanners);

    // All six page tabs side by side where the screen allows; a smaller screen
    // gets the dialog at its own size (ScreenFit).
    resize(1080, 640);
    // The controls start in a known idle state, then the opening listing turns the busy state on.
    setListing(false);
    refreshScanners(false);
}

void TFImageAyar::refreshScanners(bool byClerk) {
    m_scanners->clear();
    setListing(true);
    // The busy state is dropped here only when start refused and no listing is running, because
    // then no listed signal will come; if a listing is already running, its listed signal ends the
    // busy state.
    if (!m_listing.start(byClerk) && !m_listing.isRunning())
        setListing(false);
}

void TFImageAyar::setListing(bool running) {
    m_listingLabel->setVisible(running);
    m_listingBar->setVisible(running);
    m_refresh->setEnabled(!running);
    m_scanners->setEnabled(!running);
    // Saving now would store no scanner: wait for the list.
    m_save->setEnabled(!running);
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TFImageAyar::showScanners(const QStringList& names) {
    setListing(false);
    // The blocker lasts until the function returns, so clearing, filling and setting the index
    // never reach selectScanner; the index shown is the one the editor already holds.
    const QSignalBlocker quiet(m_scanners);
    m_scanners->clear();
    // If setScanners throws, the combo box stays empty and the saved choice is left to the editor.
    try {
        m_editor.setScanners(names);
    } catch (const EException& e) {
        // The error is shown only when tellsNoScanner is true; otherwise an empty list is left
        // without a message.
        if (m_listing.tellsNoScanner())
            m_interaction.showError(e.message());
        return;
    }
    m_scanners->addItems(m_editor.scanners());
    m_scanners->setCurrentIndex(m_editor.selectedScanner());
}

void TFImageAyar::save() {
    // Every tab is written back, including ones the clerk never opened, so the editor saves the
    // full set of pages.
    for (int i = 0; i < m_texts.size(); ++i)
        m_editor.setText(i, m_texts.at(i)->toPlainText());
    // The scanner is taken from the combo box as it stands at the click.
    m_editor.selectScanner(m_scanners->currentIndex());
    try {
        m_editor.save();
    } catch (const EException& e) {
        m_interaction.showError(e.message());
        return;
    }
    accept();
}

} // namespace zenotra
