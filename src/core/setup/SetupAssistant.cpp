/*
 * Reads the assistant's choices from the settings store, the secret store and the web-form
 * definition file, lets the pages edit them in memory, and writes them back page by page. load
 * builds a fresh SetupChoices and swaps it in whole, replacing any unsaved edits, then emits
 * changed; the setters and the target drop also emit changed after each edit. The test scan, test
 * file, field-list script and hotel examination only report what they find and change no choice.
 * The save methods only read m_choices, and saveTarget depends on the mode already chosen, because
 * needsWindow reads m_choices.mode.
 */
#include "setup/SetupAssistant.h"

#include "acquire/Scanner.h"
#include "hotel/HotelDatabase.h"
#include "hotel/ProfileTransfer.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "transfer/WebFormScript.h"
#include "workspace/EException.h"
#include "workspace/FieldBoxNames.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace zenotra {

namespace {

// A key missing from the store yields the key's own default text.
QString readKey(const SettingsStore& store, const SettingKey& key) {
    return store.text(key.sectionName(), key.keyName(), key.defaultText());
}

void writeKey(const SettingsStore& store, const SettingKey& key, const QString& value) {
    store.write(key.sectionName(), key.keyName(), value);
}

// Flags are stored as the text "1" or "0", and load's flag lambda counts only "1" as on.
void writeFlag(const SettingsStore& store, const SettingKey& key, bool on) {
    writeKey(store, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

SetupAssistant::SetupAssistant(const SettingsStore& store, const SecretStore& secrets,
                               Desktop& desktop, QObject* parent)
    : QObject(parent), m_store(store), m_secrets(secrets), m_picker(desktop) {}

QString SetupAssistant::firstStartQuestion() {
    return QStringLiteral("Zenotra bu bilgisayarda ilk kez açılıyor. Tarayıcı, ön büro programı "
                          "ve gizlilik ayarları için Kurulum Sihirbazı açılsın mı?");
}

QList<FrontOfficeMode> SetupAssistant::modes() {
    return {FrontOfficeMode::KeyTemplate, FrontOfficeMode::Keystrokes, FrontOfficeMode::Messages,
            FrontOfficeMode::WebForm, FrontOfficeMode::HotelDatabase};
}

QString SetupAssistant::modeCaption(FrontOfficeMode mode) {
    switch (mode) {
    case FrontOfficeMode::KeyTemplate:
        return QStringLiteral("Tuş dizisi (şablon)");
    case FrontOfficeMode::Keystrokes:
        return QStringLiteral("Eşleştirilmiş alanlara tuş vuruşu");
    case FrontOfficeMode::Messages:
        return QStringLiteral("Eşleştirilmiş alanlara doğrudan yazma");
    case FrontOfficeMode::WebForm:
        return QStringLiteral("Web formu (tarayıcının hata ayıklama portu)");
    case FrontOfficeMode::HotelDatabase:
        return QStringLiteral("Otel veritabanı (misafir listesi)");
    }
    return QString();
}

QString SetupAssistant::modeHint(FrontOfficeMode mode) {
    switch (mode) {
    case FrontOfficeMode::KeyTemplate:
        return QStringLiteral("Ön büro penceresinde imleç ilk alandayken kayıt, aşağıdaki "
                              "şablondaki gibi alan alan yazılır. Her programda çalışır.");
    case FrontOfficeMode::Keystrokes:
        return QStringLiteral("Her bilgi eşleştirilen alana tuşlarla yazılır. Alanları "
                              "\"Gönderilecek Form\" ile eşleştiriniz.");
    case FrontOfficeMode::Messages:
        return QStringLiteral("Her bilgi eşleştirilen alana doğrudan yazılır. Alanları "
                              "\"Gönderilecek Form\" ile eşleştiriniz.");
    case FrontOfficeMode::WebForm:
        return QStringLiteral("Tarayıcıdaki ön büro sayfasının alanları doldurulur; tarayıcı "
                              "hata ayıklama portuyla açılır.");
    case FrontOfficeMode::HotelDatabase:
        return QStringLiteral("Kayıt, otel veritabanındaki misafir kartına \"Profile Aktar\" "
                              "listesinden aktarılır; pencere gerekmez.");
    }
    return QString();
}

void SetupAssistant::load() {
    SetupChoices c;
    c.scanner = readKey(m_store, Keys::DefaultScanner);
    // Without a stored resolution the value is 300.
    c.resolution = m_store.integer(Keys::DefaultResolution.sectionName(),
                                   Keys::DefaultResolution.keyName(), 300);
    c.keyTemplate = readKey(m_store, Keys::TusDizini);
    c.targetCaption = readKey(m_store, Keys::FormAdi);
    c.targetClass = readKey(m_store, Keys::FormClass);
    c.browserPort =
        m_store.integer(Keys::TarayiciPortu.sectionName(), Keys::TarayiciPortu.keyName(), 0);
    c.browserProgram = readKey(m_store, Keys::TarayiciProgrami);
    c.pageAddress = readKey(m_store, Keys::TarayiciAdresi);
    const QString hotel = readKey(m_store, Keys::HotelConnectionStr);
    c.hotel = HotelConnectionForm::fromConnectionString(m_secrets.revealConnectionString(hotel));
    // Any stored text other than "1", including an empty value, reads as off.
    auto flag = [this](const SettingKey& key) { return readKey(m_store, key) == u'1'; };
    // The first match picks the mode. With both the web flag and the template flag at 1, the mode
    // is WebForm. The hotel test uses the stored, still sealed connection string and comes before
    // the keystroke flag, so an empty window class with a connection string gives HotelDatabase
    // even when KeyStrokeGonder is 1.
    if (flag(Keys::WebSayfasinaAktarim))
        c.mode = FrontOfficeMode::WebForm;
    else if (flag(Keys::TusDizinineGoreGonder))
        c.mode = FrontOfficeMode::KeyTemplate;
    else if (c.targetClass.isEmpty() && !hotel.isEmpty())
        c.mode = FrontOfficeMode::HotelDatabase;
    else if (flag(Keys::KeyStrokeGonder))
        c.mode = FrontOfficeMode::Keystrokes;
    else if (!c.targetClass.isEmpty())
        c.mode = FrontOfficeMode::Messages;
    // Nothing set up yet: the key template reaches any program.
    const IniFile web = m_store.readFile(webFormFile());
    // Only boxes with a non-empty stored element name enter webFields, so an unmapped box is
    // absent from the hash rather than present with an empty value.
    for (const auto& [box, caption] : webBoxes()) {
        const QString field = web.value(WebFormScript::namesSection(), box).value_or(QString());
        if (!field.isEmpty())
            c.webFields.insert(box, field);
    }
    ComputedDefaults computed;
    c.noArchiveTypes = m_store.text(Keys::ArsivlenmeyecekTurler.sectionName(),
                                    Keys::ArsivlenmeyecekTurler.keyName(),
                                    defaultOf(Keys::ArsivlenmeyecekTurler, computed));
    c.keepSpecialCategory = flag(Keys::OzelNitelikliKaydet);
    // A negative stored retention count reads as 0 days, and so does the record retention below.
    c.imageRetentionDays = qMax(0, m_store.integer(Keys::ResimSaklamaSuresi.sectionName(),
                                                   Keys::ResimSaklamaSuresi.keyName(), 0));
    c.recordRetentionDays = qMax(0, m_store.integer(Keys::KayitSaklamaSuresi.sectionName(),
                                                    Keys::KayitSaklamaSuresi.keyName(), 0));
    m_choices = c;
    emit changed();
}

void SetupAssistant::setScanners(const QStringList& names) {
    m_scanners = names;
    emit changed();
}

// Sources are matched by exact name, and when several share a name the last one is used.
QImage SetupAssistant::testScan(Scanner& scanner, const QString& name, QString* problem) {
    const QList<ScannerSource> sources = scanner.sources();
    int index = -1;
    for (int i = 0; i < sources.size(); ++i) {
        if (sources.at(i).name == name)
            index = i;
    }
    // `problem` is written without a null check on every failure path, so callers must pass a
    // valid pointer.
    if (index < 0) {
        *problem = name + QStringLiteral(" Adlı Tarayıcı Yüklü Değil ! Lütfen Önce Yükleyiniz.");
        return {};
    }
    scanner.selectSource(index);
    scanner.resetParameters();
    const ScanResult result = scanner.acquire(ScanRequest{});
    // An Acquired outcome with a null image still counts as a failure and gets the paper-and-cable
    // message, not the cancel one.
    if (result.outcome == ScanResult::Outcome::Acquired && !result.image.isNull())
        return result.image;
    *problem = result.outcome == ScanResult::Outcome::Cancelled
                   ? QStringLiteral("Tarama iptal edildi.")
                   : QStringLiteral("Tarayıcıdan resim alınamadı; kâğıdı ve kabloyu "
                                    "denetleyip yeniden deneyiniz.");
    return {};
}

QImage SetupAssistant::testFile(const QString& path, QString* problem) {
    QImage image(path);
    // `problem` is set only when the file gives no image; on success it is left untouched.
    if (image.isNull())
        *problem = QStringLiteral("Resim dosyası okunamadı: ") + QDir::toNativeSeparators(path);
    return image;
}

void SetupAssistant::pickStart() {
    m_picker.start();
}

void SetupAssistant::pickMove(QPoint screenPoint) {
    m_picker.move(screenPoint);
}

void SetupAssistant::pickRelease(QPoint screenPoint) {
    // A release without a started pick is ignored.
    if (!m_picker.active())
        return;
    const std::optional<PickedControl> picked = m_picker.release(screenPoint);
    // A drop on no window (id 0) or on the assistant itself keeps the previous target and emits
    // nothing.
    if (!picked || picked->window.id == 0 || picked->window.id == m_ownWindow)
        return;
    // Caption and class are cut to 255 characters before they are stored.
    m_choices.targetCaption = picked->window.caption.left(255);
    m_choices.targetClass = picked->window.className.left(255);
    emit changed();
}

// load and saveWeb both walk this list, and each box name is the key under the web file's names
// section.
QList<QPair<QString, QString>> SetupAssistant::webBoxes() {
    return {{Box::EDIT_ADI, QStringLiteral("Adı")},
            {Box::EDIT_SOYADI, QStringLiteral("Soyadı")},
            {Box::EDIT_TCNO, QStringLiteral("T.C. Kimlik No")},
            {Box::EDIT_PASS_NO, QStringLiteral("Pasaport No")},
            {Box::EDIT_SERINO, QStringLiteral("Seri No")},
            {Box::EDIT_BELGETIPI, QStringLiteral("Belge Tipi")},
            {Box::EDIT_PASS_UYRUK, QStringLiteral("Uyruk")},
            {Box::EDIT_PASS_CINSIYET, QStringLiteral("Cinsiyet")},
            {Box::EDIT_DOGUMTARIHI, QStringLiteral("Doğum Tarihi")},
            {Box::EDIT_DOGUMYERI, QStringLiteral("Doğum Yeri")},
            {Box::EDIT_BABAADI, QStringLiteral("Baba Adı")},
            {Box::EDIT_ANAADI, QStringLiteral("Ana Adı")},
            {Box::Edit_ODANO, QStringLiteral("Oda No")}};
}

QString SetupAssistant::fieldListScript() {
    // Only what a value can be typed into or chosen in, by name: the
    // transfer finds elements by name.
    return QStringLiteral(
        "JSON.stringify(Array.from(document.querySelectorAll(\"input[name], select[name], "
        "textarea[name]\")).filter(e => ![\"hidden\", \"submit\", \"button\", \"reset\", "
        "\"image\", \"file\"].includes((e.type || \"\").toLowerCase())).map(e => e.name))");
}

// Invalid JSON or a non-array gives an empty list. Non-string entries become empty and are
// skipped, and repeats keep their first position. For example, ["a","b","a",3] gives a, b.
QStringList SetupAssistant::parseFieldList(const QString& value) {
    QStringList names;
    for (const QJsonValue v : QJsonDocument::fromJson(value.toUtf8()).array()) {
        const QString name = v.toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

void SetupAssistant::setPageFields(const QStringList& fields) {
    m_pageFields = fields;
    emit changed();
}

QStringList SetupAssistant::hotelTables() {
    return {QStringLiteral("RES"), QStringLiteral("REZKISI"), QStringLiteral("MISAFIR"),
            QStringLiteral("SAYACLAR"), QStringLiteral("PTARIH")};
}

// Nothing is thrown to the caller. If open fails, connected stays false and result holds the
// exception's message. If a later step fails, connected stays true but result is replaced by that
// message.
SetupAssistant::HotelFindings SetupAssistant::examineHotel(const QString& connectionString) const {
    HotelFindings found;
    try {
        HotelDatabase db;
        db.open(connectionString);
        found.connected = true;
        found.result = HotelConnectionForm::testSucceededText();
        QStringList missing;
        for (const QString& table : hotelTables()) {
            bool present = false;
            try {
                // A table counts as present when its column list is non-empty. An EException from
                // the lookup counts as missing instead of ending the examination.
                present = !db.columns(table).isEmpty();
            } catch (const EException&) {
            }
            if (present)
                found.tables << table;
            else
                missing << QStringLiteral("Otel veritabanında %1 tablosu yok.").arg(table);
        }
        // The schema problems for the columns the transfer options use come first. A missing-table
        // line is added only when no identical text is already listed.
        found.problems =
            db.schemaProblems(ProfileTransfer::usedColumns(ProfileTransfer::readOptions(m_store)));
        // Every table the guest list and check-in use, those the transfer
        // itself does not ask for included.
        for (const QString& problem : std::as_const(missing)) {
            if (!found.problems.contains(problem))
                found.problems << problem;
        }
    } catch (const EException& e) {
        found.result = e.message();
    }
    return found;
}

QString SetupAssistant::webFormFile() const {
    // The file name is appended directly to the program folder's text.
    return m_store.programFolder() + QStringLiteral("Config/WebAktarim.cfg");
}

void SetupAssistant::saveScanner() const {
    writeKey(m_store, Keys::DefaultScanner, m_choices.scanner);
    writeKey(m_store, Keys::DefaultResolution, QString::number(m_choices.resolution));
}

// All three mode flags are written every time, so switching modes clears the old one, and
// SendKeysIleGonder is always written as 0. Messages and HotelDatabase both leave the three flags
// at 0, and load tells them apart by the window class that saveTarget writes.
void SetupAssistant::saveMode() const {
    const FrontOfficeMode mode = m_choices.mode;
    writeFlag(m_store, Keys::WebSayfasinaAktarim, mode == FrontOfficeMode::WebForm);
    writeFlag(m_store, Keys::TusDizinineGoreGonder, mode == FrontOfficeMode::KeyTemplate);
    writeFlag(m_store, Keys::KeyStrokeGonder, mode == FrontOfficeMode::Keystrokes);
    writeFlag(m_store, Keys::SendKeysIleGonder, false);
    // An empty template leaves the stored "Tus Dizini" as it was.
    if (mode == FrontOfficeMode::KeyTemplate && !m_choices.keyTemplate.isEmpty())
        writeKey(m_store, Keys::TusDizini, m_choices.keyTemplate);
}

void SetupAssistant::saveTarget() const {
    // Without a window the transfer opens the guest list of the hotel database.
    const bool window = needsWindow();
    // In hotel mode caption and class are stored empty, which is what lets load pick HotelDatabase
    // again.
    writeKey(m_store, Keys::FormAdi, window ? m_choices.targetCaption : QString());
    writeKey(m_store, Keys::FormClass, window ? m_choices.targetClass : QString());
}

void SetupAssistant::saveWeb() const {
    // Other modes write nothing here, so earlier browser keys and the web file stay as they were.
    if (m_choices.mode != FrontOfficeMode::WebForm)
        return;
    writeKey(m_store, Keys::TarayiciPortu, QString::number(m_choices.browserPort));
    writeKey(m_store, Keys::TarayiciProgrami, m_choices.browserProgram);
    writeKey(m_store, Keys::TarayiciAdresi, m_choices.pageAddress);
    // The Config folder is created first so the file update has somewhere to write.
    QDir().mkpath(m_store.programFolder() + QStringLiteral("Config"));
    m_store.updateFile(webFormFile(), [this](IniFile& web) {
        web.setValue(WebFormScript::modeSection(), WebFormScript::modeKey(), QStringLiteral("0"));
        for (const auto& [box, caption] : webBoxes())
            web.setValue(WebFormScript::namesSection(), box, m_choices.webFields.value(box));
        return true;
    });
}

void SetupAssistant::saveHotel() const {
    // Without a server the stored connection string stays untouched.
    if (m_choices.hotel.server.isEmpty())
        return;
    m_choices.hotel.accept(m_store, m_secrets);
}

void SetupAssistant::savePrivacy() const {
    writeKey(m_store, Keys::ArsivlenmeyecekTurler, m_choices.noArchiveTypes);
    writeFlag(m_store, Keys::OzelNitelikliKaydet, m_choices.keepSpecialCategory);
    // Negative counts are stored as 0, as load would read them anyway.
    writeKey(m_store, Keys::ResimSaklamaSuresi,
             QString::number(qMax(0, m_choices.imageRetentionDays)));
    writeKey(m_store, Keys::KayitSaklamaSuresi,
             QString::number(qMax(0, m_choices.recordRetentionDays)));
}

void SetupAssistant::saveAll() const {
    saveScanner();
    saveMode();
    saveTarget();
    saveWeb();
    saveHotel();
    savePrivacy();
}

} // namespace zenotra
