#pragma once

#include "hotel/HotelConnectionForm.h"

#include <QHash>
#include <QString>

namespace zenotra {

// How the records reach the front-office program, as the set-up assistant
// offers it; each is a combination of the transfer settings of [Aktarim].
enum class FrontOfficeMode {
    KeyTemplate,  // "Tus Dizini" typed into the window
    Keystrokes,   // mapped controls, each value typed key by key
    Messages,     // mapped controls, each value set directly
    WebForm,      // the page's fields through the browser's debugging port
    HotelDatabase // the guest list of the hotel database, no window
};

// What the clerk chose on the set-up assistant's pages, before it is written.
struct SetupChoices {
    // Scanner
    QString scanner;
    int resolution = 300;
    // Front-office mode
    FrontOfficeMode mode = FrontOfficeMode::KeyTemplate;
    QString keyTemplate;
    // Target window
    QString targetCaption;
    QString targetClass;
    // Web form: the browser, the page and the page field of each box.
    int browserPort = 0;
    QString browserProgram;
    QString pageAddress;
    QHash<QString, QString> webFields; // box name -> the page element's name
    // Hotel database
    HotelConnectionForm hotel;
    // Privacy
    QString noArchiveTypes; // comma-separated document-type names
    bool keepSpecialCategory = false;
    int imageRetentionDays = 0;
    int recordRetentionDays = 0;
};

} // namespace zenotra
