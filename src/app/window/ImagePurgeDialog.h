#pragma once

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace zenotra {

class ImagePurgeForm;
class Interaction;
class UrlOpener;

// "Resim İmhası": the document types and the optional day of the form, the
// count of what goes, "İmha Et" with a confirmation, the progress, and at the
// end the destruction record's path with a button that opens it. It only
// shows the form; the form counts and destroys on its own thread. While the
// destruction runs the dialog does not close.
class ImagePurgeDialog : public QDialog {
    Q_OBJECT
public:
    ImagePurgeDialog(ImagePurgeForm& form, Interaction& interaction, UrlOpener& opener,
                     QWidget* parent = nullptr);

protected:
    void reject() override;

private:
    void showTypes();
    void showState();
    void confirmAndPurge();
    void showRecord();

    ImagePurgeForm& m_form;
    Interaction& m_interaction;
    UrlOpener& m_opener;
    QListWidget* m_types = nullptr;
    QCheckBox* m_beforeOn = nullptr;
    QDateEdit* m_before = nullptr;
    QLabel* m_summary = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_record = nullptr;
    QPushButton* m_openRecord = nullptr;
    QPushButton* m_purge = nullptr;
    QPushButton* m_close = nullptr;
    bool m_filling = false;
};

} // namespace zenotra
