/*
 * Lets a clerk define a layout by selecting an area on a page image and dragging it to a panel box
 * or to an editable control in another desktop window. A selection keeps the crop and its area in
 * page pixels. A press starts a drag only while a selection exists, and moves highlight the box or
 * window under the pointer. The release fixes the target and the area, then recognises the crop on
 * the engine's thread and writes the text there. finishDrop then shows the text and, in definition
 * mode, records the area under the type's section of the layout file; a reference drop also stores
 * the reference text in the settings file. Every desktop call first checks that the engine is
 * idle.
 */
#include "reading/DefinitionSession.h"

#include "reading/DocumentTypeDetection.h"
#include "reading/EngineThread.h"
#include "reading/ReadingServices.h"
#include "reading/TextRoutines.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/Windows1254.h"
#include "workspace/EException.h"
#include "workspace/FieldBoxNames.h"
#include "workspace/Interaction.h"
#include "workspace/Resolution.h"

#include <QRectF>

#include <cmath>
#include <memory>

namespace zenotra {

namespace {

// Section of the settings file that holds each type's reference text, keyed by type name.
const QString kRefSection = QStringLiteral("Kimlik Ref Alanlari");

QRect selectionOf(const DocumentWorkspace& ws, ImageHolder view) {
    return view == ImageHolder::Arka ? ws.backSelection() : ws.frontSelection();
}

void clearSelection(DocumentWorkspace& ws, ImageHolder view) {
    if (view == ImageHolder::Arka)
        ws.setBackSelection(QRect());
    else
        ws.setFrontSelection(QRect());
}

// "left,top,right,bottom" in the page's pixels; right and bottom are the first
// pixels outside the area, as the custom reader takes them.
QString areaText(const QRect& page) {
    // Example: a rect at (10,20) of size 100 by 40 gives "10,20,110,60", which the custom reader
    // turns back into right 109 and bottom 59.
    return QStringLiteral("%1,%2,%3,%4")
        .arg(page.left())
        .arg(page.top())
        .arg(page.left() + page.width())
        .arg(page.top() + page.height());
}

} // namespace

DefinitionSession::DefinitionSession(DocumentWorkspace& workspace, const SettingsStore& store,
                                     const Settings& settings, Interaction& interaction,
                                     Desktop& desktop, ReadingServices& services,
                                     EngineThread& engine, QObject* parent)
    : QObject(parent), m_workspace(workspace), m_store(store), m_settings(settings),
      m_interaction(interaction), m_desktop(desktop), m_services(services), m_engine(engine) {}

// Returns empty text when the name can stand as a section name of the definition file; otherwise
// returns the message to show.
QString DefinitionSession::nameProblem(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("Lütfen tanımlanacak kimliğin adını yazınız.");
    // A section header ends at "]", a key at "="; a line break starts a new
    // line; "[", ";" and "#" at the start make a header or a comment of it.
    const QString trimmed = name.trimmed();
    if (name.contains(u']') || name.contains(u'=') || name.contains(u'\n') ||
        name.contains(u'\r') || trimmed.startsWith(u'[') || trimmed.startsWith(u';') ||
        trimmed.startsWith(u'#'))
        return QStringLiteral("Kimlik adı \"]\", \"=\" ya da satır sonu içeremez ve \"[\", "
                              "\";\" ya da \"#\" ile başlayamaz: ") +
               trimmed;
    const QString missing = Windows1254::missingCharacters(trimmed);
    if (!missing.isEmpty())
        return QStringLiteral("Kimlik adında tanım dosyasına yazılamayan harfler var: ") + missing;
    return QString();
}

// These boxes take no dropped area. Case is ignored, so a name differing only in case is refused
// too.
bool DefinitionSession::takesDrops(const QString& box) {
    return box.compare(Box::EDIT_KIMLIKID, Qt::CaseInsensitive) != 0 &&
           box.compare(Box::EDIT_ONYUZ, Qt::CaseInsensitive) != 0 &&
           box.compare(Box::EDIT_ARKAYUZ, Qt::CaseInsensitive) != 0 &&
           box.compare(Box::EDIT_NULL, Qt::CaseInsensitive) != 0;
}

// The signal is sent on every call, even when nothing changes, so listeners always learn the
// current mode.
void DefinitionSession::setDefinitionMode(bool on) {
    if (!on) {
        if (m_definitionMode) {
            m_definitionMode = false;
            m_workspace.panel().setVisible(Box::ERef, false);
            m_workspace.setDocumentTypeName(QString());
        }
        emit definitionModeChanged(false);
        return;
    }
    if (m_definitionMode) {
        emit definitionModeChanged(true);
        return;
    }
    m_workspace.panel().setVisible(Box::ERef, true);
    using namespace DocumentTypeDetection;
    // With no name given, the mode stays off and no error is shown.
    const auto typed =
        m_interaction.nameItem(QStringLiteral("Kimlik Seçimi"),
                               chooserEntries(m_store.readFile(m_settings.kimlikTanimFile)));
    QString problem;
    if (typed) {
        problem = nameProblem(*typed);
        if (problem.isEmpty()) {
            QString type = typed->trimmed();
            // A name without a side caption gets the active page's caption appended; the custom
            // reader later picks its side from the name.
            if (!type.contains(pageCaption(SidePage::Front)) &&
                !type.contains(pageCaption(SidePage::Back)))
                type += u'-' + pageCaption(m_workspace.activePage());
            m_workspace.setDocumentTypeName(type);
            m_definitionMode = true;
            m_workspace.ShowStatus(
                type + QStringLiteral(" tanımlanıyor: alanları seçip kutulara sürükleyiniz."));
            emit definitionModeChanged(true);
            return;
        }
    }
    // Every failed entry hides the reference box again.
    m_workspace.panel().setVisible(Box::ERef, false);
    emit definitionModeChanged(false);
    if (!problem.isEmpty())
        m_interaction.showError(problem);
}

void DefinitionSession::SelectionChange(ImageHolder view, const QRect& selection) {
    const QImage& image = m_workspace.image(view);
    // Normalising keeps a selection dragged up or left valid. A selection wholly off the image
    // changes nothing and keeps the earlier one.
    const QRect inside = selection.normalized() & image.rect();
    if (inside.isEmpty())
        return;
    // The view may show the page cropped or turned since the read placed it.
    const QTransform toPage = m_workspace.pageFrame(view);
    // The recorded area is in page pixels, mapped through pageFrame, so it fits the page as the
    // read placed it, not the view.
    m_area = areaText(toPage.mapRect(QRectF(inside)).toAlignedRect());
    m_selected = Area{image.copy(inside), inside, toPage, m_area, QImage()};
    m_selectedView = view;
    // Selecting on one side clears the other side's selection, so only one stays.
    clearSelection(m_workspace, view == ImageHolder::Arka ? ImageHolder::On : ImageHolder::Arka);
}

bool DefinitionSession::MouseDown(ImageHolder view, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        clearSelection(m_workspace, view);
        return false;
    }
    // Returns true only when a drag begins.
    if (m_dragging || selectionOf(m_workspace, view).isEmpty())
        return false;
    m_dragging = true;
    emit draggingChanged(true);
    return true;
}

bool DefinitionSession::desktopFree() const {
    // The transfer drives the desktop from the engine's thread; one user at a time.
    return !m_engine.isBusy();
}

// While the engine is busy, the window change is skipped and m_highlightedWindow stays, so the
// next move tries again.
void DefinitionSession::setHighlight(const QString& box, WindowId window) {
    // The desktop's frame moves to the new window (0 removes it).
    if (window != m_highlightedWindow && desktopFree()) {
        m_desktop.highlight(window);
        m_highlightedWindow = window;
    }
    if (box != m_highlightedBox) {
        m_highlightedBox = box;
        emit highlightChanged();
    }
}

void DefinitionSession::MouseMove(QPoint screenPoint) {
    if (!m_dragging)
        return;
    // When m_ownWindow yields a box name for the point, only a box that takes drops is
    // highlighted, and no desktop window is.
    if (m_ownWindow) {
        if (const std::optional<QString> own = m_ownWindow(screenPoint)) {
            setHighlight(takesDrops(*own) ? *own : QString(), 0);
            return;
        }
    }
    WindowId under = 0;
    if (desktopFree()) {
        const QList<DesktopWindow> windows = m_desktop.topLevelWindows();
        // The list is searched from its end, and the first window containing the point wins.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (it->frame.contains(screenPoint)) {
                under = it->id;
                break;
            }
        }
    }
    setHighlight(QString(), under);
}

std::optional<DefinitionSession::Drop> DefinitionSession::dropTargetAt(QPoint screenPoint) {
    if (m_ownWindow) {
        if (const std::optional<QString> own = m_ownWindow(screenPoint)) {
            if (own->isEmpty() || !takesDrops(*own) || !m_workspace.panel().contains(*own))
                return std::nullopt;
            return Drop{m_workspace.panel().box(*own)->name, std::nullopt};
        }
    }
    if (!desktopFree())
        return std::nullopt;
    std::optional<PickedControl> picked = m_desktop.pick(screenPoint);
    // A desktop target needs a control path with steps and an editable control.
    if (!picked || picked->path.steps.isEmpty() || !picked->control.editable)
        return std::nullopt;
    return Drop{QString(), std::move(picked)};
}

void DefinitionSession::MouseUp(QPoint screenPoint) {
    if (!m_dragging)
        return;
    m_dragging = false;
    emit draggingChanged(false);
    m_workspace.setFrontSelection(QRect());
    const std::optional<Drop> drop = dropTargetAt(screenPoint);
    if (m_highlightedWindow && desktopFree())
        m_desktop.highlight(0);
    m_highlightedWindow = 0;
    m_highlightedBox.clear();
    emit highlightChanged();
    if (!drop)
        return;

    m_workspace.setFrontSelection(QRect());
    m_workspace.setBackSelection(QRect());
    // What the drop records is fixed now; a selection made while the area is
    // recognised is the next drop's.
    Area area = m_selected;
    area.text = m_area;
    const QString type = m_workspace.documentTypeName();
    const bool defining = m_definitionMode;
    auto result = std::make_shared<Recognised>();
    Desktop& desktop = m_desktop;
    ReadingServices& services = m_services;
    // Only a reference drop in definition mode carries the whole page, whose words referenceArea
    // needs.
    if (defining && !drop->control && drop->box.compare(Box::ERef, Qt::CaseInsensitive) == 0)
        area.page = m_workspace.image(m_selectedView);
    const QImage image = area.image;
    const QImage page = area.page;
    // The work captures copies and a shared result, so the finishing step sees what the engine
    // produced. A run that does not start still sends dropFinished.
    const bool started = m_engine.run(
        [drop, image, page, result, &desktop, &services] {
            try {
                // Each step runs only when the one before gave text.
                if (!image.isNull())
                    result->text = services.recognizeAreaText(image).trimmed();
                if (!result->text.isEmpty() && !page.isNull())
                    result->pageWords = services.recognizeArea(page).SWords;
                if (!result->text.isEmpty() && drop->control)
                    result->written = desktop.setText(drop->control->window.id, drop->control->path,
                                                      result->text);
            } catch (const EException& e) {
                result->error = e.message();
            } catch (const std::exception& e) {
                result->error = QString::fromUtf8(e.what());
            }
            try {
                services.removeWorkFiles();
            } catch (const std::exception&) {
                // A work file left behind is no reason to fail the drop.
            }
        },
        [this, drop, result, area, type, defining] {
            finishDrop(*drop, *result, area, type, defining);
        });
    if (!started)
        emit dropFinished();
}

void DefinitionSession::finishDrop(const Drop& drop, const Recognised& result, const Area& area,
                                   const QString& type, bool defining) {
    // The guard sends dropFinished on every return path below.
    struct Finished {
        DefinitionSession* session;
        ~Finished() { emit session->dropFinished(); }
    } finished{this};
    if (!result.error.isEmpty()) {
        m_interaction.showError(result.error);
        return;
    }
    if (result.text.isEmpty()) {
        m_interaction.showError(QStringLiteral("Kelime Algılanamadı"));
        return;
    }
    FieldPanel& panel = m_workspace.panel();
    if (drop.control) {
        if (!result.written)
            m_workspace.ShowStatus(QStringLiteral("Okunan metin hedef alana yazılamadı: ") +
                                   drop.control->window.caption);
    } else {
        panel.setText(drop.box, result.text);
    }
    // The birth date box is normalised after every drop, whatever the target was.
    panel.setText(Box::EDIT_DOGUMTARIHI,
                  NormaliseDate(panel.text(Box::EDIT_DOGUMTARIHI), m_settings.dateSeparator));
    // Only a box of ours has a name to record the area under.
    if (!defining || area.text.isEmpty() || drop.control)
        return;
    record(type, drop.box, area, result);
}

QString DefinitionSession::referenceArea(const Area& area, const Recognised& result) const {
    // Detection takes the top of the last word (a line of words, as the
    // engine joins them) holding the reference text, in page pixels; the
    // reader shifts every area by the difference between that top on the next
    // page and the recorded one. So the recorded top is that same edge on
    // this page, not wherever the clerk began the selection.
    const double scale = Dpi::effective(m_workspace.scanResolution()) / 150.0;
    std::optional<QRectF> word;
    for (const SWord& w : result.pageWords) {
        // There is no break, so the last matching word is the one used.
        if (w.text.contains(result.text))
            word = QRectF(QPointF(w.x1 * scale, w.y1 * scale), QPointF(w.x2 * scale, w.y2 * scale));
    }
    // With no matching word, or one outside the selection, the selected area is kept.
    if (!word || !word->intersects(QRectF(area.inView)))
        return area.text;
    const QRect page = area.toPage.mapRect(QRectF(area.inView)).toAlignedRect();
    const int top = static_cast<int>(std::nearbyint(area.toPage.mapRect(*word).top()));
    // Example: a page rect from (40,100) to (299,159) with the word top at 112 gives
    // "40,112,300,160"; a top at or below 160 keeps the selection.
    if (top >= page.top() + page.height())
        return area.text;
    return areaText(QRect(QPoint(page.left(), top), QPoint(page.right(), page.bottom())));
}

void DefinitionSession::record(const QString& type, const QString& box, const Area& selected,
                               const Recognised& result) {
    if (type.isEmpty()) {
        m_workspace.ShowStatus(QStringLiteral("Kimlik Adı Belirlenmemiş !"));
        return;
    }
    const bool reference = box.compare(Box::ERef, Qt::CaseInsensitive) == 0;
    const QString area = reference ? referenceArea(selected, result) : selected.text;
    m_store.WriteSetting(m_settings.kimlikTanimFile, type, box, area);
    // The store logs a failed write; the clerk must know the area was not kept.
    if (m_store.readFile(m_settings.kimlikTanimFile).value(type, box) != area) {
        m_interaction.showError(QStringLiteral("Alan tanım dosyasına yazılamadı: ") +
                                m_settings.kimlikTanimFile);
        return;
    }
    m_workspace.ShowStatus(type + QStringLiteral(" formunda ") + box +
                           QStringLiteral(" alanı koordinatları ") + area +
                           QStringLiteral(" olarak ayarlandı."));
    // The pending area is cleared only if no new selection replaced it meanwhile.
    if (m_area == selected.text)
        m_area.clear();
    if (!reference)
        return;
    const QString text = m_workspace.panel().text(Box::ERef);
    if (!m_interaction.ShowQuestion(type + QStringLiteral(" Kimligi Ref Alani ") + text +
                                    QStringLiteral(" Olarak Tanımlandı")))
        return;
    // Detection looks the reference up in the page's text and its words: one
    // line, written as one line of the settings file.
    if (text.contains(u'\n') || text.contains(u'\r')) {
        m_interaction.showError(
            QStringLiteral("Referans alanı tek satır olmalıdır; lütfen tek bir kelime seçiniz."));
        return;
    }
    // The reference text is stored under the type's name in kRefSection of the settings file, then
    // read back to confirm.
    m_store.WriteSetting(m_store.settingsFile(), kRefSection, type, text);
    if (m_store.readFile(m_store.settingsFile()).value(kRefSection, type) != text)
        m_interaction.showError(QStringLiteral("Referans ayarlara yazılamadı: ") +
                                m_store.settingsFile());
}

} // namespace zenotra
