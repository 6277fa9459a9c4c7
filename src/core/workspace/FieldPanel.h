#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace zenotra {

enum class FieldPage { Front, Back, Debug };

// One labelled one-line box of the field panel.
struct FieldBox {
    QString name;  // component name, e.g. "EDIT_TCNO"
    QString label; // caption of its label; empty when it has none
    FieldPage page = FieldPage::Front;
    bool visible = true;
    QString text;
    QColor colour;
};

// The named field boxes that hold the current document's fields. Every change of
// a box's text, by a reader or by the clerk, runs that box's change handler
// (validators recolour the box there). Changes made from another thread (a read on
// its worker) are carried out in the panel's own thread, which the caller waits for.
class FieldPanel : public QObject {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(FieldPanel&, const QString& box)>;

    static QColor normalColour();  // the window background colour
    static QColor warningColour(); // $00AAAAFF: light red

    explicit FieldPanel(QObject* parent = nullptr);

    const QList<FieldBox>& boxes() const { return m_boxes; }
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // Exact name first; the Windows controls matched names without regard to case.
    const FieldBox* box(const QString& name) const;

    // The calls below take names the program itself spells (Box::…). An unknown
    // name is a fault: it is logged, asserted in debug builds and, when strict
    // names are on, stops the process; otherwise it is ignored.
    QString text(const QString& name) const;
    void setText(const QString& name, const QString& text);
    // For names that come from outside (definition files): an unknown name is
    // ignored, as a write into a missing control would be.
    void setTextIfPresent(const QString& name, const QString& text);
    void setColour(const QString& name, const QColor& colour);
    void setVisible(const QString& name, bool visible);
    void setLabel(const QString& name, const QString& label);

    void setChangeHandler(const QString& name, ChangeHandler handler);

    // Strict names stop the process at an unknown name; on when the environment
    // sets ZENOTRA_STRICT_FIELD_NAMES (every test does).
    static bool strictNames();
    static void setStrictNames(bool on);

    // Empties every box but EDIT_NULL (which keeps its placeholder text) and runs
    // the change handlers, as clearing each box of the window would.
    void clearAll();

    // The texts as a read left them or a record was shown (clearAll marks the
    // empty panel): editedBoxes() names the boxes changed since, by the clerk
    // or anyone else.
    void markUnedited();
    QStringList editedBoxes() const;

signals:
    void textChanged(const QString& name);
    void colourChanged(const QString& name);
    void visibilityChanged(const QString& name);
    void labelChanged(const QString& name);

private:
    qsizetype indexOf(const QString& name) const;
    // indexOf for a name the program spells: reports an unknown one.
    qsizetype knownIndex(const QString& name) const;

    QList<FieldBox> m_boxes;
    QStringList m_unedited;
    QList<ChangeHandler> m_handlers;
};

} // namespace zenotra
