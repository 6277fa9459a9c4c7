#pragma once

#include <QList>
#include <QSize>
#include <QString>

namespace zenotra {

// A key of the settings file with its default. Keys are matched without regard
// to letter case but spelled exactly as the Windows program wrote them,
// doubled blanks included.
struct SettingKey {
    const char* section;
    const char* key;
    const char* defaultValue; // nullptr: computed (see allSettingKeys)

    QString sectionName() const { return QString::fromUtf8(section); }
    QString keyName() const { return QString::fromUtf8(key); }
    QString defaultText() const { return QString::fromUtf8(defaultValue ? defaultValue : ""); }
};

namespace Keys {
// [Aktarim]
inline constexpr SettingKey KeyStrokeGonder{"Aktarim", "Aktarırken KeyStroke Gonder", "0"};
inline constexpr SettingKey SendKeysIleGonder{"Aktarim", "Aktarırken SendKeys Ile Gonder", "0"};
inline constexpr SettingKey TusDizinineGoreGonder{"Aktarim", "Aktarırken TusDizinineGore Gonder",
                                                  "0"};
inline constexpr SettingKey BuyukHarfeCevir{"Aktarim", "Aktarım Sirasinda Buyuk Harfe Cevir", "1"};
inline constexpr SettingKey SendKeysOnce{"Aktarim", "SendKeys den  Once Gonder", "^A{DEL}"};
inline constexpr SettingKey SendKeysSonra{"Aktarim", "SendKeys den Sonra Gonder", "~"};
inline constexpr SettingKey TusDizini{
    "Aktarim", "Tus Dizini",
    "{TAB}{TAB}{TAB}{TAB}{TAB}{TAB}{TAB}[PASS_UYRUK]{TAB}[BELGETIPI]{TAB}[PASS_NO]{TAB}[TCNO]{TAB}"
    "[SERINO]{TAB}{TAB}{TAB}{TAB}[PASS_CINSIYET]{TAB}[DOGUMTARIHI]{TAB}[DOGUMYERI]{TAB}[BABAADI]{"
    "TAB}[ANAADI]{TAB}[PASS_UYRUK]{TAB}[NKO_IL]{TAB}[NKO_ILCE]{TAB}[NKO_MAHALLEKOY]"};
inline constexpr SettingKey SendKeysBekleme{"Aktarim", "SendKeys den Sonra Bekleme Suresi", "200"};
inline constexpr SettingKey WebSayfasinaAktarim{"Aktarim", "Web Sayfasina Aktarim Yapilacak", "0"};
inline constexpr SettingKey WmSetFocus{"Aktarim", "Aktarimda WM_SetFocus Kullan", "0"};
inline constexpr SettingKey FormAdi{"Aktarim", "Aktarilacak Form Adi", ""};
inline constexpr SettingKey FormClass{"Aktarim", "Aktarilacak Form Class", ""};
inline constexpr SettingKey Form2Adi{"Aktarim", "Aktarilacak 2.Form Adi", ""};
inline constexpr SettingKey Form2Class{"Aktarim", "Aktarilacak 2.Form Class", ""};
inline constexpr SettingKey OnRefAlani{"Aktarim", "Nufus Cuzdani On Ref Alani", "NÜFUS"};
inline constexpr SettingKey ArkaRefAlani{"Aktarim", "Nufus Cuzdani Arka  Ref Alani", "MAHALLE"};
inline constexpr SettingKey OnRefYMin{"Aktarim", "Nufus Cuzdani OnRef Alani YMIN", "20"};
inline constexpr SettingKey OnRefYMax{"Aktarim", "Nufus Cuzdani OnRef Alani YMAX", "100"};
inline constexpr SettingKey ArkaRefYMin{"Aktarim", "Nufus Cuzdani ArkaRef Alani YMIN", "100"};
inline constexpr SettingKey ArkaRefYMax{"Aktarim", "Nufus Cuzdani ArkaRef Alani YMAX", "160"};
inline constexpr SettingKey UyrukDogumYerine{"Aktarim", "Pasaportta Uyrugu Dogum Yerine de Yaz",
                                             "1"};
inline constexpr SettingKey DogumTarihiAyiracGonderme{"Aktarim",
                                                      "Dogum Tarihinde . veya / gönderme", "1"};
inline constexpr SettingKey ComboSiraNo{"Aktarim", "Comboboxlara SiraNo Gonder", "0"};
inline constexpr SettingKey SiraNoTab{"Aktarim", "SiraNodan Sonra Tab Gonder", "0"};
inline constexpr SettingKey SiraNoEnter{"Aktarim", "SiraNodan Sonra Enter Gonder", "0"};
inline constexpr SettingKey TurkceHarfDegistir{"Aktarim", "ÜÇÖİŞĞ ile UCOSIG ile degistir", "0"};
// The browser Zenotra starts for a web front-office program: with a debugging
// port (0: none) the web-form script runs through it instead of the address bar.
inline constexpr SettingKey TarayiciPortu{"Aktarim", "Web Tarayici Hata Ayiklama Portu", "0"};
inline constexpr SettingKey TarayiciProgrami{"Aktarim", "Web Tarayici Programi", "chromium"};
inline constexpr SettingKey TarayiciAdresi{"Aktarim", "Web Tarayici Acilis Adresi", ""};
// "1": a web form's mapped field keeps what it holds when this record has no
// value for it (pages that fill fields themselves); "0": it is emptied.
inline constexpr SettingKey WebBosAlanlariAtla{"Aktarim", "Web Formunda Bos Alanlari Atla", "0"};
// [Vorsel Otel]
inline constexpr SettingKey HotelConnectionStr{"Vorsel Otel", "ConnectionStr", ""};
// [Rezervasyon]
inline constexpr SettingKey AdresIlIlce{
    "Rezervasyon", "Misafir Adres Bilgilerine Nufus Kayıt IL ve ILCE yi aktar", "1"};
inline constexpr SettingKey Adres1Alani{"Rezervasyon", "Misafir Adres1 ALANI", "ADRES1"};
inline constexpr SettingKey Adres2Alani{"Rezervasyon", "Misafir Adres2 ALANI", "ADRES2"};
inline constexpr SettingKey MadiDegistir{
    "Rezervasyon", "Profilleri açtıktan sonra rezervasyondaki MADI alanını değiştir", "1"};
inline constexpr SettingKey MadiSoyadAd{"Rezervasyon", "MADI Soyad Ad Seklinde Olussun", "1"};
// [Scanner]
inline constexpr SettingKey DefaultResolution{"Scanner", "Default Resolution", "300"};
// [Common]
inline constexpr SettingKey ListedeYonTuslari{"Common", "Listede Yon Tusları Ile Kaydi Goster",
                                              "1"};
inline constexpr SettingKey GlobalKey{"Common", "Global Key (Ins:0 CtrALtT:1 CtrW:2 CtrlS:3)", "0"};
inline constexpr SettingKey OtomatikTani{"Common", "Nufus Cuzdanini Otomatik Tani", "1"};
inline constexpr SettingKey OrjinalResmiGoster{"Common", "Orjinal Resmi Goster", "0"};
inline constexpr SettingKey ArchivePath{"Common", "ArchivePath", nullptr};
inline constexpr SettingKey DatedArchive{"Common", "Archive\\YYYY\\MM\\DD\\ klasorunu kullan", "0"};
inline constexpr SettingKey DefaultScanner{"Common", "Default Scanner", ""};
inline constexpr SettingKey TarihAyiraci{"Common", "Tarih Ayiraci", "."};
inline constexpr SettingKey AdminSifre{"Common", "Admin Sifre", ""};
inline constexpr SettingKey OtomatikAktarilacak{"Common", "Otomatik aktarilacak kimlikturleri",
                                                "PASAPORT"};
// [Tarama Sonrası]
inline constexpr SettingKey OtomatikFormaGonder{"Tarama Sonrası", "Otomatik Forma Gonder", "0"};
// [Gorunum]
inline constexpr SettingKey Width{"Gorunum", "Width", nullptr};
inline constexpr SettingKey Height{"Gorunum", "Height", nullptr};
inline constexpr SettingKey DebugAktif{"Gorunum", "Debug Aktif", "0"};
inline constexpr SettingKey OrjinalResimAktif{"Gorunum", "Orjinal Resim Aktif", "0"};
inline constexpr SettingKey Tema{"Gorunum", "Tema", "Caramel"};
inline constexpr SettingKey HergunFarkliTema{"Gorunum", "Hergun farkli Tema", "1"};
// [OCR]
inline constexpr SettingKey HassasProfile{"OCR", "Hassas Profile", "DocumentArchiving_Accuracy"};
inline constexpr SettingKey HizliProfile{"OCR", "Hizli Profile", "DocumentArchiving_Speed"};
inline constexpr SettingKey MinSkor{"OCR", "Kimlik Tipi Secimi İçin Min Skor %", "65"};
// Other sections
inline constexpr SettingKey UpgradeDone{"Reserved", "Veritabani Guncellemeleri Yapildi 2", "0"};
inline constexpr SettingKey BackupAtStart{"Yedekleme", "Acılısta Otomatik Yedekleme Aktif", "0"};
inline constexpr SettingKey BackupFolder{"Yedekleme", "Otomatik Yedekleme Dizini", nullptr};
inline constexpr SettingKey RecordConnectionString{"Kimlik Veritabani", "Connection String",
                                                   nullptr};
// The engine's data folder stands where the Windows engine's library path stood. On
// Windows the installer puts the data beside the program (a relative path is taken
// from the program's own folder there).
#ifdef _WIN32
inline constexpr SettingKey EngineDataPath{"Sistem", "Tesseract Data Path", "tessdata/"};
#else
inline constexpr SettingKey EngineDataPath{"Sistem", "Tesseract Data Path",
                                           "/usr/share/tesseract-ocr/5/tessdata/"};
#endif
inline constexpr SettingKey EngineLog{"Engine", "OCR Loglarini Tut", "0"};
inline constexpr SettingKey OnyuzTemizle{"Otomatik", "Onyuz ise Once Temizle", "1"};
// The threshold of the program's own log in Config/ (see LogFile::thresholdFromText).
inline constexpr SettingKey LogLevel{"Gunluk", "Seviye", "warning"};
// [Destek]: the supplier's addresses and contacts of the "Yardım" tab; the
// defaults are placeholders for the supplier to fill in.
inline constexpr SettingKey KlavuzSunucusu{"Destek", "Klavuz ve Video Sunucusu",
                                           "destek.example.com"};
inline constexpr SettingKey GuncellemeSunucusu{"Destek", "Guncelleme Sunucusu",
                                               "guncelleme.example.com"};
inline constexpr SettingKey DestekEmail{"Destek", "Destek EMail", "destek@example.com"};
inline constexpr SettingKey DestekFirma{"Destek", "Firma Adi", "Zenotra Destek Merkezi"};
// "place: telephone" entries separated by ";".
inline constexpr SettingKey BolgeOfisleri{
    "Destek", "Bolge Ofisleri",
    "İstanbul: 0 (212) 000 00 00; Ankara: 0 (312) 000 00 00; İzmir: 0 (232) 000 00 00; "
    "Antalya: 0 (242) 000 00 00"};
inline constexpr SettingKey CagriMerkezi{"Destek", "Cagri Merkezi", "0 (850) 000 00 00"};
inline constexpr SettingKey WebAdresi{"Destek", "Web Adresi", "https://www.example.com"};
// [Gizlilik]: guest data the law lets a lodging business keep, and for how long.
// The list is comma-separated document-type names; its default names the
// Turkish identity documents (computed from workspace/DocumentTypeNames.h).
inline constexpr SettingKey ArsivlenmeyecekTurler{"Gizlilik", "Arsivlenmeyecek Belge Turleri",
                                                  nullptr};
inline constexpr SettingKey OzelNitelikliKaydet{"Gizlilik", "Ozel Nitelikli Verileri Kaydet", "0"};
// Days after the departure date (the entry date when there is none); 0 keeps.
inline constexpr SettingKey ResimSaklamaSuresi{"Gizlilik", "Resim Saklama Suresi (Gun)", "0"};
inline constexpr SettingKey KayitSaklamaSuresi{"Gizlilik", "Kayit Saklama Suresi (Gun)", "0"};
} // namespace Keys

// The defaults that depend on where the program runs.
struct ComputedDefaults {
    QString programFolder; // with its closing "/"
    QSize windowSize;
    QString backupFolder;     // root of the weekly backups
    QString connectionString; // default record-database connection string
};

QString defaultBackupFolder();
// Names the SQLite file db/MIRAVKIMLIK.sqlite relative to the program folder.
QString defaultRecordConnectionString();

// Every key of the settings file, in the order a first start writes them.
QList<SettingKey> allSettingKeys();
// The default of `key`, computed ones included.
QString defaultOf(const SettingKey& key, const ComputedDefaults& computed);

} // namespace zenotra
