/*
 * Drives a read from image to saved record. ReadDocument and ReRead run their work inside guarded,
 * which refuses a nested read and refreshes the snapshot that m_settings refers to; on an
 * exception it deletes the archive files the read made and shows the error. DispatchRead
 * recognises the page, stages an archive copy and hands the page to the first reader that claims
 * it. FinishRead stamps dates, settles the staged file, saves the record and reports time and
 * score. m_unsavedArchives lists the files to delete on failure until saveRecord clears it.
 */
#include "reading/ReadingDriver.h"

#include "logging/LogCategories.h"
#include "reading/ChipCardReader.h"
#include "reading/CustomDocumentReader.h"
#include "reading/DocumentTypeDetection.h"
#include "reading/IcaoZone.h"
#include "reading/ReadSnapshot.h"
#include "reading/ReadingServices.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/ShortDate.h"
#include "workspace/DocumentTypeNames.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/FieldBoxNames.h"
#include "workspace/Interaction.h"

#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTime>

#include <cmath>

namespace zenotra {

namespace {

// Boxes the driver and the page placement fill whatever the image holds.
bool isBookkeepingBox(const QString& name) {
    static const QStringList boxes{Box::EDIT_ONYUZ, Box::EDIT_ARKAYUZ, Box::EDIT_KIMLIKID,
                                   Box::EDIT_BELGETIPI, Box::EDIT_NULL};
    return boxes.contains(name, Qt::CaseInsensitive);
}

// Notes whether a field of the document gets a text while it lives.
class FieldWatch {
public:
    // Captures panel and filled by reference, so both must outlive the watch. filled is only ever
    // set, never reset: a field emptied later still counts, and bookkeeping boxes never count.
    FieldWatch(FieldPanel& panel, bool& filled) {
        m_connection = QObject::connect(
            &panel, &FieldPanel::textChanged, [&panel, &filled](const QString& name) {
                if (!isBookkeepingBox(name) && !panel.text(name).isEmpty())
                    filled = true;
            });
    }
    ~FieldWatch() { QObject::disconnect(m_connection); }
    FieldWatch(const FieldWatch&) = delete;
    FieldWatch& operator=(const FieldWatch&) = delete;

private:
    QMetaObject::Connection m_connection;
};

// Rounds half away from zero and groups digits by the default locale: a score of 0.856 times 100
// gives 85.6, shown as 86.
QString wholeNumber(double value) {
    return QLocale().toString(static_cast<qlonglong>(std::llround(value)));
}

// Resets the flag and removes the read's work files however the read ends.
class ReadingFlag {
public:
    ReadingFlag(bool& flag, ReadingServices& services) : m_flag(flag), m_services(services) {
        m_flag = true;
    }
    // Runs however guarded's work ends, by return or by exception, so m_reading is always cleared;
    // a failing removal is swallowed because a throw from a destructor during unwinding would end
    // the program.
    ~ReadingFlag() {
        m_flag = false;
        try {
            m_services.removeWorkFiles();
        } catch (const std::exception&) {
            // A work file left behind is no reason to fail the read.
        }
    }
    ReadingFlag(const ReadingFlag&) = delete;
    ReadingFlag& operator=(const ReadingFlag&) = delete;

private:
    bool& m_flag;
    ReadingServices& m_services;
};

} // namespace

// m_settings binds to the snapshot's copy, so a read sees the settings as take copied them at its
// start, not a reload made while it runs.
ReadingDriver::ReadingDriver(DocumentWorkspace& workspace, ReadingServices& services,
                             const SettingsStore& store, ReadSnapshot& snapshot,
                             Interaction& interaction, Clock now)
    : m_workspace(workspace), m_services(services), m_store(store), m_snapshot(snapshot),
      m_settings(snapshot.settings()), m_interaction(interaction),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })) {}

QString ReadingDriver::busyText() {
    return QStringLiteral("Bir okuma sürüyor; yeni okuma başlatılmadı.");
}

QString ReadingDriver::chooserCancelledText() {
    return QStringLiteral("Kimlik seçimi iptal edildi; kayıt yapılmadı.");
}

QString ReadingDriver::reReadQuestion() {
    return QStringLiteral("Alanlarda elle yapılan değişiklikler var; tekrar okuma onların yerine "
                          "okunan değerleri kaydedecek. Devam edilsin mi?");
}

// Reads the layouts file on each call. For a section such as "A-Arka Yüz" the prefix is "A-", so
// the front's section is "A-Ön Yüz KIMLIK DEFAULTS"; its BELGE TIPI, defaulting to "A-", is
// compared with type.
bool ReadingDriver::isTwoSidedType(const QString& type) const {
    if (type == DocumentTypeNames::paperCard() || type == DocumentTypeNames::chipCard() ||
        type == QStringLiteral("Sadece Kaydet !"))
        return true;
    // A defined type with a back side: its front writes `type` as its name.
    const QString backSide = QStringLiteral("Arka Yüz");
    const IniFile layouts = m_store.readFile(m_settings.kimlikTanimFile);
    for (const QString& section : layouts.sectionNames()) {
        if (!section.endsWith(u'-' + backSide))
            continue;
        const QString prefix = section.left(section.size() - backSide.size());
        const QString front = prefix + QStringLiteral("Ön Yüz");
        if (m_store.text(front + QStringLiteral(" KIMLIK DEFAULTS"), QStringLiteral("BELGE TIPI"),
                         prefix) == type)
            return true;
    }
    return false;
}

// True when the next page may be the back of the record shown: always for a chip card; for any
// other two-sided type, when the record is unsaved or its back has left no trace yet.
bool ReadingDriver::panelAwaitsBack() const {
    const FieldPanel& panel = m_workspace.panel();
    const QString type = panel.text(Box::EDIT_BELGETIPI).trimmed();
    // The chip card's readers join its two sides, in either order, only when
    // they are of the same card, and start a new record otherwise.
    if (type == DocumentTypeNames::chipCard())
        return true;
    if (!isTwoSidedType(type))
        return false;
    // Without a record id nothing has been saved yet, so the page joins the panel as it is.
    if (panel.text(Box::EDIT_KIMLIKID).isEmpty())
        return true;
    // A back already read: its image, its archive file, or the fields only a
    // back carries (the paper card's registry).
    if (!m_workspace.image(ImageHolder::Arka).isNull() || !panel.text(Box::EDIT_ARKAYUZ).isEmpty())
        return false;
    for (QLatin1String box :
         {Box::EDIT_NKO_IL, Box::EDIT_NKO_ILCE, Box::EDIT_NKO_MAHALLEKOY, Box::EDIT_NKO_CILTNO,
          Box::EDIT_NKO_AILESIRANO, Box::EDIT_NKO_SIRANO}) {
        if (!panel.text(box).isEmpty())
            return false;
    }
    return true;
}

// A panel without a record id is kept, and so is one awaiting its back. Only a saved record that
// awaits nothing is cleared, so the new page starts a record of its own.
void ReadingDriver::startNewRecordUnlessBackJoins() {
    if (m_workspace.panel().text(Box::EDIT_KIMLIKID).isEmpty() || panelAwaitsBack())
        return;
    m_services.ClearPanel();
}

bool ReadingDriver::guarded(const std::function<bool()>& work) {
    if (m_reading) {
        m_workspace.ShowStatus(busyText());
        return false;
    }
    ReadingFlag flag(m_reading, m_services);
    // Refreshed before any work runs, so the toggles and m_settings stay fixed for the whole read.
    m_snapshot.take();
    m_unsavedArchives.clear();
    m_choiceCancelled = false;
    try {
        return work();
    } catch (const EException& e) {
        m_workspace.clearRecognizedWords();
        removeUnsavedArchives();
        m_interaction.showError(e.message());
    } catch (const std::exception& e) {
        qCWarning(lcReading) << "read failed:" << e.what();
        m_workspace.clearRecognizedWords();
        removeUnsavedArchives();
        m_interaction.showError(QString::fromUtf8(e.what()));
    }
    return false;
}

// Both archive and stageArchive note the path, so a read that throws before saveRecord deletes the
// file again.
QString ReadingDriver::archive(ImageHolder holder) {
    QString path = m_services.SaveArchiveJpeg(holder);
    m_unsavedArchives << path;
    return path;
}

QString ReadingDriver::stageArchive(ImageHolder holder) {
    QString path = m_services.SaveWorkJpeg(holder);
    m_unsavedArchives << path;
    return path;
}

// Acts only on a file this read staged and has not settled yet; a current archive file left from
// an earlier record is left alone.
void ReadingDriver::settleArchive() {
    const QString staged = m_workspace.currentArchiveFile();
    if (staged.isEmpty() || !m_unsavedArchives.contains(staged))
        return;
    FieldPanel& panel = m_workspace.panel();
    // Images of the types the law keeps out of the archive live only in
    // memory and the read's work folder.
    const bool keep = !m_settings.noArchiveTypes.contains(panel.text(Box::EDIT_BELGETIPI).trimmed(),
                                                          Qt::CaseInsensitive);
    // Stays empty for a no-archive type, so the boxes and the current archive file that named the
    // staged copy are blanked.
    QString archived;
    if (keep) {
        archived = m_services.moveToArchive(staged);
    } else {
        try {
            m_services.removeArchiveFile(staged);
        } catch (const std::exception&) {
            // The work folder goes with the read in any case.
        }
    }
    // The moved path replaces the staged one in the list, so a failure before saveRecord still
    // deletes the archived copy.
    m_unsavedArchives.removeAll(staged);
    if (!archived.isEmpty())
        m_unsavedArchives << archived;
    for (QLatin1String box : {Box::EDIT_ONYUZ, Box::EDIT_ARKAYUZ}) {
        if (panel.text(box) == staged)
            panel.setText(box, archived);
    }
    m_workspace.setCurrentArchiveFile(archived);
}

// Clears the list only after SaveRecord returns, because the saved record now owns its files; if
// SaveRecord throws, the list is kept and guarded deletes them.
QString ReadingDriver::saveRecord() {
    QString warning = m_services.SaveRecord();
    m_unsavedArchives.clear();
    return warning;
}

void ReadingDriver::removeUnsavedArchives() {
    FieldPanel& panel = m_workspace.panel();
    for (const QString& path : std::as_const(m_unsavedArchives)) {
        try {
            m_services.removeArchiveFile(path);
        } catch (const std::exception&) {
            // The error that ended the read is the one to show.
        }
        // The panel must not point at an image that is gone.
        for (QLatin1String box : {Box::EDIT_ONYUZ, Box::EDIT_ARKAYUZ}) {
            if (panel.text(box) == path)
                panel.setText(box, QString());
        }
    }
    m_unsavedArchives.clear();
}

// A given path that does not exist ends the read with false and no status text. An empty path
// scans, or opens a file dialog when the dosyadanSec toggle is on.
bool ReadingDriver::ReadDocument(const QString& path) {
    return guarded([&] {
        m_readStart = m_now();
        if (!path.isEmpty()) {
            if (!QFileInfo::exists(path))
                return false;
            m_services.LoadImageFile(ImageHolder::Temp, path);
        } else if (!m_snapshot.toggles().dosyadanSec) {
            if (!m_services.ScanDocument())
                return false;
        } else {
            const QString chosen = m_interaction.chooseOpenFile(
                QStringLiteral("Resim Seç"),
                QStringLiteral("Resimler (*.jpg *.jpeg *.png *.tif *.tiff *.bmp)"));
            if (chosen.isEmpty())
                return false;
            m_readStart = m_now(); // the clerk's choosing is no part of the read
            if (!QFileInfo::exists(chosen)) {
                m_workspace.ShowStatus(QStringLiteral("Resim Bulunamadı..."));
                return false;
            }
            m_services.LoadImageFile(ImageHolder::Temp, chosen);
            m_workspace.ShowStatus(QStringLiteral("Resim Yüklendi..."));
        }
        // Decided only after the image is loaded, so a scan or load that fails leaves the panel as
        // it was.
        startNewRecordUnlessBackJoins();
        // An empty front view is given the page so it shows during recognition; it is emptied
        // again when DispatchRead returns false.
        const bool frontWasEmpty = m_workspace.image(ImageHolder::On).isNull();
        if (frontWasEmpty)
            m_services.CopyViewImage(ImageHolder::Temp, ImageHolder::On);
        if (m_snapshot.toggles().sadeceKaydet) {
            SaveOnly();
            m_recognised = true;
            return true;
        }
        if (!DispatchRead()) {
            // Nothing was read: the view shows no page without a record.
            if (frontWasEmpty)
                m_workspace.setImage(ImageHolder::On, QImage());
            return false;
        }
        // The transfer runs only after a read that saved a record, and only when
        // otomatikFormaGonder is set.
        if (m_settings.otomatikFormaGonder)
            m_services.transferPanel();
        return true;
    });
}

// On the front page the panel is cleared first. On the back page the front's fields stay, so the
// image joins that record.
void ReadingDriver::SaveOnly() {
    if (m_workspace.activePage() == SidePage::Front)
        m_services.ClearPanel();
    FieldPanel& panel = m_workspace.panel();
    panel.setText(Box::EDIT_BELGETIPI, QStringLiteral("Sadece Kaydet !"));
    const QString archived = archive(ImageHolder::Temp);
    if (m_workspace.activePage() == SidePage::Back) {
        panel.setText(Box::EDIT_ARKAYUZ, archived);
        m_services.CopyViewImage(ImageHolder::Temp, ImageHolder::Arka);
    } else {
        panel.setText(Box::EDIT_ONYUZ, archived);
        m_services.CopyViewImage(ImageHolder::Temp, ImageHolder::On);
    }
    saveRecord();
    // Marked unedited after saving, so a later ReRead does not take what was just saved for the
    // clerk's edits.
    panel.markUnedited();
}

bool ReadingDriver::DispatchRead() {
    using namespace DocumentTypeDetection;
    ReadContext context;
    // The clerk waits from the scan or the load on: that is the read's time.
    context.startTime = m_readStart.isValid() ? m_readStart : m_now();
    m_services.PrepareOcrImage();

    m_workspace.ShowStatus(QStringLiteral("Karekterler Okunuyor (OCR) ..."));
    m_workspace.clearRecognizedWords();
    // The orientation found by recognition turns both views before the original is staged, so the
    // archive copy is saved after the turn.
    context.orientation = m_services.RecognizeImage(m_services.ocrImagePath());

    m_services.RotateView(ImageHolder::Temp, context.orientation);
    m_services.RotateView(ImageHolder::Orjinal, context.orientation);
    // Staged before any reader runs, so readers and page placement find the current archive file
    // to put into the path boxes.
    m_workspace.setCurrentArchiveFile(stageArchive(ImageHolder::Orjinal));

    // Type name, reference position and read note are reset, so nothing from the previous read
    // steers detection or the status line.
    m_workspace.setDocumentTypeName(QString());
    m_workspace.setReferencePosition(std::nullopt);
    m_workspace.setReadNote(QString());

    // Readers are tried in order and the first that claims the page wins. The order is the
    // passport zone; then the zone-definition reader when barcoded reference words match, unless
    // they name a passport on a non-P zone; then a custom definition, in automatic mode only; then
    // any ICAO zone; and last the card or the clerk's choice.
    const bool automatic = m_snapshot.toggles().otoTani;
    bool chosen = true;
    {
        // Only what the readers fill tells whether the image held a document.
        FieldWatch watch(m_workspace.panel(), context.recognised);
        if (m_services.ReadPassportZone()) {
            context.decision = QStringLiteral("ReadPassportZone (its zone)");
        } else if (DetectByReference(m_store.readFile(m_settings.barkodluKimlikTanimFile),
                                     m_workspace, m_interaction) &&
                   !passportTypeOnOtherZone()) {
            m_services.ReadZoneByDefinition();
            context.decision = QStringLiteral("ReadZoneByDefinition (reference words)");
        } else if (automatic && DetectByReference(m_store.readFile(m_store.settingsFile()),
                                                  m_workspace, m_interaction)) {
            ReadCustomDocument(m_workspace, m_services, m_store, m_settings, m_interaction);
            context.decision = QStringLiteral("ReadCustomDocument (reference words)");
        } else if (m_services.ReadIcaoZone()) {
            context.decision = QStringLiteral("ReadIcaoZone (its zone)");
        } else {
            chosen = ReadWithoutZone(context, automatic);
        }
    }
    if (chosen)
        qCDebug(lcReading).noquote() << "decided by" << context.decision;
    // Recognised words and the staged archive are dropped, and m_choiceCancelled records that the
    // clerk declined.
    if (!chosen) {
        // The clerk said it is no document to keep: no record, no archive file.
        m_workspace.clearRecognizedWords();
        removeUnsavedArchives();
        m_recognised = false;
        m_choiceCancelled = true;
        m_workspace.ShowStatus(chooserCancelledText());
        return false;
    }
    // The end time is taken before FinishRead, so saving is not counted in the shown duration. The
    // field watch has already ended, so the dates FinishRead writes do not count as recognised.
    context.endTime = m_now();
    FinishRead(context);
    return true;
}

bool ReadingDriver::ReadWithoutZone(ReadContext& context, bool automatic) {
    using namespace DocumentTypeDetection;
    // The chip card's front carries labels the old card never prints.
    if (automatic && IsChipCardFront(m_workspace.recognition().SWords)) {
        m_services.ReadChipCardFront();
        context.decision = QStringLiteral("ReadChipCardFront (its labels)");
        return true;
    }
    // The old Turkish card, or the type the clerk chooses.
    CardDecision card;
    if (automatic) {
        card = DetectTurkishCard(m_services.cardFrontScore(), m_services.cardBackScore(),
                                 m_workspace.recognition(), m_settings);
        context.bestSideScore = card.score;
        context.sideLabel = card.side;
    }
    if (card.isCard) {
        if (card.side == frontSideLabel()) {
            m_services.ReadCardFront();
            context.decision = QStringLiteral("ReadCardFront (card score %1)").arg(card.score);
        } else if (card.side == backSideLabel()) {
            m_services.ReadCardBack();
            context.decision = QStringLiteral("ReadCardBack (card score %1)").arg(card.score);
        }
        return true;
    }
    // An empty choice means the clerk cancelled; DispatchRead then removes the staged archive and
    // saves nothing.
    const auto chosen = ChooseDocumentType(
        m_workspace, m_store.readFile(m_settings.kimlikTanimFile), m_interaction);
    if (!chosen)
        return false;
    QString reader = QStringLiteral("ReadCustomDocument");
    if (*chosen == frontCardType()) {
        m_services.ReadCardFront();
        reader = QStringLiteral("ReadCardFront");
    } else if (*chosen == backCardType()) {
        m_services.ReadCardBack();
        reader = QStringLiteral("ReadCardBack");
    } else if (*chosen == chipCardFrontType()) {
        m_services.ReadChipCardFront();
        reader = QStringLiteral("ReadChipCardFront");
    } else if (*chosen == passportType()) {
        m_services.ReadPassportZone();
        reader = QStringLiteral("ReadPassportZone");
    } else {
        ReadCustomDocument(m_workspace, m_services, m_store, m_settings, m_interaction);
    }
    context.decision = reader + QStringLiteral(" (the clerk's choice)");
    return true;
}

// True only when reference words set the passport type but the zone found among the words has a
// code not starting with P, such as "ID". The definition reader then gives way to the later
// readers. Without a zone the result is false.
bool ReadingDriver::passportTypeOnOtherZone() const {
    if (m_workspace.documentTypeName() != DocumentTypeDetection::passportType())
        return false;
    const std::optional<IcaoZone> zone = IcaoZone::find(m_workspace.recognition().SWords);
    return zone && !zone->documentCode.startsWith(u'P');
}

void ReadingDriver::FinishRead(const ReadContext& context) {
    const QDate today = m_now().date();
    FieldPanel& panel = m_workspace.panel();
    panel.setText(Box::EDIT_CITARIHI, ShortDate::text(today, m_settings.dateSeparator));
    panel.setText(Box::EDIT_COUTTARIHI,
                  ShortDate::text(today.addDays(1), m_settings.dateSeparator));
    // Settled before saving, so the record stores the archived path, or a blank one for a
    // no-archive type.
    settleArchive();
    // A re-read page belongs to the record it was read from, even when placing
    // it cleared the panel.
    if (!m_reReadRecord.isEmpty() && panel.text(Box::EDIT_KIMLIKID).isEmpty())
        panel.setText(Box::EDIT_KIMLIKID, m_reReadRecord);
    const QString warning = saveRecord();
    panel.markUnedited();
    const QString note = m_workspace.readNote();
    m_workspace.clearRecognizedWords();

    // Milliseconds become a clock text counted from midnight: 83500 ms shows as 00:01:23.
    const qint64 ms = context.startTime.msecsTo(context.endTime);
    const QString duration = QTime(0, 0).addMSecs(int(ms)).toString(QStringLiteral("hh:mm:ss"));
    m_recognised = context.recognised;
    qCInfo(lcReading) << "read" << m_workspace.documentTypeName() << "in" << ms << "ms, score"
                      << context.bestSideScore;
    // Scores are shown as percentages: a best side score of 0.62 and a minimum of 0.5 show as 62
    // and 50. The save warning and the read note follow when present.
    m_workspace.ShowStatus((context.recognised ? QStringLiteral("Okuma tamamlandı.")
                                               : QStringLiteral("Belge tanınamadı.")) +
                           QStringLiteral("  Süre : ") + duration + QStringLiteral("   Score : ") +
                           wholeNumber(context.bestSideScore * 100) + QStringLiteral(" Min : ") +
                           wholeNumber(m_settings.minScore * 100) +
                           (warning.isEmpty() ? QString() : QStringLiteral("  ") + warning) +
                           (note.isEmpty() ? QString() : QStringLiteral("  ") + note));
    m_workspace.fitToView(ImageHolder::On);
    m_workspace.fitToView(ImageHolder::Arka);
}

// Reads the record's stored front and then back images again, each through DispatchRead, so each
// page is recognised, archived and saved anew.
bool ReadingDriver::ReRead() {
    return guarded([&] {
        const FieldPanel& panel = m_workspace.panel();
        // The privacy rule kept this record's images out of the archive: there
        // is nothing to read again, and the clerk is told why.
        if (panel.text(Box::EDIT_ONYUZ).isEmpty() && panel.text(Box::EDIT_ARKAYUZ).isEmpty() &&
            m_settings.noArchiveTypes.contains(panel.text(Box::EDIT_BELGETIPI).trimmed(),
                                               Qt::CaseInsensitive)) {
            m_workspace.ShowStatus(DocumentTypeNames::imagesNotKeptText());
            return false;
        }
        if (m_workspace.image(ImageHolder::On).isNull())
            RaiseUserError(QStringLiteral("Yeniden OCR Yapmak İçin Resim Seçili Olmalıdır"));
        const QString record = panel.text(Box::EDIT_KIMLIKID);
        // Only boxes the clerk edited count, and bookkeeping boxes are left out. The question is
        // asked only for a saved record, and a no ends the re-read with nothing changed.
        QStringList edited = panel.editedBoxes();
        edited.removeIf([](const QString& box) { return isBookkeepingBox(box); });
        if (!record.isEmpty() && !edited.isEmpty() && !m_interaction.ShowQuestion(reReadQuestion()))
            return false;
        const QString front = panel.text(Box::EDIT_ONYUZ);
        const QString back = panel.text(Box::EDIT_ARKAYUZ);
        // FinishRead puts this id back if placing a page cleared the panel; the guard clears it on
        // every exit, exceptions included.
        m_reReadRecord = record;
        const auto forget = qScopeGuard([this] { m_reReadRecord.clear(); });
        if (!front.isEmpty() && QFileInfo::exists(front)) {
            m_readStart = m_now();
            m_services.LoadImageFile(ImageHolder::Temp, front);
            if (!DispatchRead())
                return false;
        }
        if (!back.isEmpty() && QFileInfo::exists(back)) {
            m_readStart = m_now();
            m_services.LoadImageFile(ImageHolder::Temp, back);
            m_workspace.setActivePage(SidePage::Back);
            if (!DispatchRead())
                return false;
        }
        // Each read archived its page anew (or, for a no-archive type, not at
        // all) and saved the record: the files read from are left over unless
        // a record still names them.
        for (const QString& old : {front, back}) {
            // Reached only when every read returned true; a failed DispatchRead returns earlier
            // and keeps the old files.
            if (!old.isEmpty() && QFileInfo::exists(old))
                m_services.releaseArchiveFile(old);
        }
        return true;
    });
}

} // namespace zenotra
