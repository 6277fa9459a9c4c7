#pragma once

#include "workspace/Resolution.h"

#include <QString>
#include <QStringList>

namespace zenotra {

// The settings record that LoadSettings fills at start-up and after the settings
// editor closes; the other subsystems read it. Keys not held here are read at
// the moment of use.
struct Settings {
    // [Aktarim]
    bool keyStrokeGonder = false;
    bool sendKeysIleGonder = false;
    bool tusDizinineGoreGonder = false;
    bool buyukHarfeCevir = true;
    QString sendKeysOnce;
    QString sendKeysSonra;
    QString tusDizini;
    int sendKeysBekleme = 200;
    bool webSayfasinaAktarim = false;
    bool wmSetFocus = false;
    QString formAdi;
    QString formClass;
    QString form2Adi;
    QString form2Class;
    QString onRefWord;
    QString arkaRefWord;
    int onRefYMin = 20; // the four limits are scaled to the scan resolution
    int onRefYMax = 100;
    int arkaRefYMin = 100;
    int arkaRefYMax = 160;
    bool uyrukDogumYerine = true;
    bool dogumTarihiAyiracGonderme = true;
    // [Vorsel Otel]
    QString hotelConnectionStr;
    // [Rezervasyon]
    bool adresIlIlce = true;
    QString adres1Alani;
    QString adres2Alani;
    // [Scanner]
    double resolution = Dpi::standard;
    // [Common]
    bool listedeYonTuslari = true;
    int globalKey = 0;
    bool otomatikTani = true;
    bool orjinalResmiGoster = false;
    QString archiveFolder; // with the dated part when that option is on; ends with "/"
    QString archiveRoot;   // the archive folder without its dated part; ends with "/"
    QString defaultScanner;
    QString dateSeparator = QStringLiteral(".");
    QString adminSifre;
    QString otomatikAktarilacak;
    // [Tarama Sonrası]
    bool otomatikFormaGonder = false;
    // [Gorunum]
    bool debugAktif = false;
    bool orjinalResimAktif = false;
    // [OCR]
    QString hassasProfile;
    QString hizliProfile;
    double minScore = 0.65;
    // [Gizlilik]
    QStringList noArchiveTypes;       // document types whose images are never archived
    bool keepSpecialCategory = false; // blood group and religion go into records
    int imageRetentionDays = 0;       // 0 keeps images
    int recordRetentionDays = 0;      // 0 keeps records

    // Paths fixed by LoadSettings.
    QString programFolder;
    QString settingsFile;
    QString tempFolder;
    QString ocrImagePath; // temp/LastOCRImage
    QString configFolder;
    QString kimlikTanimFile;
    QString barkodluKimlikTanimFile;
    QString postInfoFile;
    QString kimlikAktarFile;
    QString webAktarimFile;
    QString ocrLogFile;
};

} // namespace zenotra
