#pragma once

#include "setup/SetupChoices.h"
#include "transfer/ControlPicker.h"
#include "transfer/Desktop.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

namespace zenotra {

class Scanner;
class SecretStore;
class SettingsStore;

// The model of "Kurulum Sihirbazı": the scanner, the front-office mode, the
// target window (picked by dropping a symbol on it), the web form's fields,
// the hotel database and the privacy choices, each page written into the same
// settings and definition files the settings editor and the mapping editor
// write, so that every station reads them as before. The window only shows it;
// its blocking helpers (test scan, the hotel database, the page's fields) are
// meant to run off the window's thread.
class SetupAssistant : public QObject {
    Q_OBJECT
public:
    SetupAssistant(const SettingsStore& store, const SecretStore& secrets, Desktop& desktop,
                   QObject* parent = nullptr);

    static QString title() { return QStringLiteral("Kurulum Sihirbazı"); }
    // The question at a start that finds no settings file.
    static QString firstStartQuestion();
    static QString modeCaption(FrontOfficeMode mode);
    static QString modeHint(FrontOfficeMode mode);
    static QList<FrontOfficeMode> modes();

    // The choices as the files hold them now (defaults where a key is missing).
    void load();
    SetupChoices& choices() { return m_choices; }
    const SetupChoices& choices() const { return m_choices; }
    // Whether the mode sends into a window of the front-office program.
    bool needsWindow() const { return m_choices.mode != FrontOfficeMode::HotelDatabase; }

    // Scanner page: the listing's names; the one equal to the chosen scanner
    // is selected (-1 when none is).
    void setScanners(const QStringList& names);
    const QStringList& scanners() const { return m_scanners; }
    int selectedScanner() const { return int(m_scanners.indexOf(m_choices.scanner)); }
    // One page from `scanner`'s source `name`; a null image with `problem` set
    // when none came. Blocks for the scan.
    static QImage testScan(Scanner& scanner, const QString& name, QString* problem);
    // The image file a desk without a scanner reads from.
    static QImage testFile(const QString& path, QString* problem);

    // Target page: the drop of the target symbol. A drop on `ownWindow` (the
    // assistant) or where no window is picks nothing.
    void setOwnWindow(WindowId window) { m_ownWindow = window; }
    void pickStart();
    void pickMove(QPoint screenPoint);
    void pickRelease(QPoint screenPoint);
    bool picking() const { return m_picker.active(); }

    // Web page: the boxes a page field can be chosen for (name, caption).
    static QList<QPair<QString, QString>> webBoxes();
    // The script that lists the page's fillable elements by name, and its
    // answer read back (names in page order, each once).
    static QString fieldListScript();
    static QStringList parseFieldList(const QString& value);
    void setPageFields(const QStringList& fields);
    const QStringList& pageFields() const { return m_pageFields; }

    // Hotel page: connects with `connectionString` (passwords revealed) and
    // says what it found. Blocks up to the connect time-out.
    struct HotelFindings {
        bool connected = false;
        QString result;       // the connection's outcome, in Turkish
        QStringList tables;   // the front-office tables found
        QStringList problems; // what the guest list would lack
    };
    HotelFindings examineHotel(const QString& connectionString) const;
    static QStringList hotelTables();

    // Each page's writing; saveAll writes them all in page order.
    void saveScanner() const;
    // The transfer mode flags and, for the key template, "Tus Dizini".
    void saveMode() const;
    // The target window's caption and class (emptied for the hotel database).
    void saveTarget() const;
    // The browser keys and "WebAktarim.cfg" (elements by name).
    void saveWeb() const;
    // [Vorsel Otel] "ConnectionStr", sealed, when a server is given.
    void saveHotel() const;
    void savePrivacy() const;
    void saveAll() const;

    QString webFormFile() const;

signals:
    void changed();

private:
    const SettingsStore& m_store;
    const SecretStore& m_secrets;
    SetupChoices m_choices;
    QStringList m_scanners;
    QStringList m_pageFields;
    WindowId m_ownWindow = 0;
    ControlPicker m_picker;
};

} // namespace zenotra
