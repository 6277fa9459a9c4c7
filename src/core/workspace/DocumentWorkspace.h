#pragma once

#include "workspace/EngineProfile.h"
#include "workspace/FieldPanel.h"
#include "workspace/RecognitionResult.h"
#include "workspace/Resolution.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

#include <optional>

namespace zenotra {

enum class ImageHolder {
    Temp,
    Orjinal,
    On,
    Arka
}; // IMAGE_TEMP, IMAGE_ORJINAL, IMAGE_ON, IMAGE_ARKA
enum class SidePage { Front, Back, Debug, Original }; // "Ön Yüz", "Arka Yüz", "Debug", "TabOrj"

// The ribbon's toggles; their state lives only in the running program.
struct Toggles {
    bool dosyadanSec = false;                   // BBDosyadanSec "&Dosyadan Seç"
    bool sadeceKaydet = false;                  // bbSadeceKaydet "Sadece Kaydet"
    bool otoTani = true;                        // bbototani "Otomatik Tanı"
    bool hizli = true;                          // cbHizli "Hızlı Mod Aktif"
    bool tanit = false;                         // bbTanit "Form Tanıt Aktif"
    bool sadeceAktarilacaklar = false;          // bbSadeceAktarilacaklar "Sadece Aktarılacaklar"
    bool aktarRenkli = false;                   // bbAktarRenkli "Aktarılacaklar Renkli "
    bool silinenler = false;                    // bbSilinenler "Silinenler Görünsün"
    bool tema = false;                          // cbTema "Her Gün Yeni Bir Tema"
    EngineProfile profile = EngineProfile::Yok; // cbMod "Profil"
};

// What the main window holds, as a model: the field panel, the image holders,
// the active side page, the status line, the toggles and the current read's
// values. Readers, the record store and transfers work on it; the GUI binds its
// widgets to it and the command line uses it as it is. It lives in the window's
// thread: a setter called from a read's worker runs there, the worker waiting.
class DocumentWorkspace : public QObject {
    Q_OBJECT
public:
    explicit DocumentWorkspace(QObject* parent = nullptr);

    FieldPanel& panel() { return m_panel; }
    const FieldPanel& panel() const { return m_panel; }

    const QImage& image(ImageHolder holder) const;
    void setImage(ImageHolder holder, const QImage& image);
    // The image of a view command (crop, turn) that changes the holder's pixels
    // but not the page: `toPage` maps its pixels to those of the image before,
    // and on through that image's own frame.
    void setImage(ImageHolder holder, const QImage& image, const QTransform& toPage);
    // Maps the pixels of the holder's image as it is now to the page as it was
    // put there (the frame a reader cuts areas from): the identity after every
    // plain setImage.
    QTransform pageFrame(ImageHolder holder) const;

    SidePage activePage() const { return m_activePage; }
    void setActivePage(SidePage page);

    // The status line; "Mesaj" until the first message.
    const QString& status() const { return m_status; }
    void ShowStatus(const QString& text);

    Toggles& toggles() { return m_toggles; }
    const Toggles& toggles() const { return m_toggles; }

    bool debugPageVisible() const { return m_debugPageVisible; }
    bool originalPageVisible() const { return m_originalPageVisible; }
    void setDebugPageVisible(bool on) { m_debugPageVisible = on; }
    void setOriginalPageVisible(bool on) { m_originalPageVisible = on; }

    QSize windowSize() const { return m_windowSize; }
    void setWindowSize(QSize size);

    // Values of the running read. Like every setter here, these may be called
    // from a read's worker: the change is made in the workspace's own thread.
    const QString& documentTypeName() const { return m_documentTypeName; }
    void setDocumentTypeName(const QString& name);
    // The reference word that told the document's type, and the top edge of its
    // box in page pixels.
    const QString& referenceText() const { return m_referenceText; }
    void setReferenceText(const QString& text);
    std::optional<int> referencePosition() const { return m_referencePosition; }
    void setReferencePosition(std::optional<int> top);
    // What a reader found the clerk must check (a zone's failing check digits);
    // the closing status line of the read carries it. Empty at each read's start.
    const QString& readNote() const { return m_readNote; }
    void setReadNote(const QString& note);
    // The archive file of the page being read.
    const QString& currentArchiveFile() const { return m_currentArchiveFile; }
    void setCurrentArchiveFile(const QString& file);
    // The words and text of the last recognition.
    const RecognitionResult& recognition() const { return m_recognition; }
    void setRecognition(const RecognitionResult& result);
    void clearRecognizedWords();

    // Rectangles selected with the mouse in the front and back views, in image
    // pixels, normalised (left <= right, top <= bottom); null when nothing is
    // selected.
    QRect frontSelection() const { return m_frontSelection; }
    void setFrontSelection(const QRect& area);
    QRect backSelection() const { return m_backSelection; }
    void setBackSelection(const QRect& area);

    // The scan resolution in dpi: [Scanner] "Default Resolution" after every
    // settings load, then the resolution of the last scan. Word boxes are scaled
    // with it and the status line shows it.
    double scanResolution() const { return m_scanResolution; }
    void setScanResolution(double dpi);

    // What the empty front and back views say in place of an image (a record
    // whose images the privacy rule keeps out of the archive); empty: nothing.
    const QString& imageNote() const { return m_imageNote; }
    void setImageNote(const QString& note);

    // Asks the view of `holder` to fit its image; the model itself is unchanged.
    void fitToView(ImageHolder holder) { emit fitRequested(holder); }

signals:
    void imageChanged(ImageHolder holder);
    void activePageChanged(SidePage page);
    void statusChanged(const QString& text);
    void windowSizeChanged(QSize size);
    // The view showing `holder` fits its image to the visible area.
    void fitRequested(ImageHolder holder);
    void documentTypeNameChanged();
    void referenceChanged();
    void currentArchiveFileChanged();
    void readNoteChanged();
    void recognitionChanged();
    void selectionChanged();
    void scanResolutionChanged(double dpi);
    void imageNoteChanged();

private:
    // Sets a member from any thread (the change is made in the workspace's
    // thread) and emits `signal` when the value changed.
    template <typename T, typename Signal> void change(T& member, const T& value, Signal signal);

    FieldPanel m_panel;
    QImage m_images[4];
    QTransform m_frames[4];
    SidePage m_activePage = SidePage::Front;
    QString m_status = QStringLiteral("Mesaj");
    Toggles m_toggles;
    bool m_debugPageVisible = false;
    bool m_originalPageVisible = false;
    QSize m_windowSize{1024, 768};

    QString m_documentTypeName;
    QString m_referenceText;
    std::optional<int> m_referencePosition;
    QString m_currentArchiveFile;
    QString m_readNote;
    RecognitionResult m_recognition;
    QRect m_frontSelection;
    QRect m_backSelection;
    double m_scanResolution = Dpi::standard;
    QString m_imageNote;
};

} // namespace zenotra
