#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QThread;

namespace zenotra {

struct HotelConnectionForm;

// "Otel DB Bağlantısı": the hotel database's engine, server, port, database,
// user and password. "Bağlantıyı Sına" connects on a thread of its own and
// reports in the dialog; Tamam hands the form back, İptal changes nothing.
class HotelConnectionDialog : public QDialog {
    Q_OBJECT
public:
    HotelConnectionDialog(const HotelConnectionForm& form, QWidget* parent = nullptr);
    // Waits for a running test (at most its connect time-out).
    ~HotelConnectionDialog() override;

    HotelConnectionForm form() const;

private:
    void startTest();

    QComboBox* m_engine = nullptr;
    QLineEdit* m_server = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_test = nullptr;
    QLabel* m_result = nullptr;
    QPointer<QThread> m_testThread;
};

} // namespace zenotra
