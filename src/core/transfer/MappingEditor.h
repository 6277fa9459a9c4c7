#pragma once

#include "transfer/ControlPicker.h"
#include "transfer/Desktop.h"
#include "transfer/MappingTable.h"

#include <QObject>
#include <QString>

namespace zenotra {

class FieldPanel;
class Interaction;
class SettingsStore;

// The behaviour of the mapping editor ("Form Ayarla"): the table of one form
// at a time, the target window chosen by the first drop, the drag that pairs
// the selected row with a control of that window, saving, clearing and the web
// mode switch. The window only shows it and passes the clerk's actions on.
class MappingEditor : public QObject {
    Q_OBJECT
public:
    MappingEditor(const SettingsStore& store, QString configFolder, const FieldPanel& panel,
                  Desktop& desktop, Interaction& interaction, QObject* parent = nullptr);

    static QString emptyLabel() { return QStringLiteral(".................."); }
    static QString startMessage();
    static QString webHint();
    // A drop that found no control where it was released.
    static QString nothingPickedText();

    // The editor's creation: form 1's table, the web mode box from the settings
    // (a hint when it is on, as a click would show).
    void start();

    // "Form No": empties the table, loads the form's file when it exists and
    // shows its caption and class settings; every box without a row gets an
    // unpaired one. Unsaved pairings of the other form are dropped.
    void selectForm(int form);
    void selectRow(int row);

    // The drag of the target symbol. `ownWindow` is the editor's own window: a
    // drop there (or on whatever has the focus) is ignored.
    void setOwnWindow(WindowId window) { m_ownWindow = window; }
    void dragStart();
    void dragMove(QPoint screenPoint);
    void dragRelease(QPoint screenPoint);
    bool dragging() const { return m_picker.active(); }

    // "Kaydet", "Temizle": each asks first.
    void save();
    void clear();
    // "Aktarılacak Form Web Sayfasıdır".
    void setWebMode(bool on);

    int form() const { return m_form; }
    const QString& captionLabel() const { return m_caption; }
    const QString& classLabel() const { return m_class; }
    const QString& message() const { return m_message; }
    const MappingTable& table() const { return m_table; }
    int selectedRow() const { return m_selected; }
    bool webMode() const { return m_webMode; }
    QString filePath(int form) const;

signals:
    // Anything shown changed.
    void changed();

private:
    void addMissingRows();

    const SettingsStore& m_store;
    QString m_configFolder;
    const FieldPanel& m_panel;
    Desktop& m_desktop;
    Interaction& m_interaction;
    WindowId m_ownWindow = 0;
    ControlPicker m_picker;
    int m_form = 1;
    QString m_caption = emptyLabel();
    QString m_class = emptyLabel();
    QString m_message = startMessage();
    MappingTable m_table;
    int m_selected = -1;
    bool m_webMode = false;
};

} // namespace zenotra
