/*
 * Builds the support dialog from a SupportContacts value: a bold, centred supplier name, a grid of
 * regional offices with their phone numbers plus the call centre line, and a box with the web and
 * e-mail links. Qt does not open link clicks itself. Each label's linkActivated goes to the
 * UrlOpener, which is captured by reference and so must outlive the dialog.
 */
#include "window/TFDestek.h"

#include "support/UrlOpener.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zenotra {

namespace {

QLabel* linkLabel(const QString& text, const QUrl& url, const QString& name, QWidget* parent) {
    // Both the encoded URL and the visible text are HTML-escaped, so a quote or angle bracket in
    // either cannot break the anchor markup.
    auto* label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(QString::fromUtf8(url.toEncoded()).toHtmlEscaped(), text.toHtmlEscaped()),
        parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening off, a click only emits linkActivated, which the dialog routes to its
    // opener.
    label->setOpenExternalLinks(false);
    return label;
}

} // namespace

TFDestek::TFDestek(const SupportContacts& contacts, UrlOpener& opener, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFDestek"));
    setWindowTitle(QStringLiteral("Tanitim ve Destek"));
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(contacts.supplier, this);
    heading->setObjectName(QStringLiteral("LBFirma"));
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* offices = new QGroupBox(QStringLiteral("Bölge Ofisleri"), this);
    offices->setObjectName(QStringLiteral("GBOfisler"));
    auto* grid = new QGridLayout(offices);
    int row = 0;
    // One grid row per office, in the order given; the call centre takes the row after the last
    // office, row 0 when there are none.
    for (const SupportContacts::Office& office : contacts.offices) {
        grid->addWidget(new QLabel(office.place, offices), row, 0);
        auto* phone = new QLabel(office.telephone, offices);
        // Phone numbers are selectable so they can be copied.
        phone->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(phone, row++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Çağrı Merkezi"), offices), row, 0);
    auto* callCentre = new QLabel(contacts.callCentre, offices);
    callCentre->setObjectName(QStringLiteral("LBCagriMerkezi"));
    callCentre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(callCentre, row, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(offices);

    auto* web = new QGroupBox(QStringLiteral("Web"), this);
    web->setObjectName(QStringLiteral("GBWeb"));
    auto* webLayout = new QVBoxLayout(web);
    QLabel* site =
        linkLabel(contacts.web.toDisplayString(), contacts.web, QStringLiteral("LBWebAdresi"), web);
    QLabel* mail = linkLabel(contacts.email, SupportLinks::mailTo(contacts.email),
                             QStringLiteral("LBEmail"), web);
    for (QLabel* link : {site, mail}) {
        connect(link, &QLabel::linkActivated, this,
                [&opener](const QString& url) { opener.open(QUrl(url, QUrl::StrictMode)); });
        webLayout->addWidget(link);
    }
    layout->addWidget(web);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Kapat"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

} // namespace zenotra
