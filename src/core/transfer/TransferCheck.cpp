/*
 * Checks, without sending anything, whether the transfer the settings configure could work, and
 * collects the findings in a Report of summary lines and problem sentences. run() decides the mode
 * from Settings. It stops early when neither a form class nor a hotel connection string is set.
 * Otherwise it checks exactly one of web form, key template or mapped controls, then the target
 * windows, and then the hotel database whenever its connection string is set. Mapping files are
 * read through SettingsStore and MappingTable, and each box they name is looked up in FieldPanel.
 * A null Desktop or PageScripting adds a summary line or falls back to the address-bar checks
 * rather than counting as a problem.
 */
#include "transfer/TransferCheck.h"

#include "hotel/HotelDatabase.h"
#include "hotel/ProfileTransfer.h"
#include "platform/LoopbackPorts.h"
#include "records/RecordSchema.h"
#include "settings/IniFile.h"
#include "settings/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "transfer/BrowserSession.h"
#include "transfer/Desktop.h"
#include "transfer/KeyNotation.h"
#include "transfer/MappingTable.h"
#include "transfer/PageScripting.h"
#include "transfer/TransferDriver.h"
#include "transfer/WebFormScript.h"
#include "workspace/EException.h"
#include "workspace/FieldPanel.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace zenotra {

namespace {

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// Keeps one sentence per distinct text, so a bad placeholder that appears twice in the key
// template, such as "[XX] … [XX]", is reported once.
void addOnce(QStringList& list, const QString& text) {
    if (!list.contains(text))
        list << text;
}

} // namespace

TransferCheck::TransferCheck(const SettingsStore& store, const SecretStore& secrets,
                             const Settings& settings, const FieldPanel& panel, Desktop* desktop,
                             PageScripting* pages)
    : m_store(store), m_secrets(secrets), m_settings(settings), m_panel(panel), m_desktop(desktop),
      m_pages(pages) {}

TransferCheck::Report TransferCheck::run() {
    Report report;
    const Settings& s = m_settings;
    // Window and hotel modes can both be on; run then checks the window side first and the hotel
    // database after it.
    const bool window = !s.formClass.isEmpty() || !s.form2Class.isEmpty();
    const bool hotel = !s.hotelConnectionStr.isEmpty();
    // With nothing configured, the automatic send after each scan is the only thing that turns
    // this into a problem rather than just a summary line.
    if (!window && !hotel) {
        report.lines << QStringLiteral("Aktarım: tanımlanmamış");
        if (s.otomatikFormaGonder)
            report.problems << QStringLiteral(
                "[Tarama Sonrası] \"Otomatik Forma Gonder\" açık, ama aktarılacak form "
                "([Aktarim] \"Aktarilacak Form Class\") da otel veritabanı ([Vorsel Otel] "
                "\"ConnectionStr\") da tanımlanmamış; her okumadan sonraki aktarım yapılamaz.");
        return report;
    }
    // The modes are checked in priority order: web form, then key template, then mapped controls.
    // Mapped mode checks each form whose class is set, form 1 against postInfoFile and form 2
    // against kimlikAktarFile.
    if (window) {
        if (s.webSayfasinaAktarim) {
            report.lines << QStringLiteral("Aktarım: web formu");
            checkWebForm(report);
        } else if (s.tusDizinineGoreGonder) {
            report.lines << QStringLiteral("Aktarım: tuş dizini");
            checkKeyTemplate(report);
        } else {
            report.lines << QStringLiteral("Aktarım: eşleştirilmiş kontroller");
            if (!s.formClass.isEmpty())
                checkMapping(report, 1, s.postInfoFile);
            if (!s.form2Class.isEmpty())
                checkMapping(report, 2, s.kimlikAktarFile);
        }
        checkTargetWindows(report);
    }
    if (hotel)
        checkHotelDatabase(report);
    return report;
}

void TransferCheck::checkWebForm(Report& report) {
    const QString path = m_settings.webAktarimFile;
    if (!QFileInfo::exists(path)) {
        report.problems << QStringLiteral("Web formu aktarımı açık, ama eşleştirme dosyası %1 yok: "
                                          "kutuların web sayfasındaki alan adlarını bu dosyada "
                                          "tanımlayınız.")
                               .arg(path);
    } else {
        const IniFile file = m_store.readFile(path);
        // A missing mode key defaults to "0", so the by-name section is used unless the key holds
        // something other than "0" after trimming.
        const bool byName = file.value(WebFormScript::modeSection(), WebFormScript::modeKey())
                                .value_or(QStringLiteral("0"))
                                .trimmed() == u"0";
        const QString section =
            byName ? WebFormScript::namesSection() : WebFormScript::positionsSection();
        int paired = 0;
        for (const QString& box : file.keys(section)) {
            const QString value = file.value(section, box).value_or(QString()).trimmed();
            // Empty, "Tanimsiz" and "-1" values mark a box as deliberately unpaired, so they are
            // skipped without a problem.
            if (value.isEmpty() || value == u"Tanimsiz" || value == u"-1")
                continue;
            if (!m_panel.box(box)) {
                report.problems << QStringLiteral("%1 [%2]: \"%3\" adlı bir kutu yok.")
                                       .arg(fileName(path), section, box);
                continue;
            }
            ++paired;
        }
        // A file whose pairings all name missing boxes ends here too, so it gets both the per-box
        // problems and this sentence.
        if (paired == 0)
            report.problems << QStringLiteral("%1 [%2] hiçbir kutuyu web sayfasının bir alanıyla "
                                              "eşleştirmiyor; aktarılacak bir şey yok.")
                                   .arg(fileName(path), section);
    }

    const int port =
        m_store.integer(Keys::TarayiciPortu.sectionName(), Keys::TarayiciPortu.keyName(), 0);
    // The same port test as the driver's: a port outside 1..65535, or no page scripting, means the
    // script goes through the address bar. Its control must then be paired with the ADI row of
    // form 1's file, or of form 2's file when form 1 has no class.
    if (port <= 0 || port > 0xFFFF || !m_pages) {
        // Through the address bar: the row "ADI" holds its control.
        MappingTable table;
        table.load(m_settings.formClass.isEmpty() ? m_settings.kimlikAktarFile
                                                  : m_settings.postInfoFile);
        const MappingRow* row = table.row(MappingTable::rowName(QStringLiteral("EDIT_ADI")));
        if (!row || MappingTable::pathOfCell(row->cell).isEmpty())
            report.problems << TransferDriver::noAddressBarText();
        return;
    }
    QString problem;
    // A returned port of 0 means the port cannot be used, and problem then holds the sentence to
    // report.
    if (BrowserSession::checkedPort(quint16(port), &problem) == 0) {
        report.problems << problem;
        return;
    }
    if (m_pages->answers(quint16(port))) {
        report.lines
            << QStringLiteral("Web tarayıcısı: 127.0.0.1:%1 portunda yanıt veriyor").arg(port);
        return;
    }
    // Nothing there now: the window starts the program when it opens.
    const QString commandLine =
        m_store.text(Keys::TarayiciProgrami.sectionName(), Keys::TarayiciProgrami.keyName(),
                     Keys::TarayiciProgrami.defaultText());
    // Only the first token of the command line is tested. An absolute path must be executable; a
    // bare name such as "browser --flag" is searched for on the executable path.
    const QString program = QProcess::splitCommand(commandLine).value(0);
    const bool found =
        !program.isEmpty() &&
        (QFileInfo(program).isAbsolute() ? QFileInfo(program).isExecutable()
                                         : !QStandardPaths::findExecutable(program).isEmpty());
    if (!found)
        report.problems << BrowserSession::notStartedText(commandLine);
    else
        report.lines << QStringLiteral("Web tarayıcısı: pencere açılırken başlatılacak (%1)")
                            .arg(commandLine);
}

void TransferCheck::checkKeyTemplate(Report& report) {
    const QString keys = m_settings.tusDizini;
    // Matches brackets with no bracket inside. The captured name is upper-cased before the schema
    // lookup, so "[adi]" is checked as ADI.
    static const QRegularExpression placeholder(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    for (auto it = placeholder.globalMatch(keys); it.hasNext();) {
        const QString column = it.next().captured(1);
        if (RecordSchema::indexOf(column.toUpper()) < 0)
            addOnce(report.problems,
                    QStringLiteral("[Aktarim] \"Tus Dizini\": [%1] KIMLIK tablosunun bir sütunu "
                                   "değil.")
                        .arg(column));
    }
    // Needs at least two characters between the braces, so one-character braces are left alone.
    // Only the first word is checked as the key name, e.g. "{TAB 3}" checks TAB.
    static const QRegularExpression named(QStringLiteral("\\{([^{}]{2,})\\}"));
    for (auto it = named.globalMatch(keys); it.hasNext();) {
        const QString name = it.next().captured(1).section(u' ', 0, 0);
        if (!KeyNotation::namedKey(name))
            addOnce(report.problems,
                    QStringLiteral("[Aktarim] \"Tus Dizini\": {%1} bir tuş adı değil.").arg(name));
    }
}

void TransferCheck::checkMapping(Report& report, int form, const QString& path) {
    MappingTable table;
    QString error;
    if (!QFileInfo::exists(path)) {
        report.problems << QStringLiteral("Form %1 için eşleştirme dosyası %2 yok: \"Gönderilecek "
                                          "Form\" ile kutuları formun kontrolleriyle "
                                          "eşleştiriniz.")
                               .arg(form)
                               .arg(path);
        return;
    }
    // The load error text is appended in parentheses after the path; the rows are not examined
    // when loading fails.
    if (!table.load(path, &error)) {
        report.problems << QStringLiteral("Eşleştirme dosyası okunamadı: %1 (%2)").arg(path, error);
        return;
    }
    int paired = 0;
    for (const MappingRow& row : table.rows()) {
        if (MappingTable::pathOfCell(row.cell).isEmpty())
            continue;
        // The reference-area row is kept in the file and never sent.
        if (row.name.compare(QStringLiteral("ERef"), Qt::CaseInsensitive) != 0 &&
            !m_panel.box(QStringLiteral("EDIT_") + row.name) &&
            !m_panel.box(QStringLiteral("Edit_") + row.name)) {
            report.problems << QStringLiteral("%1: \"%2\" satırının adıyla bir kutu yok.")
                                   .arg(fileName(path), row.name);
            continue;
        }
        ++paired;
    }
    if (paired == 0)
        report.problems << QStringLiteral("%1 hiçbir kutuyu formun bir kontrolüyle eşleştirmiyor: "
                                          "\"Gönderilecek Form\" ile eşleştiriniz.")
                               .arg(fileName(path));
}

void TransferCheck::checkTargetWindows(Report& report) {
    const Settings& s = m_settings;
    // Without a desktop, the windows go unchecked and this is reported as a summary line, not as a
    // problem.
    const QString reason = m_desktop ? m_desktop->unavailableReason()
                                     : QStringLiteral("bu kurulumda masaüstü desteği yok");
    if (!reason.isEmpty()) {
        report.lines << QStringLiteral("Hedef pencere: denetlenemedi (%1)").arg(reason);
        return;
    }
    const QList<DesktopWindow> windows = m_desktop->topLevelWindows();
    const std::pair<const QString*, const QString*> targets[] = {{&s.formAdi, &s.formClass},
                                                                 {&s.form2Adi, &s.form2Class}};
    for (const auto& target : targets) {
        const QString* caption = target.first;
        const QString* className = target.second;
        if (className->isEmpty())
            continue;
        // An open window is matched by class alone; the caption only shapes the displayed name,
        // e.g. "Caption:Class".
        const auto open = std::find_if(windows.cbegin(), windows.cend(),
                                       [&](const auto& w) { return w.hasClass(*className); });
        const QString name = caption->isEmpty() ? *className : *caption + u':' + *className;
        report.lines << (open != windows.cend()
                             ? QStringLiteral("Hedef pencere %1: açık").arg(name)
                             : QStringLiteral("Hedef pencere %1: şu anda açık değil").arg(name));
    }
}

void TransferCheck::checkHotelDatabase(Report& report) {
    HotelDatabase db;
    try {
        // A failure to open stops here, so the schema check runs only on a connected database. It
        // checks the columns the profile options read from the store actually use.
        db.open(m_secrets.revealConnectionString(m_settings.hotelConnectionStr));
    } catch (const EException& e) {
        report.problems << e.message();
        return;
    }
    report.lines << QStringLiteral("Otel veritabanı: bağlandı");
    try {
        report.problems << db.schemaProblems(
            ProfileTransfer::usedColumns(ProfileTransfer::readOptions(m_store)));
    } catch (const EException& e) {
        report.problems << e.message();
    }
}

} // namespace zenotra
