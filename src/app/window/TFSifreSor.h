#pragma once

#include <QDialog>

class QLineEdit;

namespace zenotra {

// "Şifre Sor": asks for the authority password before the definitions tab opens.
class TFSifreSor : public QDialog {
    Q_OBJECT
public:
    explicit TFSifreSor(QWidget* parent = nullptr);

    QString typed() const;

private:
    QLineEdit* m_password;
};

} // namespace zenotra
