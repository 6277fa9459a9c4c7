/*
 * Builds the in-memory Settings from the settings store, reading each key through Reader, which
 * falls back to the key's default, computed ones included. Besides plain copies, it derives the
 * temp/, Config/ and archive paths under the program folder and creates them, scales the Y limits
 * to 300 dpi, resets an out-of-range global key, and pushes the recognition toggle, scan
 * resolution, window size and page visibility into the workspace. The computed defaults take the
 * workspace's window size before this function sets it, so that order matters.
 */
#include "settings/LoadSettings.h"

#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentWorkspace.h"

#include <QDir>

namespace zenotra {

namespace {

// Reads one key, passing the store its default as defaultOf gives it, so a fixed default and a
// computed one are handled alike.
struct Reader {
    const SettingsStore& store;
    ComputedDefaults computed;

    QString text(const SettingKey& k) const {
        return store.text(k.sectionName(), k.keyName(), defaultOf(k, computed));
    }
    // Only the exact text "1" is true; "true", "yes" or " 1" read as false.
    bool flag(const SettingKey& k) const { return text(k) == QStringLiteral("1"); }
    // Text that does not parse as an int, "abc" or an empty value for instance, gives the
    // default's integer instead; a computed default that is empty turns into 0 through toInt.
    int integer(const SettingKey& k) const {
        bool ok = false;
        const int v = text(k).toInt(&ok);
        return ok ? v : defaultOf(k, computed).toInt();
    }
};

} // namespace

Settings LoadSettings(const SettingsStore& store, DocumentWorkspace& workspace, QDate today) {
    using namespace Keys;
    Settings s;
    const QString home = store.programFolder();
    // The window size is taken here, before the workspace's size is set below, so a file without
    // Width or Height keeps the window at its current size.
    Reader r{
        store,
        {home, workspace.windowSize(), defaultBackupFolder(), defaultRecordConnectionString()}};
    s.programFolder = home;
    s.settingsFile = store.settingsFile();

    s.keyStrokeGonder = r.flag(KeyStrokeGonder);
    s.sendKeysIleGonder = r.flag(SendKeysIleGonder);
    s.tusDizinineGoreGonder = r.flag(TusDizinineGoreGonder);
    s.buyukHarfeCevir = r.flag(BuyukHarfeCevir);
    s.sendKeysOnce = r.text(SendKeysOnce);
    s.sendKeysSonra = r.text(SendKeysSonra);
    s.tusDizini = r.text(TusDizini);
    s.sendKeysBekleme = r.integer(SendKeysBekleme);
    s.webSayfasinaAktarim = r.flag(WebSayfasinaAktarim);
    s.wmSetFocus = r.flag(WmSetFocus);

    s.hotelConnectionStr = r.text(HotelConnectionStr);
    s.formAdi = r.text(FormAdi);
    s.formClass = r.text(FormClass);
    s.form2Adi = r.text(Form2Adi);
    s.form2Class = r.text(Form2Class);

    s.tempFolder = home + QStringLiteral("temp/");
    QDir().mkpath(s.tempFolder);
    s.ocrImagePath = s.tempFolder + QStringLiteral("LastOCRImage");

    s.adresIlIlce = r.flag(AdresIlIlce);
    s.adres1Alani = r.text(Adres1Alani);
    s.adres2Alani = r.text(Adres2Alani);

    s.onRefWord = r.text(OnRefAlani);
    s.arkaRefWord = r.text(ArkaRefAlani);

    // A zero or negative resolution would divide by zero in the scaling below, so it is replaced
    // first.
    int resolution = r.integer(DefaultResolution);
    if (resolution <= 0)
        resolution = int(Dpi::whenUnsetForYLimits);
    // Integer arithmetic truncates toward zero, as the limits need.
    auto scaled = [&](const SettingKey& k) {
        // The limits are stored for the file's resolution and held at 300 dpi: 20 at 200 dpi gives
        // 20*300/200 = 30, and 100 at 700 dpi gives 42 (42.86 truncated). The long long product
        // keeps large stored values from overflowing int before the division.
        return static_cast<int>(static_cast<long long>(r.integer(k)) * 300 / resolution);
    };
    s.onRefYMin = scaled(OnRefYMin);
    s.onRefYMax = scaled(OnRefYMax);
    s.arkaRefYMin = scaled(ArkaRefYMin);
    s.arkaRefYMax = scaled(ArkaRefYMax);

    s.listedeYonTuslari = r.flag(ListedeYonTuslari);
    s.globalKey = r.integer(GlobalKey);
    // Only values above 3 are reset; the key's name lists the shortcuts for 0 to 3.
    if (s.globalKey > 3)
        s.globalKey = 0;
    s.otomatikTani = r.flag(OtomatikTani);
    workspace.toggles().otoTani = s.otomatikTani;
    s.orjinalResmiGoster = r.flag(OrjinalResmiGoster);

    s.otomatikFormaGonder = r.flag(OtomatikFormaGonder);

    // Backslashes become "/" ("C:\Arsiv" turns into "C:/Arsiv/"), a relative path is put under the
    // program folder and a closing "/" is added, so the date folders can be appended directly.
    QString archive = r.text(ArchivePath);
    if (!archive.isEmpty())
        archive = QDir::fromNativeSeparators(archive);
    // A relative folder (the default "Archive/") lies in the program folder.
    if (!archive.isEmpty() && QDir::isRelativePath(archive))
        archive = home + archive;
    if (!archive.isEmpty() && !archive.endsWith(u'/'))
        archive += u'/';
    // archiveRoot keeps the folder without the date part.
    s.archiveRoot = archive;
    if (r.flag(DatedArchive)) {
        // The numbers are written without leading zeros, so month and day folders can be one
        // digit.
        archive +=
            QStringLiteral("%1/%2/%3/").arg(today.year()).arg(today.month()).arg(today.day());
    }
    s.archiveFolder = archive;
    if (!archive.isEmpty())
        QDir().mkpath(archive);

    s.configFolder = home + QStringLiteral("Config/");
    QDir().mkpath(s.configFolder);
    s.kimlikTanimFile = s.configFolder + QStringLiteral("KimlikTanim.cfg");
    s.barkodluKimlikTanimFile = s.configFolder + QStringLiteral("BarkodluKimlikTanim.cfg");
    s.postInfoFile = s.configFolder + QStringLiteral("PostInfo2.cfg");
    s.kimlikAktarFile = s.configFolder + QStringLiteral("KimlikAktar2.cfg");
    s.webAktarimFile = s.configFolder + QStringLiteral("WebAktarim.cfg");
    s.ocrLogFile = s.configFolder + QStringLiteral("OCRLog.txt");

    s.defaultScanner = r.text(DefaultScanner);
    s.dateSeparator = r.text(TarihAyiraci);
    s.adminSifre = r.text(AdminSifre);
    s.otomatikAktarilacak = r.text(OtomatikAktarilacak);

    // Held as written, 0 included: scanning and the word units count 0 as 150.
    s.resolution = r.integer(DefaultResolution);
    // The workspace gets the same unscaled value, 0 included.
    workspace.setScanResolution(s.resolution);

    workspace.setWindowSize(QSize(r.integer(Width), r.integer(Height)));
    s.debugAktif = r.flag(DebugAktif);
    s.orjinalResimAktif = r.flag(OrjinalResimAktif);
    workspace.setDebugPageVisible(s.debugAktif);
    workspace.setOriginalPageVisible(s.orjinalResimAktif);

    s.uyrukDogumYerine = r.flag(UyrukDogumYerine);
    s.dogumTarihiAyiracGonderme = r.flag(DogumTarihiAyiracGonderme);

    s.hassasProfile = r.text(HassasProfile);
    s.hizliProfile = r.text(HizliProfile);
    // The percentage becomes a fraction: the default 65 gives 0.65.
    s.minScore = r.integer(MinSkor) / 100.0;

    // The list is split on commas and each entry trimmed; "A, ,B" gives A and B, the blank entry
    // being dropped.
    for (const QString& type : r.text(ArsivlenmeyecekTurler).split(u',', Qt::SkipEmptyParts)) {
        if (!type.trimmed().isEmpty())
            s.noArchiveTypes << type.trimmed();
    }
    s.keepSpecialCategory = r.flag(OzelNitelikliKaydet);
    // A negative day count is raised to 0, the value that keeps data.
    s.imageRetentionDays = qMax(0, r.integer(ResimSaklamaSuresi));
    s.recordRetentionDays = qMax(0, r.integer(KayitSaklamaSuresi));
    return s;
}

} // namespace zenotra
