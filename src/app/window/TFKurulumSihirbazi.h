#pragma once

#include "setup/SampleTransfer.h"

#include <QList>
#include <QPointer>
#include <QWizard>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;

namespace zenotra {

class PageScripting;
class Scanner;
class ScannerListing;
class SetupAssistant;

// "Kurulum Sihirbazı": shows a SetupAssistant page by page. Leaving a page
// with "İleri" writes what that page chose, so the test transfer on the last
// page sends with the settings just made. Scanner listing, test scan, the
// hotel database, the page's fields and the test transfer run on threads of
// their own; the window keeps painting meanwhile.
class TFKurulumSihirbazi : public QWizard {
    Q_OBJECT
public:
    enum PageId { Tarayici, OnBuro, Hedef, WebFormu, OtelVeritabani, Gizlilik, Deneme };

    struct Services {
        ScannerListing& listing;
        Scanner* scanner = nullptr;     // null: no test scan
        PageScripting* pages = nullptr; // null: the page's fields are typed
        // The test transfer of a made-up guest; blocks, runs off this thread.
        std::function<SampleTransfer::Outcome()> sampleTransfer;
    };

    TFKurulumSihirbazi(SetupAssistant& assistant, Services services, QWidget* parent = nullptr);
    // Waits for the work still running (at most a connect time-out).
    ~TFKurulumSihirbazi() override;

    int nextId() const override;
    // Refused while work of a page runs: a test transfer waits for the
    // window's thread, which must not wait for it in turn.
    void done(int result) override;
    bool validateCurrentPage() override;

    // Whether work of the page runs (tests wait for it).
    bool isWorking() const;
    QLabel* resultLabel(int page) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWizardPage* buildScannerPage();
    QWizardPage* buildModePage();
    QWizardPage* buildTargetPage();
    QWizardPage* buildWebPage();
    QWizardPage* buildHotelPage();
    QWizardPage* buildPrivacyPage();
    QWizardPage* buildTestPage();
    QWizardPage* newPage(PageId id, const QString& title, const QString& subTitle);

    void refreshScanners();
    void showScanners(const QStringList& names);
    void testScan();
    void testFile();
    void showTarget();
    void listPageFields();
    void showPageFields();
    void editHotelConnection();
    void examineHotel();
    void runTestTransfer();
    // Runs `work` on a thread of its own and `done` back here when it ended.
    void runOff(std::function<void()> work, std::function<void()> done);
    // Puts the page's widgets into the model.
    void takeChoices(int page);

    SetupAssistant& m_assistant;
    Services m_services;
    QList<QPointer<QThread>> m_threads;
    int m_pending = 0; // work whose result is not shown yet
    QHash<int, QLabel*> m_results;
    // Scanner page
    QComboBox* m_scanners = nullptr;
    QSpinBox* m_resolution = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_scan = nullptr;
    QProgressBar* m_busy = nullptr;
    QLabel* m_preview = nullptr;
    // Mode page
    QButtonGroup* m_modes = nullptr;
    QLabel* m_modeHint = nullptr;
    QPlainTextEdit* m_template = nullptr;
    // Target page
    QLabel* m_target = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_class = nullptr;
    // Web page
    QSpinBox* m_port = nullptr;
    QLineEdit* m_browser = nullptr;
    QLineEdit* m_address = nullptr;
    QPushButton* m_listFields = nullptr;
    QTableWidget* m_fields = nullptr;
    // Hotel page
    QLabel* m_hotelSummary = nullptr;
    QPushButton* m_hotelTest = nullptr;
    // Privacy page
    QLineEdit* m_noArchive = nullptr;
    QCheckBox* m_special = nullptr;
    QSpinBox* m_imageDays = nullptr;
    QSpinBox* m_recordDays = nullptr;
    // Test page
    QPushButton* m_test = nullptr;
};

} // namespace zenotra
