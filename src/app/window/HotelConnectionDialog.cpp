/*
 * Edits the hotel database connection settings and can test them without blocking the dialog. The
 * fields start from a HotelConnectionForm, and form() reads them back. startTest builds the
 * connection string from the current fields, runs HotelConnectionForm::test on a QThread, and
 * shows the returned text when the thread finishes. A non-null m_testThread marks a test in
 * flight, and the destructor waits for it.
 */
#include "window/HotelConnectionDialog.h"

#include "hotel/HotelConnectionForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace zenotra {

HotelConnectionDialog::HotelConnectionDialog(const HotelConnectionForm& form, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFOtelBaglanti"));
    setWindowTitle(QStringLiteral("Otel DB Bağlantısı"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    m_engine = new QComboBox(this);
    m_engine->setObjectName(QStringLiteral("CmbVeritabaniTuru"));
    m_engine->addItem(QStringLiteral("SQL Server"), int(RecordEngine::SqlServer));
    m_engine->addItem(QStringLiteral("PostgreSQL"), int(RecordEngine::PostgreSql));
    // Any engine other than PostgreSQL starts on the SQL Server entry.
    m_engine->setCurrentIndex(form.engine == RecordEngine::PostgreSql ? 1 : 0);
    fields->addRow(QStringLiteral("Veritabanı Türü"), m_engine);
    auto addEdit = [&](const QString& name, const QString& caption, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        edit->setMinimumWidth(260);
        fields->addRow(caption, edit);
        return edit;
    };
    m_server = addEdit(QStringLiteral("EdtSunucu"), QStringLiteral("Sunucu"), form.server);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("EdtPort"));
    // Port 0 is shown as Varsayılan, and form() passes 0 on unchanged.
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(QStringLiteral("Varsayılan"));
    m_port->setValue(form.port);
    fields->addRow(QStringLiteral("Port"), m_port);
    m_database =
        addEdit(QStringLiteral("EdtVeritabani"), QStringLiteral("Veritabanı"), form.database);
    m_user = addEdit(QStringLiteral("EdtKullanici"), QStringLiteral("Kullanıcı"), form.user);
    m_password = addEdit(QStringLiteral("EdtSifre"), QStringLiteral("Şifre"), form.password);
    m_password->setEchoMode(QLineEdit::Password);
    layout->addLayout(fields);

    auto* testRow = new QHBoxLayout;
    m_test = new QPushButton(QStringLiteral("Bağlantıyı Sına"), this);
    m_test->setObjectName(QStringLiteral("BtnSina"));
    // Not auto-default, so pressing Enter in a field does not start a test.
    m_test->setAutoDefault(false);
    testRow->addWidget(m_test);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("LblSonuc"));
    m_result->setWordWrap(true);
    testRow->addWidget(m_result, 1);
    layout->addLayout(testRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_test, &QPushButton::clicked, this, &HotelConnectionDialog::startTest);
}

// QPointer becomes null once the finished handler's deleteLater has run, so only a thread that is
// still running or not yet deleted is waited for.
HotelConnectionDialog::~HotelConnectionDialog() {
    if (m_testThread)
        m_testThread->wait();
}

HotelConnectionForm HotelConnectionDialog::form() const {
    HotelConnectionForm f;
    f.engine = static_cast<RecordEngine>(m_engine->currentData().toInt());
    // Every text is trimmed except the password, which is kept exactly as typed.
    f.server = m_server->text().trimmed();
    f.port = m_port->value();
    f.database = m_database->text().trimmed();
    f.user = m_user->text().trimmed();
    f.password = m_password->text();
    return f;
}

void HotelConnectionDialog::startTest() {
    // A second click while a test runs is ignored; the button is also disabled until the result
    // arrives.
    if (m_testThread)
        return;
    m_test->setEnabled(false);
    m_result->setText(QStringLiteral("Bağlanılıyor…"));
    // The connection string is built here on the GUI thread, so the worker gets only copied
    // strings and never touches the widgets.
    const QString connection = form().connectionString();
    // The result lives in a shared string owned by both lambdas. The worker can write it and the
    // finished handler read it, whichever lambda is destroyed first.
    auto result = std::make_shared<QString>();
    m_testThread =
        QThread::create([connection, result] { *result = HotelConnectionForm::test(connection); });
    // finished reaches this dialog through a queued connection, so the label is set on the GUI
    // thread after the worker has stored its result. deleteLater then clears m_testThread, which
    // allows another test.
    connect(m_testThread, &QThread::finished, this, [this, result] {
        m_result->setText(*result);
        m_test->setEnabled(true);
        m_testThread->deleteLater();
    });
    m_testThread->start();
}

} // namespace zenotra
