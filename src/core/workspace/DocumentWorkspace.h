#pragma once

#include "ocr/EngineProfile.h"
#include "ocr/RecognitionResult.h"
#include "workspace/FieldPanel.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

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

    // Values of the running read.
    QString documentTypeName;
    QString referenceText;
    std::optional<int> referencePosition; // top edge of the reference word, page pixels
    QString currentArchiveFile;
    RecognitionResult recognition;

signals:
    void imageChanged(ImageHolder holder);
    void activePageChanged(SidePage page);
    void statusChanged(const QString& text);
    void windowSizeChanged(QSize size);
    // The view showing `holder` fits its image to the visible area.
    void fitRequested(ImageHolder holder);

private:
    FieldPanel m_panel;
    QImage m_images[4];
    SidePage m_activePage = SidePage::Front;
    QString m_status = QStringLiteral("Mesaj");
    Toggles m_toggles;
    bool m_debugPageVisible = false;
    bool m_originalPageVisible = false;
    QSize m_windowSize{1024, 768};

public:
    // Asks the view of `holder` to fit its image; the model itself is unchanged.
    void fitToView(ImageHolder holder) { emit fitRequested(holder); }
    // Rectangles selected with the mouse in the front and back views, in image
    // pixels, normalised (left <= right, top <= bottom); null when nothing is
    // selected.
    QRect frontSelection;
    QRect backSelection;
    // The scan resolution in dpi: [Scanner] "Default Resolution" after every
    // settings load, then the resolution of the last scan. Word boxes are scaled
    // with it and the status line shows it.
    double scanResolution = 300;
};
