/*
 * Lets the clerk choose document types and an optional date limit, then purge their archived
 * images through ImagePurgeForm. The form does the counting and purging and reports back through
 * its counted, progress, purged and failed signals. The dialog writes the clerk's choices into the
 * form and redraws from the form's state in showTypes and showState. Opening the dialog starts a
 * count. After a purge, the written record can be opened through the UrlOpener.
 */
#include "window/ImagePurgeDialog.h"

#include "privacy/ImagePurgeForm.h"
#include "support/UrlOpener.h"
#include "workspace/Interaction.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zenotra {

ImagePurgeDialog::ImagePurgeDialog(ImagePurgeForm& form, Interaction& interaction,
                                   UrlOpener& opener, QWidget* parent)
    : QDialog(parent), m_form(form), m_interaction(interaction), m_opener(opener) {
    setObjectName(QStringLiteral("ImagePurgeDialog"));
    setWindowTitle(QStringLiteral("Resim İmhası"));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(
        QStringLiteral("Seçilen belge türlerinin arşivdeki resimleri silinir ve kayıtlardaki "
                       "resim yolları boşaltılır; misafir kayıtları kalır. Hiçbir kayda ait "
                       "olmayan arşiv resimleri de silinir. Yapılan imha için bir İmha "
                       "Tutanağı (PDF ve metin) yazılır."),
        this);
    intro->setObjectName(QStringLiteral("lbAciklama"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* typesBox = new QGroupBox(QStringLiteral("Belge türleri"), this);
    auto* typesLayout = new QVBoxLayout(typesBox);
    m_types = new QListWidget(typesBox);
    m_types->setObjectName(QStringLiteral("lwBelgeTurleri"));
    m_types->setMinimumHeight(120);
    typesLayout->addWidget(m_types);
    layout->addWidget(typesBox);

    auto* beforeRow = new QHBoxLayout;
    m_beforeOn = new QCheckBox(QStringLiteral("Yalnız çıkış tarihi şu günden önce olanlar:"), this);
    m_beforeOn->setObjectName(QStringLiteral("cbTarihOncesi"));
    m_before = new QDateEdit(QDate::currentDate(), this);
    m_before->setObjectName(QStringLiteral("deTarih"));
    m_before->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_before->setCalendarPopup(true);
    m_before->setEnabled(false);
    beforeRow->addWidget(m_beforeOn);
    beforeRow->addWidget(m_before);
    beforeRow->addStretch();
    layout->addLayout(beforeRow);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lbOzet"));
    m_summary->setWordWrap(true);
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);
    layout->addWidget(m_summary);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbIlerleme"));
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);

    auto* recordRow = new QHBoxLayout;
    m_record = new QLabel(this);
    m_record->setObjectName(QStringLiteral("lbTutanak"));
    m_record->setWordWrap(true);
    m_record->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_openRecord = new QPushButton(QStringLiteral("Tutanağı Aç"), this);
    m_openRecord->setObjectName(QStringLiteral("btnTutanakAc"));
    m_openRecord->setVisible(false);
    recordRow->addWidget(m_record, 1);
    recordRow->addWidget(m_openRecord);
    layout->addLayout(recordRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_purge = new QPushButton(QStringLiteral("İmha Et"), this);
    m_purge->setObjectName(QStringLiteral("btnImhaEt"));
    m_close = new QPushButton(QStringLiteral("Kapat"), this);
    m_close->setObjectName(QStringLiteral("btnKapat"));
    m_close->setDefault(true);
    buttons->addWidget(m_purge);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // m_filling is set while showTypes rebuilds the list, so the check states set there are not
    // taken as choices. The row index is the type's index in m_form.types(), because showTypes
    // adds the types in that order.
    connect(m_types, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_filling)
            return;
        m_form.setChosen(m_types->row(item), item->checkState() == Qt::Checked);
        showState();
    });
    // An unchecked box sends a null QDate to the form. The date edit is enabled only while the box
    // is checked.
    auto beforeChanged = [this] {
        m_before->setEnabled(m_beforeOn->isChecked());
        m_form.setBefore(m_beforeOn->isChecked() ? m_before->date() : QDate());
        showState();
    };
    connect(m_beforeOn, &QCheckBox::toggled, this, beforeChanged);
    connect(m_before, &QDateEdit::dateChanged, this, beforeChanged);
    connect(m_purge, &QPushButton::clicked, this, &ImagePurgeDialog::confirmAndPurge);
    connect(m_close, &QPushButton::clicked, this, &ImagePurgeDialog::reject);
    // Opens the PDF when one was written, and the text record otherwise. A failed open is reported
    // with the path in native separators.
    connect(m_openRecord, &QPushButton::clicked, this, [this] {
        const QString file =
            m_form.recordPdf().isEmpty() ? m_form.recordFile() : m_form.recordPdf();
        if (!m_opener.open(QUrl::fromLocalFile(file)))
            m_interaction.showError(QStringLiteral("Tutanak açılamadı: ") +
                                    QDir::toNativeSeparators(file));
    });
    connect(&m_form, &ImagePurgeForm::counted, this, [this] {
        showTypes();
        showState();
    });
    connect(&m_form, &ImagePurgeForm::progress, this, [this](qint64 done, qint64 total) {
        // The range is capped at 1,000,000,000 so it fits an int, and done is capped at total so
        // the bar never shows more than full.
        m_progress->setRange(0, int(qMin<qint64>(total, 1'000'000'000)));
        m_progress->setValue(int(qMin(done, total)));
    });
    connect(&m_form, &ImagePurgeForm::purged, this, &ImagePurgeDialog::showRecord);
    // The failure is shown, then a new count starts and the controls are redrawn.
    connect(&m_form, &ImagePurgeForm::failed, this, [this](const QString& message) {
        m_interaction.showError(message);
        m_form.recount();
        showState();
    });

    // Lists the types before any count, so the dialog has rows at once. The counted signal later
    // rebuilds them with their tallies.
    showTypes();
    m_form.recount();
    showState();
    resize(560, 460);
}

// Rebuilds every row from the form. Before the count a row shows only the type name; after it, a
// row reads, for example, Pasaport  (12 kayıt, 30 resim). An empty type name is shown as (türü
// yok).
void ImagePurgeDialog::showTypes() {
    m_filling = true;
    m_types->clear();
    for (const ImagePurgeForm::Type& type : m_form.types()) {
        const QString name = type.name.isEmpty() ? QStringLiteral("(türü yok)") : type.name;
        auto* item =
            new QListWidgetItem(m_form.isCounted() ? QStringLiteral("%1  (%2 kayıt, %3 resim)")
                                                         .arg(name)
                                                         .arg(type.tally.records)
                                                         .arg(type.tally.images)
                                                   : name,
                                m_types);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(type.chosen ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

// Idle gives a 0..1 range on a hidden bar, and Counting gives 0..0, a busy bar. During Purging the
// range is left to the progress handler. Once Done, the type list and date controls stay disabled,
// so no further choices are taken in this dialog.
void ImagePurgeDialog::showState() {
    const ImagePurgeForm::State state = m_form.state();
    const bool working =
        state == ImagePurgeForm::State::Counting || state == ImagePurgeForm::State::Purging;
    const bool done = state == ImagePurgeForm::State::Done;
    if (state == ImagePurgeForm::State::Counting)
        m_progress->setRange(0, 0); // busy while the count has no end to show
    else if (state == ImagePurgeForm::State::Idle)
        m_progress->setRange(0, 1);
    m_progress->setVisible(working || done);
    m_summary->setText(state == ImagePurgeForm::State::Purging
                           ? QStringLiteral("Resimler imha ediliyor…")
                           : m_form.summary());
    const bool editable = state != ImagePurgeForm::State::Purging && !done;
    m_types->setEnabled(editable);
    m_beforeOn->setEnabled(editable);
    m_before->setEnabled(editable && m_beforeOn->isChecked());
    m_purge->setEnabled(m_form.canPurge());
    // Closing is refused only during Purging, matching reject below.
    m_close->setEnabled(state != ImagePurgeForm::State::Purging);
}

// Nothing happens unless the form allows a purge. The question repeats the summary and the rule
// the form will apply, and answering no leaves everything unchanged.
void ImagePurgeDialog::confirmAndPurge() {
    if (!m_form.canPurge())
        return;
    const QString question = m_form.summary() + QStringLiteral("\n\nUygulanacak kural: ") +
                             m_form.rule() +
                             QStringLiteral("\n\nSilinen resimler geri getirilemez. İmha "
                                            "edilsin mi?");
    if (!m_interaction.ShowQuestion(question))
        return;
    // showState runs at once, so the controls lock as soon as the form reports Purging.
    m_form.purge();
    showState();
}

// The deleted count adds the chosen types' images, the orphans and the leftovers; for example, 30,
// 4 and 1 show 35. An empty recordFile means no record was written, so the open button stays
// hidden.
void ImagePurgeDialog::showRecord() {
    showState();
    const ImagePurge::Outcome& outcome = m_form.outcome();
    m_summary->setText(QStringLiteral("İmha tamamlandı: %1 resim silindi.")
                           .arg(outcome.images + outcome.orphans + outcome.leftovers));
    if (m_form.recordFile().isEmpty()) {
        m_record->setText(QStringLiteral("Silinecek resim kalmamıştı; tutanak yazılmadı."));
        return;
    }
    const QString pdf = m_form.recordPdf();
    // When a PDF exists, its path is shown first and the text file's path on a second line;
    // otherwise only the text file's path is shown.
    m_record->setText(QStringLiteral("İmha Tutanağı: ") +
                      QDir::toNativeSeparators(pdf.isEmpty() ? m_form.recordFile() : pdf) +
                      (pdf.isEmpty() ? QString()
                                     : QStringLiteral("\n(metni: ") +
                                           QDir::toNativeSeparators(m_form.recordFile()) + u')'));
    m_openRecord->setVisible(true);
    m_openRecord->setFocus();
}

// Escape and the window's close button also come through reject, so both are ignored during
// Purging.
void ImagePurgeDialog::reject() {
    // The destruction runs to its end: a record half written helps no one.
    if (m_form.state() == ImagePurgeForm::State::Purging)
        return;
    QDialog::reject();
}

} // namespace zenotra
