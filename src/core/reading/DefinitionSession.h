#pragma once

#include "transfer/Desktop.h"
#include "workspace/DocumentWorkspace.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>

namespace zenotra {

class EngineThread;
class Interaction;
class ReadingServices;
class SettingsStore;
struct Settings;

// Definition of custom document types on a sample page, and the drag that
// copies the text of a page area into an edit box. The clerk selects an area
// on the front or back view and drags it onto a field box of the main window
// or onto another program's edit box; the area is recognised on its own (on
// the engine's thread) and its text put there. In definition mode ("Form
// Tanıt Aktif") the area is also recorded as that box's area of the current
// document type, and the reference area dropped onto ERef can make the type
// detectable. Areas are recorded in the pixels of the page as the read placed
// it, the frame the custom reader cuts from, whatever view commands changed
// the view since. The window forwards its mouse events here and draws the
// selections and the highlight this object reports.
class DefinitionSession : public QObject {
    Q_OBJECT
public:
    // What lies under a point of the screen in this program's own windows: the
    // name of a field box, an empty text for anything else of ours, nullopt
    // when the point is not over one of our windows.
    using OwnWindowProbe = std::function<std::optional<QString>(QPoint screenPoint)>;

    DefinitionSession(DocumentWorkspace& workspace, const SettingsStore& store,
                      const Settings& settings, Interaction& interaction, Desktop& desktop,
                      ReadingServices& services, EngineThread& engine, QObject* parent = nullptr);

    void setOwnWindowProbe(OwnWindowProbe probe) { m_ownWindow = std::move(probe); }

    // Why a typed type name cannot be used (it would break the definition
    // files' lines or sections); empty when it can.
    static QString nameProblem(const QString& name);

    // "Form Tanıt Aktif". On: shows ERef and asks for the type to define; the
    // mode stays off when the clerk cancels or names no usable type. Off: hides
    // ERef and clears the current document type. definitionModeChanged tells
    // the button where it ended.
    void setDefinitionMode(bool on);
    bool definitionMode() const { return m_definitionMode; }

    // A view's selection changed (SelectionChangeOn, SelectionChangeArka);
    // `selection` in the pixels of the view's image, null when none.
    void SelectionChange(ImageHolder view, const QRect& selection);
    // A button pressed in a view (MouseDownOn, MouseDownArka): the right button
    // removes that view's selection; another one starts the drag when the view
    // has a selection. True when a drag started.
    bool MouseDown(ImageHolder view, Qt::MouseButton button);
    // The pointer moved during the drag (MouseMoveOn): the window or box under
    // it carries the highlight.
    void MouseMove(QPoint screenPoint);
    // The button released (MouseUpOn): the drag ends; over an edit box the
    // area is recognised and its text goes there.
    void MouseUp(QPoint screenPoint);

    bool dragging() const { return m_dragging; }
    // The last selection in the four-number form of the layout definitions
    // ("left,top,right,bottom", right and bottom the first pixels outside),
    // until it is recorded; empty when there is none.
    const QString& rememberedArea() const { return m_area; }
    // The field box of our own window under the dragged area; empty when none.
    const QString& highlightedBox() const { return m_highlightedBox; }
    WindowId highlightedWindow() const { return m_highlightedWindow; }

    // The boxes a drop never writes into: the record number and the archive
    // paths belong to the stored record.
    static bool takesDrops(const QString& box);

signals:
    void definitionModeChanged(bool on);
    void draggingChanged(bool on);
    void highlightChanged();
    // A dropped area's recognition ended and its text was placed (or refused).
    void dropFinished();

private:
    struct Drop {
        QString box; // our own field box; empty for another program's control
        std::optional<PickedControl> control;
    };
    // The selection a drop carries: its pixels, where it lies in the view and
    // the way from the view to the page.
    struct Area {
        QImage image;
        QRect inView;
        QTransform toPage;
        QString text; // the four numbers of the page's pixels
        // The whole view, for a reference area: read as detection reads a page.
        QImage page;
    };
    struct Recognised {
        QString text;
        QList<SWord> pageWords; // of Area::page, in 150-dpi units
        QString error;
        bool written = false; // another program's box took the text
    };
    std::optional<Drop> dropTargetAt(QPoint screenPoint);
    void setHighlight(const QString& box, WindowId window);
    void finishDrop(const Drop& drop, const Recognised& result, const Area& area,
                    const QString& type, bool defining);
    void record(const QString& type, const QString& box, const Area& area,
                const Recognised& result);
    // The reference area's numbers with its top moved to the top of the
    // page's word (or line) holding its text: the edge detection measures the
    // next page's reference by.
    QString referenceArea(const Area& area, const Recognised& result) const;
    bool desktopFree() const;

    DocumentWorkspace& m_workspace;
    const SettingsStore& m_store;
    const Settings& m_settings;
    Interaction& m_interaction;
    Desktop& m_desktop;
    ReadingServices& m_services;
    EngineThread& m_engine;
    OwnWindowProbe m_ownWindow;

    bool m_definitionMode = false;
    bool m_dragging = false;
    QString m_area;
    Area m_selected;
    ImageHolder m_selectedView = ImageHolder::On;
    QString m_highlightedBox;
    WindowId m_highlightedWindow = 0;
};

} // namespace zenotra
