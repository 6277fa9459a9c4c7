/*
 * Supplies the defaults that are not fixed strings and the full list of keys. defaultOf returns a
 * key's own default when it has one; otherwise it matches the key by its section and key text and
 * computes the value from ComputedDefaults or the document-type names.
 */
#include "settings/SettingKeys.h"

#include "workspace/DocumentTypeNames.h"

#include <QDir>

#include <cstring>

namespace zenotra {

// The backup folder lies in the user's home folder, under "Yedek/".
QString defaultBackupFolder() {
    return QDir::homePath() + QStringLiteral("/Yedek/");
}

QString defaultRecordConnectionString() {
    // Relative to the program folder, so that the file never has to spell the
    // folder's name (which Windows-1254 may not hold) and a moved folder keeps
    // its own database.
    return QStringLiteral("Driver=QSQLITE;Data Source=db/MIRAVKIMLIK.sqlite");
}

QList<SettingKey> allSettingKeys() {
    using namespace Keys;
    return {KeyStrokeGonder,
            SendKeysIleGonder,
            TusDizinineGoreGonder,
            BuyukHarfeCevir,
            SendKeysOnce,
            SendKeysSonra,
            TusDizini,
            SendKeysBekleme,
            WebSayfasinaAktarim,
            TarayiciPortu,
            TarayiciProgrami,
            TarayiciAdresi,
            WebBosAlanlariAtla,
            WmSetFocus,
            HotelConnectionStr,
            FormAdi,
            FormClass,
            Form2Adi,
            Form2Class,
            AdresIlIlce,
            Adres1Alani,
            Adres2Alani,
            OnRefAlani,
            ArkaRefAlani,
            DefaultResolution,
            OnRefYMin,
            OnRefYMax,
            ArkaRefYMin,
            ArkaRefYMax,
            ListedeYonTuslari,
            GlobalKey,
            OtomatikTani,
            OrjinalResmiGoster,
            OtomatikFormaGonder,
            ArchivePath,
            DatedArchive,
            DefaultScanner,
            TarihAyiraci,
            AdminSifre,
            OtomatikAktarilacak,
            Width,
            Height,
            DebugAktif,
            OrjinalResimAktif,
            UyrukDogumYerine,
            DogumTarihiAyiracGonderme,
            HassasProfile,
            HizliProfile,
            MinSkor,
            UpgradeDone,
            RecordConnectionString,
            EngineDataPath,
            EngineLog,
            BackupAtStart,
            BackupFolder,
            OnyuzTemizle,
            Tema,
            HergunFarkliTema,
            ComboSiraNo,
            SiraNoTab,
            SiraNoEnter,
            TurkceHarfDegistir,
            MadiDegistir,
            MadiSoyadAd,
            LogLevel,
            KlavuzSunucusu,
            GuncellemeSunucusu,
            DestekEmail,
            DestekFirma,
            BolgeOfisleri,
            CagriMerkezi,
            WebAdresi,
            ArsivlenmeyecekTurler,
            OzelNitelikliKaydet,
            ResimSaklamaSuresi,
            KayitSaklamaSuresi};
}

QString defaultOf(const SettingKey& key, const ComputedDefaults& computed) {
    // Any non-null default wins, an empty one included; only keys with nullptr reach the
    // comparisons below.
    if (key.defaultValue)
        return key.defaultText();
    auto is = [&key](const SettingKey& other) {
        // Keys are compared by their text with strcmp, case-sensitively, so a copy of a Keys entry
        // matches as well as the entry itself.
        return std::strcmp(key.section, other.section) == 0 && std::strcmp(key.key, other.key) == 0;
    };
    if (is(Keys::ArchivePath))
        return QStringLiteral("Archive/"); // relative to the program folder
    // The size comes from ComputedDefaults; a window 1024 wide gives "1024".
    if (is(Keys::Width))
        return QString::number(computed.windowSize.width());
    if (is(Keys::Height))
        return QString::number(computed.windowSize.height());
    if (is(Keys::BackupFolder))
        return computed.backupFolder;
    if (is(Keys::RecordConnectionString))
        return computed.connectionString;
    // The names are joined with commas, the form LoadSettings splits again.
    if (is(Keys::ArsivlenmeyecekTurler))
        return DocumentTypeNames::identityDocuments().join(u',');
    // A key with a nullptr default that is not listed above gets an empty default.
    return QString();
}

} // namespace zenotra
