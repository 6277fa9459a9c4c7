/*
 * Modal picker for a document type: an optional page image above a combo box of names, with Vazgeç
 * and Devam buttons. With a null page the image view is hidden and left empty. With typed set to
 * true, the combo box also accepts free text but never adds it to the list. The caller reads the
 * answer through chosen after exec.
 */
#include "window/TFKimlikSec.h"

#include "window/ImageView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zenotra {

TFKimlikSec::TFKimlikSec(const QStringList& items, const QImage& page, QWidget* parent, bool typed)
    : QDialog(parent), m_image(new ImageView(this)), m_list(new QComboBox(this)) {
    setObjectName(QStringLiteral("TFKimlikSec"));
    setWindowTitle(QStringLiteral("Kimlik Seçimi"));
    auto* layout = new QVBoxLayout(this);
    m_image->setObjectName(QStringLiteral("IMAGE_TEMP"));
    m_image->setMinimumSize(420, 280);
    m_image->setVisible(!page.isNull());
    layout->addWidget(m_image, 1);
    auto* label = new QLabel(QStringLiteral("Lütfen okunacak kimliği seçiniz veya yazınız"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    m_list->setObjectName(QStringLiteral("cbKimlik"));
    m_list->addItems(items);
    m_list->setEditable(typed);
    // Starting with no entry selected makes an untouched, non-editable list give an empty answer.
    m_list->setCurrentIndex(-1);
    if (typed)
        m_list->setInsertPolicy(QComboBox::NoInsert);
    label->setBuddy(m_list);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setObjectName(QStringLiteral("SBVazgec"));
    auto* ok = new QPushButton(QStringLiteral("Devam"), this);
    ok->setObjectName(QStringLiteral("SBOk"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_list->setFocus();
    if (!page.isNull()) {
        m_image->setImage(page);
        // Fitted once the dialog has its size.
        QTimer::singleShot(0, m_image, &ImageView::fitToView);
    }
}

QString TFKimlikSec::chosen() const {
    if (m_list->isEditable())
        return m_list->currentText();
    // In a non-editable list, index -1 means nothing was picked and a null string is returned. An
    // editable list returns whatever text is in its field, even an empty one.
    return m_list->currentIndex() < 0 ? QString() : m_list->currentText();
}

} // namespace zenotra
