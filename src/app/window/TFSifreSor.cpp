/*
 * Builds the modal password prompt: a bold heading tied as buddy to a masked line edit, over a
 * right-aligned pair of buttons that accept or reject the dialog. Callers run exec() and then read
 * the entry with typed().
 */
#include "window/TFSifreSor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zenotra {

// m_password is created in the initializer list so that it already exists when the heading is
// given it as buddy further down.
TFSifreSor::TFSifreSor(QWidget* parent) : QDialog(parent), m_password(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TFSifreSor"));
    setWindowTitle(QStringLiteral("Şifre Sor"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Lütfen Yetki Şifresini Giriniz"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    m_password->setObjectName(QStringLiteral("EditSifre"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_password->setMinimumWidth(260);
    heading->setBuddy(m_password);
    layout->addWidget(m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("Devam"), this);
    ok->setObjectName(QStringLiteral("BBDevam"));
    // Making this the default button lets Enter in the password field accept the dialog.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setObjectName(QStringLiteral("BBVazgec"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts in the field, so the clerk can type at once.
    m_password->setFocus();
}

// Returns the field as typed, even when empty and however the dialog closed. Callers such as
// askPassword check exec() before using it.
QString TFSifreSor::typed() const {
    return m_password->text();
}

} // namespace zenotra
